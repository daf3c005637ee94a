// The motion channel: link table, default vectors and the composed matrix.
#include <cmath>

#include "hux_dx8_motion_channel.h"
#include "hux_vector_channel.h"
#include "sdk/link_table.h"
#include "sdk/type_guids.h"
#include "sdk/value_child.h"

namespace {

// Five links whose positions match the header's child index constants, which GetChild uses.
constexpr LinkDeclaration linkTable[] = {
    {"Position Vector", "Value Vector", vectorValueGuid, 0, 1},
    {"Rotation Vector", "Value Vector", vectorValueGuid, 1, 1},
    {"Size Vector", "Value Vector", vectorValueGuid, 2, 1},
    {"Look At Matrix", "Matrix", matrixValueGuid, 3, 0},
    {"Parent Matrix", "Matrix", matrixValueGuid, 4, 0},
};

// The starting value of every matrix the computation builds, shared by all motion channels.
const D3DXMATRIX& SharedIdentity() {
  // Built once on first call and then shared. Callers copy it before changing entries, so the
  // shared value stays the identity.
  static const D3DXMATRIX identity = [] {
    D3DXMATRIX m;
    D3DXMatrixIdentity(&m);
    return m;
  }();
  return identity;
}

// Rotations in the channel's own sense: x turns about y, y about x, z about z.
D3DXMATRIX TurnAboutY(float angle) {
  // Equals D3DXMatrixRotationY with the angle negated, since the sine entries have swapped signs.
  // TurnAboutX and TurnAboutZ likewise equal the D3DX X and Z rotations with negated angles.
  D3DXMATRIX m = SharedIdentity();
  m._11 = std::cos(angle);
  m._13 = std::sin(angle);
  m._31 = -std::sin(angle);
  m._33 = std::cos(angle);
  return m;
}

D3DXMATRIX TurnAboutX(float angle) {
  D3DXMATRIX m = SharedIdentity();
  m._22 = std::cos(angle);
  m._23 = -std::sin(angle);
  m._32 = std::sin(angle);
  m._33 = std::cos(angle);
  return m;
}

D3DXMATRIX TurnAboutZ(float angle) {
  D3DXMATRIX m = SharedIdentity();
  m._11 = std::cos(angle);
  m._12 = -std::sin(angle);
  m._21 = std::sin(angle);
  m._22 = std::cos(angle);
  return m;
}

D3DXMATRIX Scaling(const D3DXVECTOR3& size) {
  D3DXMATRIX m;
  return *D3DXMatrixScaling(&m, size.x, size.y, size.z);
}

}  // namespace

Hux_DX8_MotionChannel::Hux_DX8_MotionChannel() {
  SetChannelName("DX8 Motion");
  DeclareLinks(*this, linkTable);
}

Hux_DX8_MotionChannel::~Hux_DX8_MotionChannel() = default;

void Hux_DX8_MotionChannel::OneTimeInitialize() {
  // Gives the linked children neutral values: unit size, zero position and zero rotation. Missing
  // or non-vector children are skipped.
  if (Hux_VectorChannel* size = GetScale()) size->SetVector({1.0f, 1.0f, 1.0f});
  if (Hux_VectorChannel* position = GetPosition()) position->SetVector({0.0f, 0.0f, 0.0f});
  if (Hux_VectorChannel* rotation = GetRotation()) rotation->SetVector({0.0f, 0.0f, 0.0f});
}

void Hux_DX8_MotionChannel::DoDependencyInit(Zyl_List* dependencies) {
  // Registers a dependency on the matrix value type, the type of the look-at and parent links.
  AddChannelGuidDepend(matrixValueGuid, dependencies);
}

Hux_VectorChannel* Hux_DX8_MotionChannel::GetPosition() { return AsVectorChannel(GetChild(positionLink)); }
Hux_VectorChannel* Hux_DX8_MotionChannel::GetRotation() { return AsVectorChannel(GetChild(rotationLink)); }
Hux_VectorChannel* Hux_DX8_MotionChannel::GetScale() { return AsVectorChannel(GetChild(sizeLink)); }
Hux_MatrixChannel* Hux_DX8_MotionChannel::GetParent() { return AsMatrixChannel(GetChild(parentLink)); }
Hux_MatrixChannel* Hux_DX8_MotionChannel::GetLookAt() { return AsMatrixChannel(GetChild(lookAtLink)); }

void Hux_DX8_MotionChannel::SetBeginMatrix(D3DXMATRIX matrix) {
  // Allocated on first use and reused afterwards; until then no begin matrix applies.
  if (!beginMatrix) beginMatrix = std::make_unique<D3DXMATRIX>();
  *beginMatrix = matrix;
}

D3DXMATRIX Hux_DX8_MotionChannel::GetMatrix() {
  // When the render count refuses, the value stored by the last computation is returned without
  // recomputing.
  if (!CheckRenderCount()) return *valueMatrix;
  *valueMatrix = ComputeMatrix();
  return *valueMatrix;
}

D3DXMATRIX Hux_DX8_MotionChannel::ComputeMatrix() {
  // Every link position keeps an entry, so "children" here are the linked ones.
  int linked = 0;
  // Fewer than three linked children give the identity. Any three count, so position, look-at and
  // parent links meet the threshold while rotation and size fall back to the defaults below.
  for (int i = 0; i < GetChildCount(); ++i) {
    if (GetChild(i) != nullptr) ++linked;
  }
  if (linked < 3) return SharedIdentity();

  // A missing link reads as zero position, zero rotation or unit size.
  const D3DXVECTOR3 position = ReadVectorChild(GetChild(positionLink), {0.0f, 0.0f, 0.0f});
  const D3DXVECTOR3 rotation = ReadVectorChild(GetChild(rotationLink), {0.0f, 0.0f, 0.0f});
  const D3DXVECTOR3 size = ReadVectorChild(GetChild(sizeLink), {1.0f, 1.0f, 1.0f});
  Hux_MatrixChannel* lookAtChild = GetLookAt();
  Hux_MatrixChannel* parentChild = GetParent();

  const D3DXMATRIX scaling = Scaling(size);
  const D3DXMATRIX roll = TurnAboutZ(rotation.z);
  D3DXMATRIX result;
  if (lookAtChild == nullptr) {
    D3DXMATRIX translation = SharedIdentity();
    translation._41 = position.x;
    translation._42 = position.y;
    translation._43 = position.z;
    // Row vectors apply left to right: scale, roll about z by rotation.z, TurnAboutX by
    // rotation.y, TurnAboutY by rotation.x, translation, then the parent matrix.
    result = scaling * roll * TurnAboutX(rotation.y) * TurnAboutY(rotation.x) * translation;
    if (parentChild != nullptr) result = result * parentChild->GetMatrix();
  } else {
    // In the look-at branch rotation.x and rotation.y are unused. The parent only moves the eye
    // point; its rotation does not turn the result.
    const D3DXMATRIX lookAt = lookAtChild->GetMatrix();
    D3DXVECTOR3 eye = position;
    if (parentChild != nullptr) {
      const D3DXMATRIX parent = parentChild->GetMatrix();
      D3DXVec3TransformCoord(&eye, &position, &parent);
    }
    // Only the look-at matrix's translation row is used, as the target point.
    const D3DXVECTOR3 target(lookAt._41, lookAt._42, lookAt._43);
    const D3DXVECTOR3 up(0.0f, 1.0f, 0.0f);
    D3DXMATRIX view;
    D3DXMatrixLookAtLH(&view, &eye, &target, &up);
    // A target on the eye gives no direction and a singular view: keep the unturned frame.
    D3DXMATRIX frame = SharedIdentity();
    // Inverting the view turns camera space back into world space, giving the frame of an object
    // at the eye facing the target.
    D3DXMatrixInverse(&frame, nullptr, &view);
    result = scaling * roll * frame;
    // Clears the fourth column and writes the eye into the translation row, so the result stays
    // affine.
    result._14 = result._24 = result._34 = 0.0f;
    result._41 = eye.x;
    result._42 = eye.y;
    result._43 = eye.z;
    result._44 = 1.0f;
  }
  // Multiplied on the left, so under row vectors it applies before every other step.
  if (beginMatrix) result = *beginMatrix * result;
  return result;
}

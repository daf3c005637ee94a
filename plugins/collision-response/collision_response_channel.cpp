// The collision response: link table, the per-evaluation flow (adopt a new position, or
// sweep from the last one) and the outputs speed and vertical penalty.
#include <cmath>
#include <iterator>
#include <new>

#include "hux_dx8_collision_response.h"
#include "hux_float_channel.h"
#include "runtime/engine_interface.h"
#include "sdk/link_table.h"
#include "sdk/type_guids.h"
#include "sdk/value_child.h"

namespace {

// The fourth field gives positions 0 to 5 in the order of CollisionResponseLink, and children are
// read by those enum positions, so the order here must follow the enum.
constexpr LinkDeclaration linkTable[] = {
    {"Movement Vector", "Value Vector", vectorValueGuid, 0, 1, 1},
    {"Collision Spheroid Radius", "Value Vector", vectorValueGuid, 1, 1, 1},
    {"Movement Position", "Value Vector", vectorValueGuid, 2, 1, 0},
    {"Friction Coefficient", "Value", floatValueGuid, 3, 1, 0},
    {"Speed", "Value", floatValueGuid, 4, 1, 0},
    {"Vertical penalty force", "Value", floatValueGuid, 5, 1, 0},
    {"Collision objects", "Object Channel", objectGuid, -1, 0, 0},
};
static_assert(std::size(linkTable) == responseLinkCount);

bool Finite(const D3DXVECTOR3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// An output that does not convert to a float channel is skipped without any error.
void SetFloatChild(Zyl_Channel* child, float value) {
  if (Hux_FloatChannel* output = AsFloatChannel(child)) output->SetFloat(value);
}

}  // namespace

Hux_DX8_CollisionResponce::Hux_DX8_CollisionResponce() {
  SetChannelName("DX8 CollisionResponse");
  DeclareLinks(*this, linkTable);
  D3DXMatrixIdentity(&objectMatrix);
  if (engineInterface != nullptr) {
    blendScaleChannel = engineInterface->InitChannelFromType(blendScaleGuid, nullptr, false);
  }
  // This may be null, and CalculateCollision then leaves the position unchanged.
  sweepSolver = new (std::nothrow) SweepSolver;
}

Hux_DX8_CollisionResponce::~Hux_DX8_CollisionResponce() {
  delete blendScaleChannel;
  delete sweepSolver;
}

void Hux_DX8_CollisionResponce::CallChannel() { GetVector(); }

void Hux_DX8_CollisionResponce::OneTimeInitialize() {
  if (Hux_VectorChannel* size = AsVectorChannel(GetChild(responseLinkRadius))) size->SetVector({1.0f, 1.0f, 1.0f});
}

void Hux_DX8_CollisionResponce::DoDependencyInit(Zyl_List* dependencies) {
  AddChannelGuidDepend(vectorValueGuid, dependencies);
  AddChannelGuidDepend(blendScaleGuid, dependencies);
}

D3DXVECTOR3 Hux_DX8_CollisionResponce::GetVector() {
  // When CheckRenderCount reports false, the cached position is returned without reading any
  // input.
  if (!CheckRenderCount()) return position;
  // Without a friction value nothing carries over.
  float friction = ReadFloatChild(GetChild(responseLinkFriction), 0.0f);
  // Clamps to [0, 1], and a NaN also becomes 0 because NaN > 0 is false: 1.7 gives 1 and -0.3
  // gives 0.
  friction = !(friction > 0) ? 0.0f : friction > 1 ? 1.0f : friction;
  // Values that are not numbers are ignored: the last good ones stay.
  if (Hux_VectorChannel* wanted = AsVectorChannel(GetChild(responseLinkMovement))) {
    const D3DXVECTOR3 value = wanted->GetVector();
    if (Finite(value)) movement = value;
  }
  Hux_VectorChannel* place = AsVectorChannel(GetChild(responseLinkPosition));
  if (place != nullptr) {
    const D3DXVECTOR3 value = place->GetVector();
    if (Finite(value)) movementPosition = value;
  }
  // Sweeps only when the linked position still equals the last output; a first call or an outside
  // change adopts the new position instead, with no sweep.
  if (movementPosition == position && initialized) {
    // For example, friction 0.5, residual (0,0,2) and movement (1,0,0) give (1,0,1).
    movement = movement + residualMotion * friction;
    newPosition = position + movement;
    radius = ReadVectorChild(GetChild(responseLinkRadius), D3DXVECTOR3(1, 1, 1));
    CalculateCollision();
    // Writing the result back keeps movementPosition equal to position on the next call, so the
    // comparison above keeps choosing the sweep.
    if (place != nullptr) place->SetVector(newPosition);
    position = newPosition;
    return position;
  }
  initialized = true;
  position = movementPosition;
  return position;
}

void Hux_DX8_CollisionResponce::CalculateCollision() {
  const D3DXVECTOR3 start = position;
  const D3DXVECTOR3 displacement = movement;
  const D3DXVECTOR3 size = radius;
  Zyl_Channel* penalty = GetChild(responseLinkPenalty);
  Zyl_Channel* speed = GetChild(responseLinkSpeed);
  // Radii that give no ellipsoid leave the position where it is, with nothing carried over.
  if (sweepSolver == nullptr || !Finite(size) || size.x == 0 || size.y == 0 || size.z == 0) {
    residualMotion = D3DXVECTOR3(0, 0, 0);
    SetFloatChild(penalty, 0);
    SetFloatChild(speed, 0);
    newPosition = start;
    return;
  }
  CalculateCollisionList();
  bool collided = false;
  D3DXVECTOR3 reached, last;
  // collided must start false because Sweep only ever sets it.
  sweepSolver->Sweep(size, polygonList, CollisionRay(start, displacement), reached, last, collided, sweepIterations);
  if (collided) {
    residualMotion = last;
    // For example, movement (0,-3,0) that ends in a residual of (0,0,0) after the slide gives a
    // penalty of 3.
    SetFloatChild(penalty, residualMotion.y - movement.y);
  } else {
    SetFloatChild(penalty, 0);
    // With no contact the whole movement carries over, scaled by friction on the next evaluation.
    residualMotion = movement;
  }
  SetFloatChild(speed, D3DXVec3Length(&residualMotion));
  newPosition = reached;
}

void Hux_DX8_CollisionResponce::AbsVec(D3DXVECTOR3& v) {
  v.x = std::fabs(v.x);
  v.y = std::fabs(v.y);
  v.z = std::fabs(v.z);
}

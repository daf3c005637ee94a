// The matrix operator: construction, the saved operation, evaluation once per pass and
// the choice of operation.
#include "hux_dx8_direct_graphics_channel.h"
#include "hux_float_channel.h"
#include "hux_matrix_operator.h"
#include "hux_update_gate.h"
#include "runtime/engine_interface.h"
#include "sdk/graphics_device.h"
#include "sdk/link_table.h"
#include "sdk/record.h"
#include "sdk/type_guids.h"
#include "sdk/value_child.h"
#include "sdk/typed_channel.h"

namespace {

// A single wildcard-typed link holds all operands, because each operation reads its children by
// different types and indices.
constexpr LinkDeclaration linkTable[] = {
    {"Matrix Operands", "Type depends on setting!", wildcardGuid, -1, 0, 2},
};

constexpr const char* operationTag = "MAOT";

}  // namespace

Hux_MatrixOperator::Hux_MatrixOperator() {
  SetChannelName("MatrixOperator");
  DeclareLinks(*this, linkTable);
  // A new operator multiplies until an operation is loaded or set.
  operationType = opMultiply;
  graphicsDevice = FetchGraphicsDevice(engineInterface);
  if (engineInterface != nullptr) {
    // The blend scale channel is created and owned here and deleted in the destructor. The update
    // gate is fetched, not owned. Without an engine interface both stay null, so the blend scale
    // falls back to its default and the gated follower's gate stays shut.
    blendScaleChannel = engineInterface->InitChannelFromType(blendScaleGuid, nullptr, false);
    updateGateChannel = engineInterface->GetUniqueChannel(updateGateGuid, nullptr);
  }
  // identityMatrix is the fallback of every operation that cannot compute, so it must be set
  // before any evaluation.
  D3DXMatrixIdentity(&identityMatrix);
  cachedOutput = identityMatrix;
  firstEvaluation = true;
}

// Only the blend scale channel is deleted; the gate channel and the graphics device are not owned.
Hux_MatrixOperator::~Hux_MatrixOperator() { delete blendScaleChannel; }

// Evaluation goes through GetMatrix, so the render-count check limits recomputation.
void Hux_MatrixOperator::CallChannel() { GetMatrix(); }

bool Hux_MatrixOperator::SaveChannel(ZylFileSaver& saver) {
  if (!Zyl_Channel::SaveChannel(saver)) return false;
  // Only the operation number is saved. The cached output and the first-evaluation flag start
  // fresh after a load.
  return SaveValue(saver, operationTag, operationType);
}

// The loaded number is not range-checked here; CalculateMatrix maps unknown numbers to the
// identity.
bool Hux_MatrixOperator::LoadChannel(ZylFileLoader& loader, Zyl_ChannelGroup* group) {
  if (!Zyl_Channel::LoadChannel(loader, group)) return false;
  // A missing block keeps the operation; one of another size fails the load.
  return Usable(LoadValue(loader, operationTag, operationType));
}

void Hux_MatrixOperator::DoDependencyInit(Zyl_List* dependencies) {
  // Registers a dependency on the graphics channel, whose device the device-transform operations
  // read.
  AddChannelGuidDepend(directGraphicsGuid, dependencies);
}

// When the render count refuses, the cached output is returned unchanged. Otherwise
// CalculateMatrix runs while cachedOutput still holds the last result, which the followers blend
// from. Only then is it replaced and mirrored into valueMatrix if that exists.
D3DXMATRIX Hux_MatrixOperator::GetMatrix() {
  if (!CheckRenderCount()) return cachedOutput;
  cachedOutput = CalculateMatrix();
  if (valueMatrix != nullptr) *valueMatrix = cachedOutput;
  return cachedOutput;
}

// Sets only the cache. The next recomputation overwrites it, but a follower's next step starts
// from this matrix.
void Hux_MatrixOperator::SetMatrix(D3DXMATRIX matrix) { cachedOutput = matrix; }

// Any number is accepted; CalculateMatrix turns unknown ones into the identity.
void Hux_MatrixOperator::SetOperationType(int type) { operationType = type; }
int Hux_MatrixOperator::GetOperationType() { return operationType; }

// True only when both the graphics channel and its Direct3D device exist.
bool Hux_MatrixOperator::Valid3DDevice() {
  return graphicsDevice != nullptr && graphicsDevice->GetDirect3dDevice() != nullptr;
}

D3DXMATRIX Hux_MatrixOperator::GetCameraMatrix() {
  return graphicsDevice != nullptr ? graphicsDevice->GetCameraMatrix() : identityMatrix;
}

// Reads the device's current transform for the given state; no device, or a failed GetTransform,
// gives the identity.
D3DXMATRIX Hux_MatrixOperator::DeviceTransform(int state) {
  if (!Valid3DDevice()) return identityMatrix;
  D3DXMATRIX m = identityMatrix;
  if (FAILED(graphicsDevice->GetDirect3dDevice()->GetTransform(
          static_cast<D3DTRANSFORMSTATETYPE>(state), &m))) {
    return identityMatrix;
  }
  return m;
}

bool Hux_MatrixOperator::GateOpen() {
  // Without a gate of the gate's own type the follower holds its value.
  auto* gate = AsChannelOfType<Hux_UpdateGate>(updateGateChannel, updateGateGuid);
  // A null gate counts as shut.
  return gate != nullptr && gate->GetIfUpdate();
}

// 1.0 is passed as the fallback value of the read.
float Hux_MatrixOperator::BlendScale() { return ReadFloatChild(blendScaleChannel, 1.0f); }

D3DXMATRIX Hux_MatrixOperator::CalculateMatrix() {
  // Most operations return the identity when a child they need is missing.
  switch (operationType) {
    case opMultiply: return GetMatrixMultiply();
    case opInverse: return GetMatrixInverse();
    case opTranslationPart: return GetMatrixMovement();
    case opRotationPart: return GetMatrixRotation();
    case opDeviceView: return DeviceTransform(D3DTS_VIEW);
    case opOrthoZoom: return GetOrthoLHWithZoom();
    case opLookAt: return LookAt();
    case opReflect: return Reflect();
    case opShadow: return Shadow();
    case opTranspose: {
      Zyl_Channel* child = GetChildFromLinkGuid(matrixValueGuid, 0);
      if (child == nullptr) return identityMatrix;
      const D3DXMATRIX m = ReadMatrixChild(child, identityMatrix);
      D3DXMATRIX t;
      D3DXMatrixTranspose(&t, &m);
      return t;
    }
    case opDeviceProjection: return DeviceTransform(D3DTS_PROJECTION);
    case opDeviceWorld: return DeviceTransform(D3DTS_WORLD);
    case opViewportScaling: {
      if (!Valid3DDevice()) return identityMatrix;
      // m starts as the identity before the device fills it.
      D3DXMATRIX m = identityMatrix;
      graphicsDevice->GetViewPortScalingMatrix(m);
      return m;
    }
    case opScaling: {
      Zyl_Channel* child = GetChildFromLinkGuid(vectorValueGuid, 0);
      if (child == nullptr) return identityMatrix;
      const D3DXVECTOR3 v = ReadVectorChild(child, {1.0f, 1.0f, 1.0f});
      D3DXMATRIX m;
      return *D3DXMatrixScaling(&m, v.x, v.y, v.z);
    }
    case opYawPitchRoll: {
      Zyl_Channel* child = GetChildFromLinkGuid(vectorValueGuid, 0);
      if (child == nullptr) return identityMatrix;
      const D3DXVECTOR3 v = ReadVectorChild(child, {0.0f, 0.0f, 0.0f});
      D3DXMATRIX m;
      D3DXMatrixRotationYawPitchRoll(&m, v.x, v.y, v.z);
      return m;
    }
    case opAxisRotation: {
      Zyl_Channel* axisChild = GetChildFromLinkGuid(vectorValueGuid, 0);
      Zyl_Channel* angleChild = GetChildFromLinkGuid(floatValueGuid, 0);
      if (axisChild == nullptr || angleChild == nullptr) return identityMatrix;
      const D3DXVECTOR3 axis = ReadVectorChild(axisChild, {0.0f, 1.0f, 0.0f});
      D3DXMATRIX m;
      D3DXMatrixRotationAxis(&m, &axis, ReadFloatChild(angleChild, 0.0f));
      return m;
    }
    case opTranslation: {
      // Takes child 0 by position and requires it to be a vector channel.
      Zyl_Channel* child = GetChild(0);
      if (AsVectorChannel(child) == nullptr) return identityMatrix;
      const D3DXVECTOR3 v = ReadVectorChild(child, {0.0f, 0.0f, 0.0f});
      D3DXMATRIX m;
      return *D3DXMatrixTranslation(&m, v.x, v.y, v.z);
    }
    case opScaleExtraction: {
      Zyl_Channel* child = GetChildFromLinkGuid(matrixValueGuid, 0);
      if (child == nullptr) return identityMatrix;
      const D3DXVECTOR3 size = GetMatrixSize(ReadMatrixChild(child, identityMatrix));
      D3DXMATRIX m;
      return *D3DXMatrixScaling(&m, size.x, size.y, size.z);
    }
    case opTranslationToThirdRow: {
      Zyl_Channel* child = GetChildFromLinkGuid(matrixValueGuid, 0);
      if (child == nullptr) return identityMatrix;
      D3DXMATRIX m = ReadMatrixChild(child, identityMatrix);
      // Moves the negated x and the y of the translation into the first two entries of the third
      // row, then clears the translation. _33 and _34 keep their values. Example: translation (2,
      // 3, 4) gives a third row starting (-2, 3) and a zero translation.
      m._31 = -m._41;
      m._32 = m._42;
      m._41 = m._42 = m._43 = 0.0f;
      m._44 = 1.0f;
      return m;
    }
    case opBasisFromVectors: return BasisFromVectors();
    case opIndexedMatrix: return IndexedMatrix();
    case opDirection: return Direction();
    case opSmoothFollow: return SmoothFollow(false);
    case opGatedSmoothFollow: return SmoothFollow(true);
    case opInterpolate: return Interpolate();
    case opObjectWorld: return ObjectWorld();
    default:  // 0, 12 and every number outside 0 ... 27
      return identityMatrix;
  }
}

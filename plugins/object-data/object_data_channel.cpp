// Construction, the vertex and index arrays with their setters and getters, and the
// stored per-evaluation state (world matrix, texture transform modes, offsets).
#include <new>

#include "sdk/type_guids.h"
#include "hux_dx8_direct_graphics_channel.h"
#include "hux_dx8_object_data_channel.h"
#include "runtime/engine_interface.h"
#include "sdk/link_table.h"
#include "sdk/report.h"

namespace {

// Allocates a zero-filled array of `count` elements when it is missing; false when memory
// runs out (the array stays missing).
template <typename T>
bool EnsureArray(std::unique_ptr<T[]>& array, uint32_t count) {
  if (!array && count > 0) array.reset(new (std::nothrow) T[count]());
  return array != nullptr;
}

// Checks the sign before the cast, so -1 is rejected instead of becoming 4294967295.
bool InRange(int i, uint32_t count) { return i >= 0 && static_cast<uint32_t>(i) < count; }

// The device keeps a reference to the buffers last bound for drawing; they are unbound
// before they are released, so that releasing frees them.
void UnbindFromDevice(Hux_DX8_DirectGraphicsChannel* graphics, IDirect3DVertexBuffer8* vertices,
                      IDirect3DIndexBuffer8* indices) {
  if (graphics == nullptr || (vertices == nullptr && indices == nullptr)) return;
  // Buffers exist only while the device does, so this finds the device and never restores it.
  IDirect3DDevice8* device = graphics->GetDirect3dDevice();
  if (device == nullptr) return;
  IDirect3DVertexBuffer8* boundVertices = nullptr;
  UINT stride = 0;
  // Only stream 0 is examined.
  if (SUCCEEDED(device->GetStreamSource(0, &boundVertices, &stride)) && boundVertices != nullptr) {
    boundVertices->Release();  // the reference GetStreamSource added
    // The pointer is compared after its extra reference is dropped; the device still holds its
    // own.
    if (boundVertices == vertices) device->SetStreamSource(0, nullptr, 0);
  }
  IDirect3DIndexBuffer8* boundIndices = nullptr;
  UINT baseIndex = 0;
  if (SUCCEEDED(device->GetIndices(&boundIndices, &baseIndex)) && boundIndices != nullptr) {
    boundIndices->Release();
    if (boundIndices == indices) device->SetIndices(nullptr, 0);
  }
}

// Two links of type "Matrix" with matrixValueGuid, numbered 0 and 1.
constexpr LinkDeclaration linkTable[] = {
    {"Texture Matrix Set 0", "Matrix", matrixValueGuid, 0},
    {"Texture Matrix Set 1", "Matrix", matrixValueGuid, 1},
};

}  // namespace

Hux_DX8_ObjectDataChannel::Hux_DX8_ObjectDataChannel() {
  // worldMatrix stays identity until SetWorldMatrix or CallChannel replaces it.
  D3DXMatrixIdentity(&transformedBoxMatrix);
  D3DXMatrixIdentity(&worldMatrix);
  DeclareLinks(*this, linkTable);
}

Hux_DX8_ObjectDataChannel::~Hux_DX8_ObjectDataChannel() {
  // Unbinding first lets each Release drop the last reference. A count above zero means another
  // holder keeps that buffer, and it is reported once per buffer.
  UnbindFromDevice(graphicsDevice, vertexBuffer, indexBuffer);
  IDirect3DVertexBuffer8* vertices = vertexBuffer;
  IDirect3DIndexBuffer8* indexList = indexBuffer;
  vertexBuffer = nullptr;
  indexBuffer = nullptr;
  const bool verticesLeft = vertices != nullptr && vertices->Release() > 0;
  const bool indicesLeft = indexList != nullptr && indexList->Release() > 0;
  for (bool left : {verticesLeft, indicesLeft}) {
    if (left) ReportError(engineInterface, "Error vertex buffer not released : ", GetChannelName());
  }
}

void Hux_DX8_ObjectDataChannel::DoDependencyInit(Zyl_List* dependencies) {
  // Adds dependencies on channels of floatValueGuid and deviceUseGuid.
  AddChannelGuidDepend(floatValueGuid, dependencies);
  AddChannelGuidDepend(deviceUseGuid, dependencies);
}

// The pointers are nulled after release, so a later call or the destructor does not release them
// again.
void Hux_DX8_ObjectDataChannel::ReleaseBuffers() {
  UnbindFromDevice(graphicsDevice, vertexBuffer, indexBuffer);
  if (vertexBuffer != nullptr) vertexBuffer->Release();
  if (indexBuffer != nullptr) indexBuffer->Release();
  vertexBuffer = nullptr;
  indexBuffer = nullptr;
}

void Hux_DX8_ObjectDataChannel::InvalidateDeviceObjects() {
  // The next SetDataToStream or UpdateData then rebuilds the buffers.
  buffersValid = false;
  ReleaseBuffers();
}

// Frees only the vertex arrays and zeroes the vertex count; indices, index count and the device
// buffers are kept.
void Hux_DX8_ObjectDataChannel::ReleaseVertexData() {
  positions.reset();
  normals.reset();
  for (auto& set : textureSets) set.reset();
  colours.reset();
  boundingBoxValid = false;
  buffersValid = false;
  vertexCount = 0;
}

// Returns the channel to an empty triangle list without buffers; LoadChannel starts with it.
void Hux_DX8_ObjectDataChannel::Release() {
  ReleaseVertexData();
  ReleaseBuffers();
  indices.reset();
  vertexCount = 0;
  indexCount = 0;
  vertexFormat = 0;
  polygonType = D3DPT_TRIANGLELIST;
  buffersValid = false;
  boundingBoxValid = false;
  transformedBoxStale = true;
}

void Hux_DX8_ObjectDataChannel::SetVertexCount(int count) {
  // Every vertex array is tied to the count, so all of them are freed, and the next setter for
  // each reallocates it zero-filled. A negative count becomes 0.
  ReleaseVertexData();
  vertexCount = count > 0 ? static_cast<uint32_t>(count) : 0;
}

int Hux_DX8_ObjectDataChannel::GetVertexCount() { return static_cast<int>(vertexCount); }

void Hux_DX8_ObjectDataChannel::SetIndexCount(int count) {
  // The index array is freed for the same reason, and a negative count becomes 0.
  indices.reset();
  indexCount = count > 0 ? static_cast<uint32_t>(count) : 0;
}

int Hux_DX8_ObjectDataChannel::GetIndexCount() { return static_cast<int>(indexCount); }

bool Hux_DX8_ObjectDataChannel::SetIndex(unsigned short value, int i) {
  // With a zero count nothing is stored, yet the call reports success.
  if (indexCount == 0) return true;  // no array to store into
  if (!EnsureArray(indices, indexCount)) return false;
  if (!InRange(i, indexCount)) {
    ReportError(engineInterface, "SetIndex index our of range!! : ", i);
    return false;
  }
  indices[i] = value;
  return true;
}

unsigned short Hux_DX8_ObjectDataChannel::GetIndexes(unsigned long i) {
  return (indices && i < indexCount) ? indices[i] : 0;
}

bool Hux_DX8_ObjectDataChannel::SetVertexPosition(D3DXVECTOR3 position, int i) {
  // The first write allocates the whole array zero-filled, so unwritten vertices sit at the
  // origin. Success is returned even when i is out of range or allocation fails. Changes reach the
  // device only when the buffers are next rebuilt.
  if (EnsureArray(positions, vertexCount) && InRange(i, vertexCount)) positions[i] = position;
  return true;
}

D3DXVECTOR3 Hux_DX8_ObjectDataChannel::GetVertexPosition(unsigned long i) {
  return (positions && i < vertexCount) ? positions[i] : D3DXVECTOR3(0.0f, 0.0f, 0.0f);
}

bool Hux_DX8_ObjectDataChannel::SetVertexNormal(D3DXVECTOR3 normal, int i) {
  if (EnsureArray(normals, vertexCount) && InRange(i, vertexCount)) normals[i] = normal;
  return true;
}

D3DXVECTOR3 Hux_DX8_ObjectDataChannel::GetVertexNormals(unsigned long i) {
  return (normals && i < vertexCount) ? normals[i] : D3DXVECTOR3(0.0f, 0.0f, 0.0f);
}

bool Hux_DX8_ObjectDataChannel::SetVertexTUCoord(int set, D3DXVECTOR2 uv, int i) {
  // Only an out-of-range set returns false; otherwise it behaves like SetVertexPosition.
  if (set < 0 || set >= textureSetCount) return false;
  auto& array = textureSets[set];
  if (EnsureArray(array, vertexCount) && InRange(i, vertexCount)) array[i] = uv;
  return true;
}

D3DXVECTOR2 Hux_DX8_ObjectDataChannel::GetVertexTUV(int set, unsigned long i) {
  if (set < 0 || set >= textureSetCount || !textureSets[set] || i >= vertexCount) {
    return D3DXVECTOR2(0.0f, 0.0f);
  }
  return textureSets[set][i];
}

bool Hux_DX8_ObjectDataChannel::SetVertexColor(unsigned long colour, int i) {
  if (EnsureArray(colours, vertexCount) && InRange(i, vertexCount)) {
    // Narrowed to the 32-bit DWORD stored per vertex.
    colours[i] = static_cast<DWORD>(colour);
  }
  return true;
}

DWORD Hux_DX8_ObjectDataChannel::GetVertexColor(unsigned long i) {
  return (colours && i < vertexCount) ? colours[i] : 0;
}

// Each use flag is true once its array exists; SetVertexCount and ReleaseVertexData clear it.
bool Hux_DX8_ObjectDataChannel::GetVertexPositionUse() { return positions != nullptr; }
bool Hux_DX8_ObjectDataChannel::GetVertexNormalUse() { return normals != nullptr; }
bool Hux_DX8_ObjectDataChannel::GetVertexColorUse() { return colours != nullptr; }

bool Hux_DX8_ObjectDataChannel::GetVertexTUUse(int set) {
  return set >= 0 && set < textureSetCount && textureSets[set] != nullptr;
}

void Hux_DX8_ObjectDataChannel::SetPolygonType(int type) { polygonType = type; }
int Hux_DX8_ObjectDataChannel::GetPolygonType() { return polygonType; }
DWORD Hux_DX8_ObjectDataChannel::GetFVFlags() { return vertexFormat; }
DWORD Hux_DX8_ObjectDataChannel::GetVertexSize() { return vertexSize; }

VertTUVOffset Hux_DX8_ObjectDataChannel::GetTUVOffSet(int set) {
  // An out-of-range set reads as a default VertTUVOffset.
  if (set < 0 || set >= textureSetCount) return VertTUVOffset{};
  return textureOffsets[set];
}

void Hux_DX8_ObjectDataChannel::SetTUVOffSet(int set, VertTUVOffset offset) {
  if (set < 0 || set >= textureSetCount) return;
  textureOffsets[set] = offset;
  // Regenerates the set's coordinates with the new scale and offset, which also rebuilds the
  // buffers.
  CalculateTextureCoords(set);
}

void Hux_DX8_ObjectDataChannel::DoCustomPreRenderStates() {}

void Hux_DX8_ObjectDataChannel::SetWorldMatrix(D3DXMATRIX matrix) {
  worldMatrix = matrix;
  // Makes the next CallChannel keep this matrix instead of the device's.
  worldMatrixSet = true;
}

D3DXMATRIX Hux_DX8_ObjectDataChannel::GetWorldMatrix() { return worldMatrix; }

void Hux_DX8_ObjectDataChannel::SetTextureTransform(int set, int mode) {
  if (set >= 0 && set < textureSetCount) textureTransformModes[set] = mode;
}

int Hux_DX8_ObjectDataChannel::GetTextureTransform(int set) {
  // An out-of-range set reads as mode 0.
  return (set >= 0 && set < textureSetCount) ? textureTransformModes[set] : 0;
}

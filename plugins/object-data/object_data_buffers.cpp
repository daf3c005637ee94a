// The Direct3D vertex and index buffers: vertex format, interleaving, streaming and drawing.
#include <climits>
#include <cstring>
#include <new>

#include "graph/zyl_channel_group.h"
#include "hux_dx8_direct_graphics_channel.h"
#include "hux_dx8_object_data_channel.h"
#include "runtime/engine_interface.h"
#include "sdk/report.h"

namespace {

// Bytes per vertex component: three floats, one packed colour, two floats.
constexpr DWORD positionSize = 12;
constexpr DWORD normalSize = 12;
constexpr DWORD colourSize = 4;
constexpr DWORD textureCoordSize = 8;

}  // namespace

void Hux_DX8_ObjectDataChannel::ComputeVertexFormat() {
  // The format counts texture sets up to the highest one present; missing lower sets are
  // given zero coordinates so that the interleaved vertex always matches the format.
  int highestSet = -1;
  // highestSet stays -1 when no set exists, which leaves the texture flags out.
  for (int s = 0; s < textureSetCount; ++s) {
    if (textureSets[s]) highestSet = s;
  }
  for (int s = 0; s < highestSet; ++s) {
    // Zero-filled; the set then counts as present for GetVertexTUUse and SaveChannel.
    if (!textureSets[s]) textureSets[s].reset(new (std::nothrow) D3DXVECTOR2[vertexCount]());
  }
  vertexFormat = 0;
  vertexSize = 0;
  if (positions) {
    vertexFormat |= D3DFVF_XYZ;
    vertexSize += positionSize;
  }
  if (normals) {
    vertexFormat |= D3DFVF_NORMAL;
    vertexSize += normalSize;
  }
  if (colours) {
    vertexFormat |= D3DFVF_DIFFUSE;
    vertexSize += colourSize;
  }
  static constexpr DWORD texFlags[textureSetCount] = {D3DFVF_TEX1, D3DFVF_TEX2, D3DFVF_TEX3};
  if (highestSet >= 0) {
    // texFlags is indexed by the highest set. With highestSet 1 the flag is D3DFVF_TEX2 and 16
    // bytes are added, so position, normal, colour and two sets make 12+12+4+16 = 44 bytes.
    vertexFormat |= texFlags[highestSet];
    vertexSize += textureCoordSize * static_cast<DWORD>(highestSet + 1);
  }
}

// Builds the interleaved vertices in memory in the order position, normal, colour, then sets 0 to
// 2. This is the FVF order that ComputeVertexFormat sized. The vertices are then copied in under a
// single lock.
bool Hux_DX8_ObjectDataChannel::FillVertexBuffer() {
  const size_t total = static_cast<size_t>(vertexSize) * vertexCount;
  std::unique_ptr<uint8_t[]> block(new (std::nothrow) uint8_t[total]);
  if (!block) {
    ReportError(engineInterface, "Couldn't lock buffer");
    return false;
  }
  uint8_t* out = block.get();
  auto put = [&out](const void* data, size_t size) {
    std::memcpy(out, data, size);
    out += size;
  };
  for (uint32_t i = 0; i < vertexCount; ++i) {
    if (positions) put(&positions[i], positionSize);
    if (normals) put(&normals[i], normalSize);
    if (colours) put(&colours[i], colourSize);
    for (const auto& set : textureSets) {
      if (set) put(&set[i], textureCoordSize);
    }
  }
  BYTE* locked = nullptr;
  // An offset and size of 0 lock the whole buffer.
  if (FAILED(vertexBuffer->Lock(0, 0, &locked, 0)) || locked == nullptr) {
    ReportError(engineInterface, "Couldn't lock buffer");
    return false;
  }
  std::memcpy(locked, block.get(), total);
  vertexBuffer->Unlock();
  return true;
}

// Every index is checked against vertexCount before any is copied, and one bad index unlocks and
// fails. A missing index array is reported but still returns true.
bool Hux_DX8_ObjectDataChannel::FillIndexBuffer() {
  BYTE* locked = nullptr;
  if (FAILED(indexBuffer->Lock(0, 0, &locked, 0)) || locked == nullptr) {
    ReportError(engineInterface, "Couldn't lock INDEX buffer");
    return false;
  }
  if (indices) {
    for (uint32_t i = 0; i < indexCount; ++i) {
      if (indices[i] >= vertexCount) {
        indexBuffer->Unlock();
        ReportBox(engineInterface,
                  "Hux_DX8_ObjectDataChannel::CreateVertexBuffer Invalid index data");
        return false;
      }
    }
    // Copies indexCount 16-bit indices, matching the indexCount * 2 bytes the buffer was created
    // with.
    std::memcpy(locked, indices.get(), static_cast<size_t>(indexCount) * sizeof(uint16_t));
  } else {
    ReportError(engineInterface, "Index buffer == NULL!!!");
  }
  indexBuffer->Unlock();
  return true;
}

bool Hux_DX8_ObjectDataChannel::CreateVertexBuffer() {
  // Cleared first so that every early return leaves the buffers marked invalid.
  buffersValid = false;
  IDirect3DDevice8* device =
      graphicsDevice != nullptr ? graphicsDevice->GetDirect3dDevice() : nullptr;
  if (device == nullptr || vertexCount == 0) return false;
  // Buffers left from an earlier call would leak when replaced.
  ReleaseBuffers();
  // Forces the box to be recomputed from positions that may have changed.
  boundingBoxValid = false;
  ComputeVertexFormat();
  // Computed in 64 bits: 44-byte vertices times 100,000,000 make 4.4e9, which is above UINT_MAX
  // and is refused instead of wrapping.
  const uint64_t length = static_cast<uint64_t>(vertexSize) * vertexCount;
  if (length > UINT_MAX || vertexSize == 0 ||
      FAILED(device->CreateVertexBuffer(static_cast<UINT>(length), vertexBufferUsage,
                                        vertexFormat, D3DPOOL_DEFAULT, &vertexBuffer))) {
    vertexBuffer = nullptr;
    if (engineInterface != nullptr) {
      // The message goes out as a sequence: text, channel name, group file name, vertex count and
      // vertex size.
      ShowErrorMessage& error = engineInterface->errorMessage;
      error("Failed to create vertex buffer");
      error(GetChannelName());
      if (GetChannelGroup() != nullptr) error(GetChannelGroup()->GetChannelGroupFileName());
      error(static_cast<unsigned long>(vertexCount));
      error(static_cast<unsigned long>(vertexSize));
    }
    return false;
  }
  bool filled = FillVertexBuffer();
  if (filled && indexCount == 0) {
    // A zero-length index buffer cannot be made; a mesh without indices (a point list)
    // still draws from its vertex buffer.
    ReportError(engineInterface, "Index buffer == NULL!!!");
  } else if (filled) {
    if (FAILED(device->CreateIndexBuffer(indexCount * 2, D3DUSAGE_WRITEONLY, D3DFMT_INDEX16,
                                         D3DPOOL_DEFAULT, &indexBuffer))) {
      indexBuffer = nullptr;
      ReportError(engineInterface, "Couldn't CreateIndexBuffer");
      filled = false;
    } else {
      filled = FillIndexBuffer();
    }
  }
  // Any failure after the vertex buffer exists releases both buffers, so no half-built pair stays
  // bound.
  if (!filled) {
    ReleaseBuffers();
    return false;
  }
  buffersValid = true;
  SetTimeStamp();
  return true;
}

void Hux_DX8_ObjectDataChannel::UpdateData() {
  if (!buffersValid) CreateVertexBuffer();
}

// Expects graphicsDevice and its device to exist, as the callers check. The FVF is passed as the
// vertex shader and vertexSize as the stream stride.
void Hux_DX8_ObjectDataChannel::SetStreams(UINT stream) {
  IDirect3DDevice8* device = graphicsDevice->GetDirect3dDevice();
  device->SetVertexShader(vertexFormat);
  device->SetStreamSource(stream, vertexBuffer, vertexSize);
  device->SetIndices(indexBuffer, 0);
}

// Texture matrices are streamed before the buffers are built or the culling test runs. A false
// return therefore still leaves them set for StreamVertexData to reset.
bool Hux_DX8_ObjectDataChannel::SetDataToStream(int stream) {
  if (graphicsDevice == nullptr) return false;
  IDirect3DDevice8* device = graphicsDevice->GetDirect3dDevice();
  if (device == nullptr) return false;
  StreamTextureMatrices();
  if (!buffersValid) CreateVertexBuffer();
  if (!buffersValid || !GetIfObjectIsVisible()) return false;
  SetStreams(static_cast<UINT>(stream));
  return true;
}

void Hux_DX8_ObjectDataChannel::StreamVertexData() {
  if (graphicsDevice == nullptr) return;
  IDirect3DDevice8* device = graphicsDevice->GetDirect3dDevice();
  if (device == nullptr) return;
  bool draw;
  if (CheckRenderCount()) {
    draw = SetDataToStream(0);
  } else {
    // A repeated evaluation in this frame: no texture matrices, no buffer creation.
    draw = GetIfObjectIsVisible();
    if (draw && buffersValid) SetStreams(0);
  }
  if (!draw) {
    // ResetTextureMatrices runs on every path; its argument is false only when the object was
    // culled or could not be streamed.
    ResetTextureMatrices(false);
    return;
  }
  if (buffersValid) {
    switch (polygonType) {
      case D3DPT_POINTLIST:
        // No indices are used: one point per vertex.
        device->DrawPrimitive(D3DPT_POINTLIST, 0, vertexCount);
        break;
      case D3DPT_LINELIST:
        // Primitive counts come from the index count: 12 indices give 6 lines, 11 strip segments
        // or 4 triangles.
        device->DrawIndexedPrimitive(D3DPT_LINELIST, 0, vertexCount, 0, indexCount / 2);
        break;
      case D3DPT_LINESTRIP:
        if (indexCount > 0) {
          device->DrawIndexedPrimitive(D3DPT_LINESTRIP, 0, vertexCount, 0, indexCount - 1);
        }
        break;
      case D3DPT_TRIANGLELIST:
        device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, vertexCount, 0, indexCount / 3);
        break;
      default:
        break;  // strips and fans are stored but not drawn
    }
  }
  ResetTextureMatrices(true);
}

void Hux_DX8_ObjectDataChannel::CallChannel() {
  // The device's world matrix is used unless SetWorldMatrix ran since the last call. The flag is
  // cleared after drawing, so that choice lasts one call.
  if (!worldMatrixSet && graphicsDevice != nullptr) {
    worldMatrix = graphicsDevice->GetWorldMatrix();
  }
  StreamVertexData();
  worldMatrixSet = false;
}

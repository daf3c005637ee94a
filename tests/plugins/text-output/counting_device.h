// A device that passes every call to the software device and records the draw calls of
// glyph quads: their triangle counts and vertices, and the state-block calls.
#pragma once

#include <cstring>
#include <vector>

#include "d3d8/d3d8.h"

// The layout DrawPrimitive reads the bound buffer as: a position with reciprocal w, one colour and
// one coordinate pair. The recorded vertices match what was drawn only when the caller's stride is
// this size.
struct RecordedVertex {
  float x, y, z, rhw;
  DWORD colour;
  float u, v;
};

// Wraps another device: each override calls the inner device and returns its result. Only
// DrawPrimitive, SetStreamSource and the state-block calls also record something. The inner
// pointer is held without a reference of its own, and AddRef and Release count on the inner
// device.
class CountingDevice final : public IDirect3DDevice8 {
 public:
  explicit CountingDevice(IDirect3DDevice8* device) : inner(device) {}

  // One recorded DrawPrimitive call: its triangle count and the vertices it read.
  struct Draw {
    UINT triangles;
    std::vector<RecordedVertex> vertices;
  };
  // Draws in the order they were made.
  std::vector<Draw> draws;
  // EndStateBlock, ApplyStateBlock, CaptureStateBlock and DeleteStateBlock each raise a counter;
  // BeginStateBlock does not.
  int captures = 0, applies = 0, blocksRecorded = 0, blocksDeleted = 0;

  // Locks the whole last-bound buffer and copies 3 * count vertices from start, treating the draw
  // as a triangle list. If no buffer is bound or the lock fails, the draw is still recorded with
  // no vertices. Recording happens before forwarding, so a draw the inner device rejects is
  // recorded too.
  HRESULT DrawPrimitive(D3DPRIMITIVETYPE type, UINT start, UINT count) override {
    Draw draw{count, {}};
    BYTE* data = nullptr;
    if (stream != nullptr && stream->Lock(0, 0, &data, 0) >= 0) {
      const auto* first = reinterpret_cast<const RecordedVertex*>(data) + start;
      draw.vertices.assign(first, first + 3 * count);
      stream->Unlock();
    }
    draws.push_back(std::move(draw));
    return inner->DrawPrimitive(type, start, count);
  }
  // Keeps the buffer for the next DrawPrimitive whatever the stream index, without taking a
  // reference.
  HRESULT SetStreamSource(UINT index, IDirect3DVertexBuffer8* buffer, UINT stride) override {
    stream = buffer;
    return inner->SetStreamSource(index, buffer, stride);
  }
  HRESULT BeginStateBlock() override { return inner->BeginStateBlock(); }
  // Counted before forwarding, so a failed call still counts.
  HRESULT EndStateBlock(DWORD* token) override {
    ++blocksRecorded;
    return inner->EndStateBlock(token);
  }
  HRESULT ApplyStateBlock(DWORD token) override {
    ++applies;
    return inner->ApplyStateBlock(token);
  }
  HRESULT CaptureStateBlock(DWORD token) override {
    ++captures;
    return inner->CaptureStateBlock(token);
  }
  HRESULT DeleteStateBlock(DWORD token) override {
    ++blocksDeleted;
    return inner->DeleteStateBlock(token);
  }

  // Reference counts are the inner device's; releasing through this wrapper does not end the
  // wrapper's own lifetime.
  ULONG AddRef() override { return inner->AddRef(); }
  ULONG Release() override { return inner->Release(); }
  HRESULT TestCooperativeLevel() override { return inner->TestCooperativeLevel(); }
  HRESULT GetDirect3D(IDirect3D8** direct3d) override { return inner->GetDirect3D(direct3d); }
  HRESULT GetDeviceCaps(D3DCAPS8* caps) override { return inner->GetDeviceCaps(caps); }
  HRESULT GetDisplayMode(D3DDISPLAYMODE* mode) override { return inner->GetDisplayMode(mode); }
  HRESULT GetCreationParameters(D3DDEVICE_CREATION_PARAMETERS* parameters) override { return inner->GetCreationParameters(parameters); }
  BOOL ShowCursor(BOOL show) override { return inner->ShowCursor(show); }
  HRESULT Reset(D3DPRESENT_PARAMETERS* parameters) override { return inner->Reset(parameters); }
  HRESULT Present(const RECT* sourceRect, const RECT* destRect, HWND destWindowOverride, const void* dirtyRegion) override { return inner->Present(sourceRect, destRect, destWindowOverride, dirtyRegion); }
  HRESULT CreateTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool, IDirect3DTexture8** texture) override { return inner->CreateTexture(width, height, levels, usage, format, pool, texture); }
  HRESULT CreateVertexBuffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool, IDirect3DVertexBuffer8** buffer) override { return inner->CreateVertexBuffer(length, usage, fvf, pool, buffer); }
  HRESULT CreateIndexBuffer(UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool, IDirect3DIndexBuffer8** buffer) override { return inner->CreateIndexBuffer(length, usage, format, pool, buffer); }
  HRESULT CreateImageSurface(UINT width, UINT height, D3DFORMAT format, IDirect3DSurface8** surface) override { return inner->CreateImageSurface(width, height, format, surface); }
  HRESULT GetFrontBuffer(IDirect3DSurface8* destination) override { return inner->GetFrontBuffer(destination); }
  HRESULT BeginScene() override { return inner->BeginScene(); }
  HRESULT EndScene() override { return inner->EndScene(); }
  HRESULT Clear(DWORD rectCount, const D3DRECT* rects, DWORD flags, D3DCOLOR color, float z, DWORD stencil) override { return inner->Clear(rectCount, rects, flags, color, z, stencil); }
  HRESULT SetTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix) override { return inner->SetTransform(state, matrix); }
  HRESULT GetTransform(D3DTRANSFORMSTATETYPE state, D3DMATRIX* matrix) override { return inner->GetTransform(state, matrix); }
  HRESULT MultiplyTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix) override { return inner->MultiplyTransform(state, matrix); }
  HRESULT SetViewport(const D3DVIEWPORT8* viewport) override { return inner->SetViewport(viewport); }
  HRESULT GetViewport(D3DVIEWPORT8* viewport) override { return inner->GetViewport(viewport); }
  HRESULT SetMaterial(const D3DMATERIAL8* material) override { return inner->SetMaterial(material); }
  HRESULT GetMaterial(D3DMATERIAL8* material) override { return inner->GetMaterial(material); }
  HRESULT SetLight(DWORD index, const D3DLIGHT8* light) override { return inner->SetLight(index, light); }
  HRESULT GetLight(DWORD index, D3DLIGHT8* light) override { return inner->GetLight(index, light); }
  HRESULT LightEnable(DWORD index, BOOL enable) override { return inner->LightEnable(index, enable); }
  HRESULT GetLightEnable(DWORD index, BOOL* enable) override { return inner->GetLightEnable(index, enable); }
  HRESULT SetRenderState(D3DRENDERSTATETYPE state, DWORD value) override { return inner->SetRenderState(state, value); }
  HRESULT GetRenderState(D3DRENDERSTATETYPE state, DWORD* value) override { return inner->GetRenderState(state, value); }
  HRESULT CreateStateBlock(D3DSTATEBLOCKTYPE type, DWORD* token) override { return inner->CreateStateBlock(type, token); }
  HRESULT GetTexture(DWORD stage, IDirect3DTexture8** texture) override { return inner->GetTexture(stage, texture); }
  HRESULT SetTexture(DWORD stage, IDirect3DTexture8* texture) override { return inner->SetTexture(stage, texture); }
  HRESULT GetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD* value) override { return inner->GetTextureStageState(stage, type, value); }
  HRESULT SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value) override { return inner->SetTextureStageState(stage, type, value); }
  HRESULT DrawIndexedPrimitive(D3DPRIMITIVETYPE type, UINT minIndex, UINT vertexCount, UINT startIndex, UINT primitiveCount) override { return inner->DrawIndexedPrimitive(type, minIndex, vertexCount, startIndex, primitiveCount); }
  HRESULT DrawPrimitiveUP(D3DPRIMITIVETYPE type, UINT primitiveCount, const void* vertices, UINT stride) override { return inner->DrawPrimitiveUP(type, primitiveCount, vertices, stride); }
  HRESULT DrawIndexedPrimitiveUP(D3DPRIMITIVETYPE type, UINT minIndex, UINT vertexCount, UINT primitiveCount, const void* indices, D3DFORMAT indexFormat, const void* vertices, UINT stride) override { return inner->DrawIndexedPrimitiveUP(type, minIndex, vertexCount, primitiveCount, indices, indexFormat, vertices, stride); }
  HRESULT SetVertexShader(DWORD handle) override { return inner->SetVertexShader(handle); }
  HRESULT GetVertexShader(DWORD* handle) override { return inner->GetVertexShader(handle); }
  HRESULT GetStreamSource(UINT stream, IDirect3DVertexBuffer8** buffer, UINT* stride) override { return inner->GetStreamSource(stream, buffer, stride); }
  HRESULT SetIndices(IDirect3DIndexBuffer8* buffer, UINT baseVertexIndex) override { return inner->SetIndices(buffer, baseVertexIndex); }
  HRESULT GetIndices(IDirect3DIndexBuffer8** buffer, UINT* baseVertexIndex) override { return inner->GetIndices(buffer, baseVertexIndex); }

 private:
  // Every call is forwarded to this device.
  IDirect3DDevice8* inner;
  // The buffer from the last SetStreamSource call; null until one is bound.
  IDirect3DVertexBuffer8* stream = nullptr;
};

// The software device: state, resources, frame buffers and the draw entry points.
#pragma once

#include <atomic>
#include <map>
#include <memory>
#include <vector>

#include "d3d8/d3d8.h"
#include "d3d8/software_device.h"
#include "dirty_groups.h"
#include "limits.h"
#include "pipeline.h"
#include "resources.h"
#include "thread_pool.h"
#include "triangle_assembly.h"
#include "triangle_store.h"

namespace d3d8sw {

struct LightSlot {
  D3DLIGHT8 light{};
  bool enabled = false;
};

// The state the application sets. Pointers hold one reference each, owned by whoever
// owns the DeviceState (the device or a state block).
struct DeviceState {
  std::array<DWORD, kRenderStateCount> renderStates{};
  std::array<std::array<DWORD, kTextureStageStateCount>, kMaxTextureStages> stageStates{};
  std::array<Texture*, kMaxTextureStages> textures{};
  D3DMATRIX world, view, projection;
  std::array<D3DMATRIX, kMaxTextureStages> textureMatrices;
  D3DMATERIAL8 material{};
  std::vector<LightSlot> lights;
  D3DVIEWPORT8 viewport{};
  DWORD vertexShader = 0;
  VertexBuffer* stream = nullptr;
  UINT streamStride = 0;
  IndexBuffer* indices = nullptr;
  UINT baseVertexIndex = 0;
};

// Which parts of a DeviceState a state block holds.
struct StateMask {
  std::array<bool, kRenderStateCount> renderStates{};
  std::array<std::array<bool, kTextureStageStateCount>, kMaxTextureStages> stageStates{};
  std::array<bool, kMaxTextureStages> textures{};
  bool world = false, view = false, projection = false;
  std::array<bool, kMaxTextureStages> textureMatrices{};
  bool material = false, viewport = false, vertexShader = false, stream = false, indices = false;
  std::vector<bool> lights;        // the light's parameters
  std::vector<bool> lightEnables;  // its enable flag
};

struct StateBlock {
  DeviceState values;
  StateMask mask;
  ~StateBlock();
};

class Device final : public IDirect3DDevice8 {
 public:
  Device(IDirect3D8* direct3d, UINT adapter, D3DDEVTYPE type, HWND focusWindow, DWORD flags);
  // Sets up the frame buffers; false when the parameters cannot be served.
  HRESULT initialise(D3DPRESENT_PARAMETERS* parameters);

  ULONG AddRef() override;
  ULONG Release() override;
  HRESULT TestCooperativeLevel() override { return D3D_OK; }
  HRESULT GetDirect3D(IDirect3D8** direct3d) override;
  HRESULT GetDeviceCaps(D3DCAPS8* caps) override;
  HRESULT GetDisplayMode(D3DDISPLAYMODE* mode) override;
  HRESULT GetCreationParameters(D3DDEVICE_CREATION_PARAMETERS* parameters) override;
  BOOL ShowCursor(BOOL show) override;
  HRESULT Reset(D3DPRESENT_PARAMETERS* parameters) override;
  HRESULT Present(const RECT* sourceRect, const RECT* destRect, HWND destWindowOverride,
                  const void* dirtyRegion) override;
  HRESULT CreateTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format,
                        D3DPOOL pool, IDirect3DTexture8** texture) override;
  HRESULT CreateVertexBuffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool,
                             IDirect3DVertexBuffer8** buffer) override;
  HRESULT CreateIndexBuffer(UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                            IDirect3DIndexBuffer8** buffer) override;
  HRESULT CreateImageSurface(UINT width, UINT height, D3DFORMAT format, IDirect3DSurface8** surface) override;
  HRESULT GetFrontBuffer(IDirect3DSurface8* destination) override;
  HRESULT BeginScene() override;
  HRESULT EndScene() override;
  HRESULT Clear(DWORD rectCount, const D3DRECT* rects, DWORD flags, D3DCOLOR color, float z,
                DWORD stencil) override;
  HRESULT SetTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix) override;
  HRESULT GetTransform(D3DTRANSFORMSTATETYPE state, D3DMATRIX* matrix) override;
  HRESULT MultiplyTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix) override;
  HRESULT SetViewport(const D3DVIEWPORT8* viewport) override;
  HRESULT GetViewport(D3DVIEWPORT8* viewport) override;
  HRESULT SetMaterial(const D3DMATERIAL8* material) override;
  HRESULT GetMaterial(D3DMATERIAL8* material) override;
  HRESULT SetLight(DWORD index, const D3DLIGHT8* light) override;
  HRESULT GetLight(DWORD index, D3DLIGHT8* light) override;
  HRESULT LightEnable(DWORD index, BOOL enable) override;
  HRESULT GetLightEnable(DWORD index, BOOL* enable) override;
  HRESULT SetRenderState(D3DRENDERSTATETYPE state, DWORD value) override;
  HRESULT GetRenderState(D3DRENDERSTATETYPE state, DWORD* value) override;
  HRESULT BeginStateBlock() override;
  HRESULT EndStateBlock(DWORD* token) override;
  HRESULT ApplyStateBlock(DWORD token) override;
  HRESULT CaptureStateBlock(DWORD token) override;
  HRESULT DeleteStateBlock(DWORD token) override;
  HRESULT CreateStateBlock(D3DSTATEBLOCKTYPE type, DWORD* token) override;
  HRESULT GetTexture(DWORD stage, IDirect3DTexture8** texture) override;
  HRESULT SetTexture(DWORD stage, IDirect3DTexture8* texture) override;
  HRESULT GetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD* value) override;
  HRESULT SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value) override;
  HRESULT DrawPrimitive(D3DPRIMITIVETYPE type, UINT startVertex, UINT primitiveCount) override;
  HRESULT DrawIndexedPrimitive(D3DPRIMITIVETYPE type, UINT minIndex, UINT vertexCount, UINT startIndex,
                               UINT primitiveCount) override;
  HRESULT DrawPrimitiveUP(D3DPRIMITIVETYPE type, UINT primitiveCount, const void* vertices,
                          UINT stride) override;
  HRESULT DrawIndexedPrimitiveUP(D3DPRIMITIVETYPE type, UINT minIndex, UINT vertexCount,
                                 UINT primitiveCount, const void* indices, D3DFORMAT indexFormat,
                                 const void* vertices, UINT stride) override;
  HRESULT SetVertexShader(DWORD handle) override;
  HRESULT GetVertexShader(DWORD* handle) override;
  HRESULT SetStreamSource(UINT stream, IDirect3DVertexBuffer8* buffer, UINT stride) override;
  HRESULT GetStreamSource(UINT stream, IDirect3DVertexBuffer8** buffer, UINT* stride) override;
  HRESULT SetIndices(IDirect3DIndexBuffer8* buffer, UINT baseVertexIndex) override;
  HRESULT GetIndices(IDirect3DIndexBuffer8** buffer, UINT* baseVertexIndex) override;

  void setRasterOptions(const RasterOptions& options);
  // device_bins.cpp: rasterises every recorded triangle, tile by tile on the threads
  // (one join), and forgets the records. Before anything reads or changes what they use.
  void flushPending();

 private:
  ~Device();

  // device_state.cpp
  void resetState();
  void releaseStateReferences(DeviceState& state);
  StateBlock* recordingOrNull() { return recording_.get(); }
  void captureInto(StateBlock& block);
  void applyFrom(const StateBlock& block);
  // device_validate.cpp: derives the DrawState from the state; once per draw, each
  // stale group by its own function.
  void validate();
  void updateTransforms();
  void updateLights();
  void updateFog();
  void updateStages();
  void updateOutput();
  // device_draw.cpp
  HRESULT draw(D3DPRIMITIVETYPE type, UINT primitiveCount, const uint8_t* vertices, UINT vertexBytes,
               UINT stride, const uint8_t* indices, UINT indexBytes, D3DFORMAT indexFormat,
               UINT baseVertex);
  // A record of the current state for the triangles that follow, unless the draw in
  // progress has one; forgotten again by dropUnusedDraw when no triangle came of it.
  void recordDraw();
  void dropUnusedDraw();
  // The filled triangles of a draw into the stores: on this thread, or shared out among
  // the threads in rounds. Flushes whenever a store fills up.
  void assembleOnThisThread(const TriangleAssembly& assembly, uint64_t triangles);
  void assembleOnThreads(const TriangleAssembly& assembly, uint64_t triangles);
  // Triangles of store `store` from `mark` on are the next to be drawn.
  void commitTriangles(int store, size_t mark);
  void addRange(const TriangleRange& range);  // joined to the last one where it follows on
  // Empties the stores and sets them up for the frame buffer's tiles.
  void resetStores();
  // A Clear waits among the triangles; each tile clears its part in turn.
  void recordClear(const PendingClear& clear);
  void clearInRect(const PendingClear& clear, int x0, int y0, int x1, int y1);
  void unbindStream(bool indicesToo);
  RenderTarget renderTarget();
  HRESULT createFrameBuffers(const D3DPRESENT_PARAMETERS& parameters);

  std::atomic<ULONG> references_{1};
  IDirect3D8* direct3d_;
  std::shared_ptr<DeviceLink> link_;
  D3DDEVICE_CREATION_PARAMETERS creation_;
  D3DPRESENT_PARAMETERS presentation_{};
  int width_ = 0, height_ = 0;
  std::vector<uint32_t> backBuffer_;
  std::vector<uint32_t> frontBuffer_;
  std::vector<uint32_t> depthBuffer_;
  std::vector<uint8_t> stencilBuffer_;
  int depthBits_ = 0;
  bool inScene_ = false;
  BOOL cursorShown_ = TRUE;

  DeviceState state_;
  std::unique_ptr<StateBlock> recording_;
  std::map<DWORD, std::unique_ptr<StateBlock>> stateBlocks_;
  DWORD nextStateBlock_ = 1;

  unsigned dirty_ = kDirtyAll;  // DirtyGroup bits
  DrawState drawState_{};

  RasterOptions options_;
  std::unique_ptr<ThreadPool> pool_;
  // Per-draw work areas, kept between draws so that drawing does not allocate.
  std::vector<ClipVertex> clipVertices_;
  std::vector<ScreenVertex> screenVertices_;
  std::vector<uint8_t> vertexDone_;
  SpanFunction span_ = genericSpan;  // chosen for the current draw
  // Work recorded since the last flush: the triangles in one store per thread, their
  // ranges in primitive order, the state of each draw they came from and the textures
  // those draws read (one reference each).
  struct PendingDraw {
    DrawState state;
    SpanFunction span;
    size_t textureCount;  // its references at the end of pendingTextures_
  };
  std::vector<TriangleStore> stores_;
  std::vector<TriangleRange> ranges_;
  // Recorded clears: records with draw kClearRecord and the clear's bounds, beside what
  // each clears.
  std::unique_ptr<Triangle[]> clearRecords_ = std::make_unique_for_overwrite<Triangle[]>(kMaxPendingClears);
  std::array<PendingClear, kMaxPendingClears> pendingClears_;
  size_t clearCount_ = 0;
  std::vector<PendingDraw> pendingDraws_;
  std::vector<Texture*> pendingTextures_;
  int currentDraw_ = -1;  // record of the draw in progress, -1 before its first triangle
  size_t trianglesOfDraw_ = 0;  // triangles committed since that record
  long pendingPixels_ = 0;
  std::vector<std::vector<float>> scratch_;
};

}  // namespace d3d8sw

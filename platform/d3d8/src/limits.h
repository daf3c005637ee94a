// Every fixed limit of the software device in one place.
#pragma once

#include <cstddef>
#include <cstdint>

namespace d3d8sw {

inline constexpr int kMaxLights = 8;              // lights in effect at once
inline constexpr int kMaxLightIndex = 4096;       // highest light slot + 1 that SetLight accepts
inline constexpr int kMaxTextureStages = 8;
inline constexpr int kMaxTextureCoordSets = 8;
inline constexpr int kRenderStateCount = 174;     // D3DRS_ values 0 .. D3DRS_NORMALORDER
inline constexpr int kDefinedRenderStateCount = 76;
inline constexpr int kTextureStageStateCount = 29;  // D3DTSS_ values 0 .. D3DTSS_RESULTARG
inline constexpr int kMaxTextureSize = 4096;
inline constexpr int kMaxBackBufferSize = 8192;
inline constexpr unsigned kMaxBufferBytes = 256u << 20;
inline constexpr int kSubPixelBits = 8;           // fixed-point fraction of screen positions
inline constexpr float kGuardBand = 16.0f;        // clip-space x and y limit, times w
inline constexpr float kMaxScreenCoordinate = 1 << 20;  // pre-transformed vertices beyond are dropped
inline constexpr int kMaxThreads = 64;
inline constexpr int kTileSize = 64;              // pixels per side of a tile, one thread's unit of work
inline constexpr int kPackedSpanWidth = 16;       // triangles with no wider span (in a tile) pack pixels across rows
inline constexpr int kPackedSpanPixels = 4;       // ... when they cover at least this many
inline constexpr size_t kStoreTriangles = 4096;  // recorded triangles per thread before they are drawn anyway
inline constexpr size_t kMaxPendingClears = 64;  // recorded clears before they are done anyway
inline constexpr size_t kStoreValues = 4096 * 48;  // their interpolated values (floats), 768 KiB
// Corners of a clipped triangle: nine when six planes cut it, with room for rounding to
// add a few; the triangles of its fan.
inline constexpr int kMaxClipCorners = 12;
inline constexpr size_t kMaxClippedTriangles = kMaxClipCorners - 2;
inline constexpr long kParallelPixelThreshold = 2048;  // bounding-box pixels recorded before threads pay
inline constexpr unsigned kParallelVertexThreshold = 1024;  // vertices of a draw before threads pay
inline constexpr uint64_t kParallelTriangleThreshold = 1024;  // triangles of a draw before threads set them up

// Interpolated values per vertex: diffuse rgba, specular rgba, fog factor, then four
// texture coordinates per stage.
inline constexpr int kVaryingDiffuse = 0;
inline constexpr int kVaryingSpecular = 4;
inline constexpr int kVaryingFog = 8;
inline constexpr int kVaryingTexture = 9;
inline constexpr int kMaxVaryings = kVaryingTexture + 4 * kMaxTextureStages;

}  // namespace d3d8sw

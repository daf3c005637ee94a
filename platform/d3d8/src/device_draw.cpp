// The draw calls: argument and bounds checks, vertex processing of the used range,
// primitive assembly with clipping and culling; filled triangles are recorded for the
// next flush (device_bins.cpp), points and lines drawn at once.
#include <algorithm>

#include "device.h"

namespace d3d8sw {

namespace {

// Vertices a primitive count needs; 0 for an unknown type.
uint64_t verticesFor(D3DPRIMITIVETYPE type, uint64_t primitives) {
  // Each type maps to the vertex (or index) count it reads: a strip or fan of 5 triangles needs 7
  // vertices and a list of 5 needs 15. The 0 for an unknown type lets draw() tell it apart from a
  // zero primitive count of a known type.
  switch (type) {
    case D3DPT_POINTLIST: return primitives;
    case D3DPT_LINELIST: return 2 * primitives;
    case D3DPT_LINESTRIP: return primitives + 1;
    case D3DPT_TRIANGLELIST: return 3 * primitives;
    case D3DPT_TRIANGLESTRIP:
    case D3DPT_TRIANGLEFAN: return primitives + 2;
    default: return 0;
  }
}

}  // namespace

// The vertex buffer on stream 0 is drawn without indices; startVertex arrives in draw() as the
// base, so the draw reads vertices startVertex through startVertex + count - 1.
HRESULT Device::DrawPrimitive(D3DPRIMITIVETYPE type, UINT startVertex, UINT primitiveCount) {
  VertexBuffer* vb = state_.stream;
  if (!vb) return D3DERR_INVALIDCALL;
  return draw(type, primitiveCount, vb->data(), vb->length(), state_.streamStride, nullptr, 0, D3DFMT_UNKNOWN,
              startVertex);
}

// The minimum-index and vertex-count arguments are ignored: draw() finds the range the indices
// really use by scanning them.
HRESULT Device::DrawIndexedPrimitive(D3DPRIMITIVETYPE type, UINT, UINT, UINT startIndex, UINT primitiveCount) {
  VertexBuffer* vb = state_.stream;
  IndexBuffer* ib = state_.indices;
  if (!vb || !ib) return D3DERR_INVALIDCALL;
  const UINT indexBytes = ib->format() == D3DFMT_INDEX32 ? 4 : 2;
  // The offset is 64-bit so that a large startIndex times 4 cannot wrap. An offset equal to the
  // length passes here and leaves zero index bytes, which draw() then rejects.
  const uint64_t offset = static_cast<uint64_t>(startIndex) * indexBytes;
  if (offset > ib->length()) return D3DERR_INVALIDCALL;
  return draw(type, primitiveCount, vb->data(), vb->length(), state_.streamStride, ib->data() + offset,
              ib->length() - static_cast<UINT>(offset), ib->format(), state_.baseVertexIndex);
}

// The data size is derived as vertex count times stride, in 64 bits; an unknown type gives 0
// bytes, and draw() decides whether that is an error.
HRESULT Device::DrawPrimitiveUP(D3DPRIMITIVETYPE type, UINT primitiveCount, const void* vertices, UINT stride) {
  if (!vertices) return D3DERR_INVALIDCALL;
  const uint64_t bytes = verticesFor(type, primitiveCount) * stride;
  if (bytes > kMaxBufferBytes) return D3DERR_INVALIDCALL;
  // As in Direct3D, stream 0 is unset afterwards (whatever a state block is recording).
  unbindStream(false);
  return draw(type, primitiveCount, static_cast<const uint8_t*>(vertices), static_cast<UINT>(bytes), stride,
              nullptr, 0, D3DFMT_UNKNOWN, 0);
}

HRESULT Device::DrawIndexedPrimitiveUP(D3DPRIMITIVETYPE type, UINT minIndex, UINT vertexCount,
                                       UINT primitiveCount, const void* indices, D3DFORMAT indexFormat,
                                       const void* vertices, UINT stride) {
  if (!vertices || !indices || (indexFormat != D3DFMT_INDEX16 && indexFormat != D3DFMT_INDEX32))
    return D3DERR_INVALIDCALL;
  // Indices are read with base 0, so they must lie in [0, minIndex + vertexCount). For example,
  // minIndex 10 with vertexCount 5 allows indices up to 14, and draw() rejects a 15 through its
  // available-vertex check.
  const uint64_t vertexBytes = (static_cast<uint64_t>(minIndex) + vertexCount) * stride;
  const uint64_t indexBytes = verticesFor(type, primitiveCount) * (indexFormat == D3DFMT_INDEX32 ? 4 : 2);
  if (vertexBytes > kMaxBufferBytes || indexBytes > kMaxBufferBytes) return D3DERR_INVALIDCALL;
  // Passing true also drops the bound index buffer and resets the base vertex index.
  unbindStream(true);
  return draw(type, primitiveCount, static_cast<const uint8_t*>(vertices), static_cast<UINT>(vertexBytes), stride,
              static_cast<const uint8_t*>(indices), static_cast<UINT>(indexBytes), indexFormat, 0);
}

void Device::unbindStream(bool indicesToo) {
  if (state_.stream) state_.stream->Release();
  state_.stream = nullptr;
  state_.streamStride = 0;
  if (indicesToo && state_.indices) {
    state_.indices->Release();
    state_.indices = nullptr;
    state_.baseVertexIndex = 0;
  }
}

// The draw is refused outside BeginScene/EndScene, and every vertex it reads is checked before any
// processing.
HRESULT Device::draw(D3DPRIMITIVETYPE type, UINT primitiveCount, const uint8_t* vertices, UINT vertexBytes,
                     UINT stride, const uint8_t* indices, UINT indexBytes, D3DFORMAT indexFormat, UINT base) {
  if (!inScene_) return D3DERR_INVALIDCALL;
  const uint64_t count = verticesFor(type, primitiveCount);
  // Zero primitives of a known type succeed and draw nothing; an unknown type or a count above
  // 0x7FFFFFFF fails.
  if (count == 0 && type >= D3DPT_POINTLIST && type <= D3DPT_TRIANGLEFAN) return D3D_OK;
  if (count == 0 || count > 0x7FFFFFFF) return D3DERR_INVALIDCALL;
  const VertexLayout layout = decodeVertexLayout(state_.vertexShader);
  if (!layout.valid || stride < static_cast<UINT>(layout.size)) return D3DERR_INVALIDCALL;
  // This counts the vertices whose whole layout fits in the data. With 100 bytes, a 24-byte layout
  // and stride 32, the result is (100 - 24) / 32 + 1 = 3: vertex 2 ends at byte 88, while vertex 3
  // would start at 96.
  const uint64_t available =
      vertexBytes >= static_cast<UINT>(layout.size) ? (vertexBytes - layout.size) / stride + 1 : 0;

  // The vertex numbers the draw reads, checked against the vertices that exist.
  const UINT indexSize = indexFormat == D3DFMT_INDEX32 ? 4 : 2;
  auto vertexNumber = [&](uint64_t i) -> uint64_t {
    return (indices ? readIndex(indices, static_cast<int>(indexSize), i) : i) + static_cast<uint64_t>(base);
  };
  uint64_t lo, hi;
  if (indices) {
    if (count * indexSize > indexBytes) return D3DERR_INVALIDCALL;
    lo = UINT64_MAX;
    hi = 0;
    // Every index is scanned, so only the vertex range [lo, hi] the indices touch gets
    // transformed.
    for (uint64_t i = 0; i < count; ++i) {
      const uint64_t n = vertexNumber(i);
      lo = std::min(lo, n);
      hi = std::max(hi, n);
    }
  } else {
    lo = base;
    hi = base + count - 1;
  }
  // Since lo <= hi, checking hi alone keeps every vertex read inside the data.
  if (hi >= available) return D3DERR_INVALIDCALL;
  if (options_.path == RasterPath::None) return D3D_OK;

  validate();
  if (options_.path == RasterPath::Optimised) {
    // recordDraw stores span_ together with the draw, so each recorded draw keeps the span
    // function chosen here for its state.
    span_ = selectSpanFunction(drawState_, renderTarget(), options_.simd);
  } else {
    span_ = genericSpan;
    drawState_.packedSpans = nullptr;
  }
  const DrawState& ds = drawState_;
  // Points, lines and unfilled triangles are drawn at once, after what was recorded.
  const bool filled = type >= D3DPT_TRIANGLELIST && ds.fillMode != D3DFILL_POINT && ds.fillMode != D3DFILL_WIREFRAME;
  // Flushing first lets recorded triangles reach the pixels before the points, lines or wireframe
  // drawn immediately below, which keeps call order.
  if (!filled) flushPending();
  // Setting -1 makes the first committed triangle call recordDraw, so this draw gets its own
  // PendingDraw carrying the current state.
  currentDraw_ = -1;
  // The vertex arrays are indexed relative to lo: indices 10 to 14 give used = 5 and slots 0 to 4.
  const UINT used = static_cast<UINT>(hi - lo + 1);
  if (screenVertices_.size() < used) screenVertices_.resize(used);
  if (layout.pretransformed) {
    pretransformedVertices(ds, layout, vertices, stride, static_cast<UINT>(lo), used, screenVertices_.data());
  } else {
    if (clipVertices_.size() < used) clipVertices_.resize(used);
    if (vertexDone_.size() < used) vertexDone_.resize(used);
    // Vertices [begin, end): transformed, lit and, inside the view volume, projected.
    auto vertexRange = [&](UINT begin, UINT end) {
      transformVertices(ds, layout, vertices, stride, static_cast<UINT>(lo) + begin, end - begin,
                        clipVertices_.data() + begin);
      for (UINT i = begin; i < end; ++i) {
        // Only vertices inside the view volume are projected here; the others keep just their clip
        // coordinates, for clipping during assembly or line drawing.
        vertexDone_[i] = insideViewVolume(clipVertices_[i]);
        if (vertexDone_[i]) projectVertex(ds, clipVertices_[i], &screenVertices_[i]);
      }
    };
    // Many vertices are shared out among the threads; each is computed on its own, so the
    // share changes no value.
    const int threads = used >= kParallelVertexThreshold ? pool_->size() : 1;
    if (threads == 1) {
      vertexRange(0, used);
    } else {
      pool_->run([&](int thread) {
        // The 64-bit product keeps used * t from overflowing. For 1000 vertices on 4 threads, the
        // bounds are 0, 250, 500, 750 and 1000.
        const auto share = [&](int t) { return static_cast<UINT>(static_cast<uint64_t>(used) * t / threads); };
        vertexRange(share(thread), share(thread + 1));
      });
    }
  }

  const RenderTarget target = renderTarget();
  const bool pretransformed = layout.pretransformed;
  auto local = [&](uint64_t i) { return static_cast<UINT>(vertexNumber(i) - lo); };

  switch (type) {
    case D3DPT_POINTLIST:
      for (uint64_t i = 0; i < count; ++i) {
        const UINT a = local(i);
        // A point whose vertex lies outside the view volume is skipped whole, not clipped.
        if (pretransformed || vertexDone_[a]) rasterPoint(ds, target, screenVertices_[a]);
      }
      return D3D_OK;
    case D3DPT_LINELIST:
    case D3DPT_LINESTRIP: {
      // A list steps by two and a strip by one: a strip of 4 vertices draws 0-1, 1-2 and 2-3.
      const uint64_t step = type == D3DPT_LINELIST ? 2 : 1;
      for (uint64_t i = 0; i + 1 < count; i += step) {
        const UINT a = local(i), b = local(i + 1);
        if (pretransformed || (vertexDone_[a] && vertexDone_[b])) {
          rasterLine(ds, target, screenVertices_[a], screenVertices_[b], ds.lastPixel);
          continue;
        }
        ClipVertex ca = clipVertices_[a], cb = clipVertices_[b];
        // A false result means nothing of the segment lies in the view volume; otherwise ca and cb
        // now hold the clipped ends, which are then projected.
        if (!clipSegment(ds, ca, cb)) continue;
        ScreenVertex sa, sb;
        projectVertex(ds, ca, &sa);
        projectVertex(ds, cb, &sb);
        rasterLine(ds, target, sa, sb, ds.lastPixel);
      }
      return D3D_OK;
    }
    default: break;
  }

  const TriangleAssembly assembly{ds,
                                  target,
                                  type,
                                  indices,
                                  static_cast<int>(indexSize),
                                  base,
                                  lo,
                                  pretransformed,
                                  pretransformed ? nullptr : clipVertices_.data(),
                                  screenVertices_.data(),
                                  vertexDone_.data(),
                                  0};
  const uint64_t triangles = TriangleAssembly::triangleCount(type, count);
  // Unfilled triangles are drawn at once (the flush above already ran). Filled ones are recorded:
  // large draws on all pool threads, small ones on this thread, with each copy of the assembly
  // getting its draw index there.
  if (!filled)
    assembly.drawUnfilled(0, triangles);
  else if (pool_->size() > 1 && triangles >= kParallelTriangleThreshold)
    assembleOnThreads(assembly, triangles);
  else
    assembleOnThisThread(assembly, triangles);
  // If culling and clipping committed no triangle since the last recordDraw, that PendingDraw and
  // its texture references are removed again.
  if (filled) dropUnusedDraw();
  return D3D_OK;
}

}  // namespace d3d8sw

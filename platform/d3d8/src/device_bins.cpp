// Recorded draws and their flush: triangles wait with the state of their draw until
// something needs the pixels or changes what the draws read (EndScene, Present, Clear,
// a texture lock, points and lines, a full record). Then they are sorted into 64 x 64
// tiles and the threads take tiles from a counter, each tile's triangles in primitive
// order: every pixel belongs to one tile, so results do not depend on the thread count,
// and a frame costs one join instead of one per draw.
#include <algorithm>
#include <atomic>

#include "device.h"

namespace d3d8sw {

void Device::recordDraw() {
  pendingDraws_.push_back(PendingDraw{drawState_, span_});
  currentDraw_ = static_cast<int>(pendingDraws_.size()) - 1;
  // The draws read the textures at the flush: they must live until then.
  for (int s = 0; s < drawState_.stageCount; ++s) {
    Texture* texture = const_cast<Texture*>(drawState_.stages[s].texture);
    if (!texture) continue;
    texture->AddRef();
    pendingTextures_.push_back(texture);
  }
}

void Device::flushPending() {
  if (!triangles_.empty()) {
    const RenderTarget target = renderTarget();
    if (options_.path == RasterPath::Reference) {
      for (const Triangle& t : triangles_) referenceRasterTriangle(pendingDraws_[t.draw].state, target, t);
    } else {
      const int tilesX = (width_ + kTileSize - 1) / kTileSize, tilesY = (height_ + kTileSize - 1) / kTileSize;
      const int tileCount = tilesX * tilesY;
      if (tileTriangles_.size() < static_cast<size_t>(tileCount)) tileTriangles_.resize(tileCount);
      for (auto& list : tileTriangles_) list.clear();
      for (size_t i = 0; i < triangles_.size(); ++i) {
        const Triangle& t = triangles_[i];
        for (int ty = t.minY / kTileSize; ty <= t.maxY / kTileSize; ++ty)
          for (int tx = t.minX / kTileSize; tx <= t.maxX / kTileSize; ++tx)
            tileTriangles_[static_cast<size_t>(ty) * tilesX + tx].push_back(static_cast<uint32_t>(i));
      }
      const int threads = pendingPixels_ >= kParallelPixelThreshold ? pool_->size() : 1;
      for (auto& s : scratch_)
        if (s.size() < scratchFloatsPerPixel * static_cast<size_t>(width_))
          s.assign(scratchFloatsPerPixel * width_, 0.0f);
      std::atomic<int> next{0};
      auto work = [&](int thread) {
        float* scratch = scratch_[thread].data();
        for (;;) {
          const int tile = next.fetch_add(1, std::memory_order_relaxed);
          if (tile >= tileCount) return;
          const int x0 = (tile % tilesX) * kTileSize, y0 = (tile / tilesX) * kTileSize;
          const int x1 = std::min(x0 + kTileSize, width_) - 1, y1 = std::min(y0 + kTileSize, height_) - 1;
          for (uint32_t i : tileTriangles_[tile]) {
            const Triangle& t = triangles_[i];
            const PendingDraw& draw = pendingDraws_[t.draw];
            rasterTriangleInRect(draw.state, target, t, x0, y0, x1, y1, draw.span, scratch);
          }
        }
      };
      if (threads == 1)
        work(0);
      else
        pool_->run(work);
    }
  }
  triangles_.clear();
  triangleValuesUsed_ = 0;
  pendingDraws_.clear();
  for (Texture* texture : pendingTextures_) texture->Release();
  pendingTextures_.clear();
  currentDraw_ = -1;
  pendingPixels_ = 0;
}

}  // namespace d3d8sw

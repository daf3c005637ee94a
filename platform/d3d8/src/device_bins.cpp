// Recorded draws and their flush: triangles and clears wait, triangles with the state of
// their draw, until something needs the pixels or changes what the draws read (EndScene,
// Present, a texture lock, points and lines, a full store). Large draws are set up and
// binned into 64 x 64 tiles by all threads, each into its own store, in rounds of
// consecutive triangles. At the flush the threads take tiles from a counter and draw each
// tile's triangles range by range in primitive order: every pixel belongs to one tile, so
// results do not depend on the thread count, and a frame costs one join instead of one per
// draw.
#include <algorithm>
#include <array>
#include <atomic>

#include "device.h"

namespace d3d8sw {

void Device::recordDraw() {
  size_t textures = 0;
  // The draws read the textures at the flush: they must live until then.
  for (int s = 0; s < drawState_.stageCount; ++s) {
    Texture* texture = const_cast<Texture*>(drawState_.stages[s].texture);
    if (!texture) continue;
    texture->AddRef();
    pendingTextures_.push_back(texture);
    ++textures;
  }
  pendingDraws_.push_back(PendingDraw{drawState_, span_, textures});
  currentDraw_ = static_cast<int>(pendingDraws_.size()) - 1;
  trianglesOfDraw_ = 0;
}

void Device::dropUnusedDraw() {
  if (currentDraw_ < 0 || trianglesOfDraw_ > 0) return;
  for (size_t i = 0; i < pendingDraws_.back().textureCount; ++i) {
    pendingTextures_.back()->Release();
    pendingTextures_.pop_back();
  }
  pendingDraws_.pop_back();
  currentDraw_ = -1;
}

void Device::commitTriangles(int store, size_t mark) {
  const TriangleStore& from = stores_[store];
  if (from.count == mark) return;
  addRange(TriangleRange{from.triangles.get() + mark, from.triangles.get() + from.count, store});
  trianglesOfDraw_ += from.count - mark;
}

void Device::addRange(const TriangleRange& range) {
  if (!ranges_.empty() && ranges_.back().store == range.store && ranges_.back().end == range.begin)
    ranges_.back().end = range.end;
  else
    ranges_.push_back(range);
}

void Device::resetStores() {
  const int tilesX = (width_ + kTileSize - 1) / kTileSize, tilesY = (height_ + kTileSize - 1) / kTileSize;
  for (TriangleStore& store : stores_) store.clear(tilesX * tilesY, tilesX);
}

void Device::recordClear(const PendingClear& clear) {
  if (clearCount_ == kMaxPendingClears) flushPending();
  Triangle& record = clearRecords_[clearCount_];
  record.minX = clear.x0;
  record.minY = clear.y0;
  record.maxX = clear.x1;
  record.maxY = clear.y1;
  record.draw = kClearRecord;
  pendingClears_[clearCount_++] = clear;
  addRange(TriangleRange{&record, &record + 1, -1});
  pendingPixels_ += static_cast<long>(clear.x1 - clear.x0 + 1) * (clear.y1 - clear.y0 + 1);
}

void Device::clearInRect(const PendingClear& clear, int x0, int y0, int x1, int y1) {
  x0 = std::max(x0, clear.x0);
  y0 = std::max(y0, clear.y0);
  x1 = std::min(x1, clear.x1);
  y1 = std::min(y1, clear.y1);
  for (int y = y0; y <= y1; ++y) {
    const size_t row = static_cast<size_t>(y) * width_;
    if (clear.flags & D3DCLEAR_TARGET) std::fill_n(backBuffer_.data() + row + x0, x1 - x0 + 1, clear.color);
    if (clear.flags & D3DCLEAR_ZBUFFER) std::fill_n(depthBuffer_.data() + row + x0, x1 - x0 + 1, clear.depth);
    if (clear.flags & D3DCLEAR_STENCIL) std::fill_n(stencilBuffer_.data() + row + x0, x1 - x0 + 1, clear.stencil);
  }
}

void Device::assembleOnThisThread(const TriangleAssembly& assembly, uint64_t triangles) {
  TriangleStore& store = stores_[0];
  TriangleAssembly part = assembly;
  for (uint64_t next = 0; next < triangles;) {
    if (currentDraw_ < 0) recordDraw();
    part.draw = static_cast<uint32_t>(currentDraw_);
    const size_t mark = store.count;
    long pixels = 0;
    next = part.assemble(next, triangles, store, &pixels);
    commitTriangles(0, mark);
    pendingPixels_ += pixels;
    if (next < triangles) flushPending();
  }
}

void Device::assembleOnThreads(const TriangleAssembly& assembly, uint64_t triangles) {
  const int threads = pool_->size();
  const size_t valueCount = static_cast<size_t>(triangleValueCount(assembly.state));
  // A round hands each thread as many consecutive triangles as every store has room for
  // unclipped; a thread whose store fills first (clipping makes more triangles) ends the
  // round there: what the later threads set up is dropped and set up again after a flush.
  constexpr size_t kSmallestShare = 256;
  std::array<uint64_t, kMaxThreads> shareEnd, reached;
  std::array<size_t, kMaxThreads> marks, valueMarks;
  std::array<long, kMaxThreads> pixels;
  TriangleAssembly part = assembly;
  for (uint64_t next = 0; next < triangles;) {
    size_t room = SIZE_MAX;
    for (const TriangleStore& store : stores_) room = std::min(room, store.roomForUnclipped(valueCount));
    if (room < kSmallestShare && !ranges_.empty()) {  // empty stores always have room
      flushPending();
      continue;
    }
    if (currentDraw_ < 0) recordDraw();
    part.draw = static_cast<uint32_t>(currentDraw_);
    const uint64_t round = std::min<uint64_t>(triangles - next, room * threads);
    for (int t = 0; t < threads; ++t) {
      shareEnd[t] = next + round * (t + 1) / threads;
      marks[t] = stores_[t].count;
      valueMarks[t] = stores_[t].valuesUsed;
      pixels[t] = 0;
    }
    pool_->run([&](int t) {
      const uint64_t begin = next + round * t / threads;
      reached[t] = part.assemble(begin, shareEnd[t], stores_[t], &pixels[t]);
    });
    int t = 0;
    for (; t < threads; ++t) {
      commitTriangles(t, marks[t]);
      pendingPixels_ += pixels[t];
      if (reached[t] < shareEnd[t]) break;
    }
    if (t == threads) {
      next += round;
      continue;
    }
    next = reached[t];
    for (int later = t + 1; later < threads; ++later) stores_[later].truncate(marks[later], valueMarks[later]);
    flushPending();
  }
}

void Device::flushPending() {
  if (!ranges_.empty()) {
    const RenderTarget target = renderTarget();
    if (options_.path == RasterPath::Reference) {
      for (const TriangleRange& range : ranges_)
        for (const Triangle* t = range.begin; t != range.end; ++t) {
          if (t->draw == kClearRecord)
            clearInRect(pendingClears_[t - clearRecords_.get()], 0, 0, width_ - 1, height_ - 1);
          else
            referenceRasterTriangle(pendingDraws_[t->draw].state, target, *t);
        }
    } else {
      const int tilesX = (width_ + kTileSize - 1) / kTileSize, tilesY = (height_ + kTileSize - 1) / kTileSize;
      const int tileCount = tilesX * tilesY;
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
          // Each store's list for the tile holds its ranges' triangles in order: a range
          // takes the entries below its end.
          std::array<size_t, kMaxThreads> taken{};
          for (const TriangleRange& range : ranges_) {
            if (range.store < 0) {
              for (const Triangle* clear = range.begin; clear != range.end; ++clear)
                if (clear->minX <= x1 && clear->maxX >= x0 && clear->minY <= y1 && clear->maxY >= y0)
                  clearInRect(pendingClears_[clear - clearRecords_.get()], x0, y0, x1, y1);
              continue;
            }
            const std::vector<const Triangle*>& list = stores_[range.store].tiles[tile];
            for (size_t& i = taken[range.store]; i < list.size() && list[i] < range.end; ++i) {
              const PendingDraw& draw = pendingDraws_[list[i]->draw];
              rasterTriangleInRect(draw.state, target, *list[i], x0, y0, x1, y1, draw.span, scratch);
            }
          }
        }
      };
      if (threads == 1)
        work(0);
      else
        pool_->run(work);
    }
  }
  ranges_.clear();
  clearCount_ = 0;
  resetStores();
  pendingDraws_.clear();
  for (Texture* texture : pendingTextures_) texture->Release();
  pendingTextures_.clear();
  currentDraw_ = -1;
  trianglesOfDraw_ = 0;
  pendingPixels_ = 0;
}

}  // namespace d3d8sw

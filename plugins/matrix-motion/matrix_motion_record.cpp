// The matrix motion's saved record: the key count, one untagged 68-byte block per key,
// and the two flags.
#include <algorithm>
#include <vector>

#include "hux_dx8_matrix_motion.h"
#include "sdk/record.h"
#include "sdk/report.h"

namespace {

// Block tags for the count and the two flags; SaveChannel and LoadChannel share these constants,
// so the written and looked-up tags always match.
constexpr const char* countTag = "MMKC";
constexpr const char* interpolateTag = "MMIK";
constexpr const char* invertTag = "MMIQ";
// Keys are records of 32-bit fields.
static_assert(sizeof(SMatrixKey2) == 68);

}  // namespace

// Writes the base channel, then the count, then keyCount untagged key blocks, then the two flags.
// LoadChannel reads in this same order because the key blocks carry no tag to find them by. The
// first failed write stops the save.
bool Hux_DX8_MatrixMotion::SaveChannel(ZylFileSaver& saver) {
  if (!Zyl_Channel::SaveChannel(saver)) return false;
  if (!SaveValue(saver, countTag, keyCount)) return false;
  for (uint32_t k = 0; k < keyCount; ++k) {
    if (!SaveUntaggedValue(saver, keys[k])) return false;
  }
  return SaveFlag(saver, interpolateTag, interpolate) && SaveFlag(saver, invertTag, invertRotation);
}

// Keys are read into a local vector and swapped in only after every block has arrived. A damaged
// key block therefore fails the load and leaves the previous keys and count in place. A missing
// count block also keeps the current keys.
bool Hux_DX8_MatrixMotion::LoadChannel(ZylFileLoader& loader, Zyl_ChannelGroup* group) {
  if (!Zyl_Channel::LoadChannel(loader, group)) return false;
  uint32_t count = 0;
  const BlockRead countRead = LoadValue(loader, countTag, count);
  if (!Usable(countRead)) return false;
  if (countRead == BlockRead::read) {
    // Grown key by key: the count is the file's claim, the blocks are the evidence.
    std::vector<SMatrixKey2> loaded;
    // The reservation is capped at 4096 so a large claimed count reserves nothing before blocks
    // prove it. Past the cap, the vector grows as keys arrive.
    loaded.reserve(std::min<uint32_t>(count, 4096));
    for (uint32_t k = 0; k < count; ++k) {
      SMatrixKey2 key;
      if (LoadUntaggedValue(loader, key) != BlockRead::read) {
        ReportError(engineInterface, "Hux_DX8_MatrixMotion::LoadChannel: Key block missing or damaged",
                    static_cast<int>(k));
        return false;
      }
      loaded.push_back(key);
    }
    std::unique_ptr<SMatrixKey2[]> replaced;
    // A count of 0 leaves replaced empty, so keys becomes null and keyCount becomes 0.
    if (count > 0) {
      replaced.reset(new (std::nothrow) SMatrixKey2[count]);
      if (!replaced) {
        ReportError(engineInterface, "Hux_DX8_MatrixMotion::LoadChannel: Out of memory for the keys");
        return false;
      }
      std::copy(loaded.begin(), loaded.end(), replaced.get());
    }
    keys = std::move(replaced);
    keyCount = count;
  }
  // Runs whether or not keys were read, and before the flags load. The loaded invert flag is
  // pushed to the interpolator afterwards.
  RebuildInterpolator();
  // A missing flag block keeps the flag's current value; only an unusable block fails the load.
  if (!Usable(LoadFlag(loader, interpolateTag, interpolate))) return false;
  if (!Usable(LoadFlag(loader, invertTag, invertRotation))) return false;
  keyInterpolator->SetInvertRotation(invertRotation);
  return true;
}

// The matrix motion channel: keys, the time source, the key search and sampling.
#include <algorithm>
#include <cmath>
#include <new>

#include "hux_dx8_matrix_motion.h"
#include "hux_timer_channel.h"
#include "runtime/engine_interface.h"
#include "sdk/link_table.h"
#include "sdk/type_guids.h"
#include "sdk/value_child.h"
#include "sdk/typed_channel.h"

namespace {

constexpr LinkDeclaration linkTable[] = {
    {"Time Value", "Value", floatValueGuid, 0, 0, 1},
};

// Keys of up to this many are found by a scan, more by bisection.
constexpr uint32_t scanLimit = 5;

}  // namespace

// The timer is looked up once here; without an engine it stays null, and time falls back to 0.
Hux_DX8_MatrixMotion::Hux_DX8_MatrixMotion() {
  SetChannelName("DX8 MatrixMotion");
  DeclareLinks(*this, linkTable);
  keyInterpolator = std::make_unique<MatrixKeyInterpolator>();
  if (engineInterface != nullptr) {
    timerChannel = engineInterface->GetUniqueChannel(timerGuid, "Unique Timers");
  }
}

Hux_DX8_MatrixMotion::~Hux_DX8_MatrixMotion() = default;

void Hux_DX8_MatrixMotion::DoDependencyInit(Zyl_List* dependencies) {
  AddChannelGuidDepend(matrixValueGuid, dependencies);
}

void Hux_DX8_MatrixMotion::RebuildInterpolator() {
  keyInterpolator->SetKeys(keys.get(), keyCount);
  keyInterpolator->SetInvertRotation(invertRotation);
}

// The keys are copied, so the caller keeps its array. On any failure there are no keys, while
// interpolate and invertRotation keep their old values.
void Hux_DX8_MatrixMotion::SetMatrixFrames(SMatrixKey2* newKeys, unsigned long count, bool interpolateKeys,
                                           bool invert) {
  keys.reset();
  keyCount = 0;
  // keyCount is 32-bit, so larger counts are refused rather than truncated.
  if (count == 0 || newKeys == nullptr || count > UINT32_MAX) {
    keyInterpolator->SetKeys(nullptr, 0);
    return;
  }
  keys.reset(new (std::nothrow) SMatrixKey2[count]);
  if (!keys) {
    keyInterpolator->SetKeys(nullptr, 0);
    return;
  }
  std::copy(newKeys, newKeys + count, keys.get());
  keyCount = static_cast<uint32_t>(count);
  interpolate = interpolateKeys;
  invertRotation = invert;
  RebuildInterpolator();
}

float Hux_DX8_MatrixMotion::CurrentTime() {
  // A linked time child takes precedence over the shared timer.
  if (Zyl_Channel* child = GetChild(timeLink)) return ReadFloatChild(child, 0.0f);
  if (auto* timers = AsChannelOfType<Hux_TimerChannel>(timerChannel, timerGuid)) {
    return timers->GetTime(0);
  }
  return 0.0f;
}

D3DXMATRIX Hux_DX8_MatrixMotion::GetMatrix() {
  const float time = CurrentTime();
  if (keyCount == 0) {
    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    return identity;
  }
  float fraction = 0.0f;
  int earlier = 0;
  int later = 0;
  CalculateMatrixNr(fraction, earlier, later, time);
  // Without interpolation the nearer key wins. Example: fraction 0.6 picks `later`; 0.5 picks
  // `earlier`.
  if (!interpolate) return keys[fraction > 0.5f ? later : earlier].matrix;
  return keyInterpolator->Interpolate(fraction, earlier, later);
}

void Hux_DX8_MatrixMotion::CalculateMatrixNr(float& fraction, int& earlier, int& later, float time) {
  fraction = 0.0f;
  earlier = 0;
  later = 0;
  if (keyCount <= 1) return;
  // Seconds become ticks. Example: 1 s gives 192 ticks, and with a last key at 100 ticks, fmod
  // wraps that to 92.
  float ticks = time * 0.04f * 4800.0f;
  const float length = static_cast<float>(keys[keyCount - 1].time);
  // A zero length would divide by zero; a time that is no number stands at the start.
  if (length > 0.0f) ticks = std::fmod(ticks, length);
  if (!std::isfinite(ticks)) ticks = 0.0f;
  const auto after = [&](uint32_t k) { return static_cast<float>(keys[k].time) > ticks; };
  if (keyCount > scanLimit) {
    uint32_t lo = 0;
    uint32_t hi = keyCount - 1;
    // Keeps lo..hi bracketing the first key later than ticks, narrowing until they are adjacent.
    while (hi - lo >= 2) {
      const uint32_t mid = lo + (hi - lo) / 2;
      if (after(mid)) {
        hi = mid;
      } else {
        lo = mid;
      }
    }
    later = static_cast<int>(after(lo) ? lo : hi);
  } else {
    // Finds the first key whose time is later than ticks.
    for (uint32_t k = 0; k < keyCount; ++k) {
      if (after(k)) {
        later = static_cast<int>(k);
        break;
      }
    }
  }
  earlier = later > 0 ? later - 1 : 0;
  const float d = static_cast<float>(keys[later].time) - static_cast<float>(keys[earlier].time);
  // Example: keys at 0, 50 and 100 with ticks 75 give later 2, earlier 1 and fraction (75 - 50) /
  // 50 = 0.5. Keys with equal times give fraction 0.
  fraction = d > 0.0f ? (ticks - static_cast<float>(keys[earlier].time)) / d : 0.0f;
}

// The blend scale: a float value starting at 1, saved with its group.
#include "hux_blend_scale.h"

#include "sdk/record.h"

namespace {
// Keeps a float value, 1 at construction, with its old copy set alike. Saves and loads it under
// its own tag after the base channel's data, in the same order.
constexpr const char* scaleTag = "BSVA";
}  // namespace

Hux_BlendScale::Hux_BlendScale() {
  SetChannelName("Blend Scale");
  floatValue = oldFloatValue = 1.0f;
}

Hux_BlendScale::~Hux_BlendScale() = default;

bool Hux_BlendScale::SaveChannel(ZylFileSaver& saver) {
  if (!Zyl_Channel::SaveChannel(saver)) return false;
  return SaveValue(saver, scaleTag, floatValue);
}

bool Hux_BlendScale::LoadChannel(ZylFileLoader& loader, Zyl_ChannelGroup* group) {
  if (!Zyl_Channel::LoadChannel(loader, group)) return false;
  float loaded = floatValue;
  // A failed or unusable read returns false before assigning, so both fields keep their previous
  // values.
  if (!Usable(LoadValue(loader, scaleTag, loaded))) return false;
  floatValue = oldFloatValue = loaded;
  return true;
}

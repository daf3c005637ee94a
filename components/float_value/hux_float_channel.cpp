// The float value base and the constant float.
#include "hux_float_channel.h"

#include "sdk/record.h"

namespace {
// Record tag for a constant's one float, which is written after the common channel record.
constexpr const char* constantFloatTag = "FLVA";
}  // namespace

Hux_FloatChannel::Hux_FloatChannel() = default;
Hux_FloatChannel::~Hux_FloatChannel() = default;

float Hux_FloatChannel::GetFloat() { return floatValue; }
float Hux_FloatChannel::GetOldFloat() { return oldFloatValue; }

// The current value moves into oldFloatValue first, so GetOldFloat gives the value before the last
// call; e.g. SetFloat(2) then SetFloat(5) leaves old 2 and current 5.
void Hux_FloatChannel::SetFloat(float value) {
  oldFloatValue = floatValue;
  floatValue = value;
}

float Hux_FloatChannel::GetDefaultFloat() { return defaultFloat; }
void Hux_FloatChannel::SetDefaultFloat(float value) { defaultFloat = value; }
bool Hux_FloatChannel::GetDefaultFloatSetting() { return useDefaultFloat; }
void Hux_FloatChannel::SetDefaultFloatSetting(bool use) { useDefaultFloat = use; }

// If the common channel record fails, the float is not written; a saved constant is the base
// record followed by the FLVA value.
bool Hux_FloatConstant::SaveChannel(ZylFileSaver& saver) {
  if (!Zyl_Channel::SaveChannel(saver)) return false;
  return SaveValue(saver, constantFloatTag, floatValue);
}

bool Hux_FloatConstant::LoadChannel(ZylFileLoader& loader, Zyl_ChannelGroup* group) {
  if (!Zyl_Channel::LoadChannel(loader, group)) return false;
  // The value is loaded into a local, so floatValue is left unchanged when the loaded value cannot
  // be used.
  float loaded = floatValue;
  if (!Usable(LoadValue(loader, constantFloatTag, loaded))) return false;
  // Both values are set, so after a load GetOldFloat matches GetFloat.
  floatValue = oldFloatValue = loaded;
  return true;
}

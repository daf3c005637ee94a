// The user input channel's saved record: info type, info value, true and false value, and the
// always capture flag, after the plain channel record.
#include "hux_dx8_user_input.h"
#include "sdk/record.h"

namespace {
constexpr const char* infoTypeTag = "DIIT";
constexpr const char* infoValueTag = "DIIV";
constexpr const char* trueValueTag = "DITV";
constexpr const char* falseValueTag = "DIFV";
constexpr const char* alwaysCaptureTag = "DIAC";
}  // namespace

bool Hux_DX8_UserInput::SaveChannel(ZylFileSaver& saver) {
  if (!Zyl_Channel::SaveChannel(saver)) return false;
  return SaveValue(saver, infoTypeTag, infoType) && SaveValue(saver, infoValueTag, infoValue) &&
         SaveValue(saver, trueValueTag, trueValue) && SaveValue(saver, falseValueTag, falseValue) &&
         SaveFlag(saver, alwaysCaptureTag, alwaysCapture);
}

bool Hux_DX8_UserInput::LoadChannel(ZylFileLoader& loader, Zyl_ChannelGroup* group) {
  if (!Zyl_Channel::LoadChannel(loader, group)) return false;
  // A missing block keeps the member; a block of the wrong size fails the load.
  return Usable(LoadValue(loader, infoTypeTag, infoType)) &&
         Usable(LoadValue(loader, infoValueTag, infoValue)) &&
         Usable(LoadValue(loader, trueValueTag, trueValue)) &&
         Usable(LoadValue(loader, falseValueTag, falseValue)) &&
         Usable(LoadFlag(loader, alwaysCaptureTag, alwaysCapture));
}

// The checked graphics device accessor.
#include "sdk/graphics_device.h"

#include "hux_dx8_direct_graphics_channel.h"
#include "sdk/report.h"
#include "sdk/type_guids.h"
#include "sdk/typed_channel.h"

// Only the channel's own type GUID is compared, not its base GUID, so a channel of a type that
// merely derives from the device type also gives null.
Hux_DX8_DirectGraphicsChannel* AsGraphicsDevice(Zyl_Channel* channel) {
  return AsChannelOfType<Hux_DX8_DirectGraphicsChannel>(channel, directGraphicsGuid);
}

Hux_DX8_DirectGraphicsChannel* FetchGraphicsDevice(EngineInterface* engine) {
  if (engine == nullptr) return nullptr;
  Zyl_Channel* unique = engine->GetUniqueChannel(directGraphicsGuid, nullptr);
  Hux_DX8_DirectGraphicsChannel* device = AsGraphicsDevice(unique);
  // A missing channel stays silent. Only a channel found under the device GUID whose type record
  // names another type is reported, with its channel name.
  if (unique != nullptr && device == nullptr) {
    ReportError(engine, "The graphics device channel is of another type:", unique->GetChannelName());
  }
  return device;
}

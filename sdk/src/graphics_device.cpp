// The checked graphics device accessor.
#include "sdk/graphics_device.h"

#include "hux_dx8_direct_graphics_channel.h"
#include "sdk/report.h"
#include "sdk/type_guids.h"

Hux_DX8_DirectGraphicsChannel* AsGraphicsDevice(Zyl_Channel* channel) {
  if (channel == nullptr || !IsEqualGuid(channel->CachedChannelType().guid, directGraphicsGuid)) {
    return nullptr;
  }
  return static_cast<Hux_DX8_DirectGraphicsChannel*>(channel);
}

Hux_DX8_DirectGraphicsChannel* FetchGraphicsDevice(EngineInterface* engine) {
  if (engine == nullptr) return nullptr;
  Zyl_Channel* unique = engine->GetUniqueChannel(directGraphicsGuid, nullptr);
  Hux_DX8_DirectGraphicsChannel* device = AsGraphicsDevice(unique);
  if (unique != nullptr && device == nullptr) {
    ReportError(engine, "The graphics device channel is of another type:", unique->GetChannelName());
  }
  return device;
}

// 6A2E4C96-0D3F-4B17-9F60-8A9B0C1D2E54.dll: the graphics device channel.
#include "sdk/type_guids.h"
#include "hux_dx8_direct_graphics_channel.h"
#include "sdk/plugin_exports.h"

// Registers the channel type named "DX8 DirectGraphicsChannel", passing directGraphicsGuid in both
// guid positions, and exports Hux_DX8_DirectGraphicsChannel as its class.
KELVANE_CHANNEL_PLUGIN_EXPORTS(MakeChannelType("DX8 DirectGraphicsChannel", directGraphicsGuid,
                                               directGraphicsGuid, 1),
                               Hux_DX8_DirectGraphicsChannel)

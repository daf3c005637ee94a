// AF7391EB-8296-406C-A4B5-D3F4051627A9.dll: the light channel.
#include "hux_dx8_light_instance_channel.h"
#include "sdk/plugin_exports.h"
#include "sdk/type_guids.h"

// Hands the plugin export macro a type made by MakeChannelType from "DX8 Light" and lightGuid,
// plus the light class.
KELVANE_CHANNEL_PLUGIN_EXPORTS(MakeChannelType("DX8 Light", lightGuid, lightGuid),
                               Hux_DX8_LightInstanceChannel)

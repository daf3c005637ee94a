// 18517FD9-6074-4E4A-8293-B1D8495061C7.dll: the light manager.
#include "hux_dx8_light_manager.h"
#include "sdk/plugin_exports.h"
#include "sdk/type_guids.h"

// Exports the light manager under its name, with lightManagerGuid given as both GUIDs.
KELVANE_CHANNEL_PLUGIN_EXPORTS(MakeChannelType("DX8 Light Manager", lightManagerGuid, lightManagerGuid),
                               Hux_DX8_LightManager)

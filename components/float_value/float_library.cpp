// E5FB1973-0A1E-48E4-AC3D-5B7283940561.dll: the float value library.
#include "sdk/type_guids.h"
#include "hux_float_channel.h"
#include "sdk/plugin_exports.h"

// Exports Hux_FloatConstant as the "Value" channel type, with floatValueGuid given as both of its
// type GUIDs.
KELVANE_CHANNEL_PLUGIN_EXPORTS(MakeChannelType("Value", floatValueGuid, floatValueGuid),
                               Hux_FloatConstant)

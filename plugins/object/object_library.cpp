// 5084A2FC-93A7-417D-B5C6-E405162738BA.dll: the 3D object channel.
#include "hux_dx8_object_channel.h"
#include "sdk/plugin_exports.h"
#include "sdk/type_guids.h"

// Registers Hux_DX8_ObjectChannel as "DX8 3D Object", passing objectGuid for both type arguments.
KELVANE_CHANNEL_PLUGIN_EXPORTS(MakeChannelType("DX8 3D Object", objectGuid, objectGuid),
                               Hux_DX8_ObjectChannel)

// 3C9E1F52-7A40-4D6B-9E21-0B5F8C7D4E10.dll: the primitive channel.
#include "hux_dx8_primitive.h"
#include "sdk/plugin_exports.h"

// Registers Hux_DX8_Primitive with its own guid and with objectDataGuid, the guid of its base
// class.
KELVANE_CHANNEL_PLUGIN_EXPORTS(MakeChannelType("DX8 Primitive", primitiveGuid, objectDataGuid),
                               Hux_DX8_Primitive)

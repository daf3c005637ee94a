// 7D517FC9-6074-4E4A-8293-B1D2E3F40587.dll: the motion channel.
#include "hux_dx8_motion_channel.h"
#include "sdk/plugin_exports.h"
#include "sdk/type_guids.h"

// Exports the "DX8 Motion" channel type, whose value base is the matrix type, built as
// Hux_DX8_MotionChannel.
KELVANE_CHANNEL_PLUGIN_EXPORTS(MakeChannelType("DX8 Motion", motionGuid, matrixValueGuid),
                               Hux_DX8_MotionChannel)

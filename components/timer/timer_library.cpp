// 297391FB-8296-406C-A4B5-D3FA617283E9.dll: the timer component.
#include "hux_timer_channel.h"
#include "sdk/plugin_exports.h"
#include "sdk/type_guids.h"

// Exports the "Timer" type under timerGuid, built as Hux_TimerChannel.
KELVANE_CHANNEL_PLUGIN_EXPORTS(MakeChannelType("Timer", timerGuid, timerGuid), Hux_TimerChannel)

// 9B3F5DA7-4E52-4C28-A071-9B0C1D2E3F65.dll: the text output channel.
#include "hux_dx8_text_out_channel.h"
#include "sdk/plugin_exports.h"
#include "sdk/type_guids.h"

// Registers the "DX8 Textout" type, textOutGuid twice, made as Hux_DX8_TextOutChannel.
KELVANE_CHANNEL_PLUGIN_EXPORTS(MakeChannelType("DX8 Textout", textOutGuid, textOutGuid),
                               Hux_DX8_TextOutChannel)

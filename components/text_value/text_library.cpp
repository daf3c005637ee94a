// C96280EA-7185-4F5B-93A4-C2E9506172D8.dll: the text value.
#include "hux_text_channel.h"
#include "sdk/plugin_exports.h"
#include "sdk/type_guids.h"

// Exports the "Text" type under textValueGuid, built as Hux_TextChannel.
KELVANE_CHANNEL_PLUGIN_EXPORTS(MakeChannelType("Text", textValueGuid, textValueGuid),
                               Hux_TextChannel)

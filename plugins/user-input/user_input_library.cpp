// B195B30D-A4B8-428E-86D7-F5162738490B.dll: the user input channel.
#include "hux_dx8_user_input.h"
#include "sdk/plugin_exports.h"
#include "sdk/type_guids.h"

// Registers "DX8 UserInput" under userInputGuid with floatValueGuid, made as Hux_DX8_UserInput.
KELVANE_CHANNEL_PLUGIN_EXPORTS(MakeChannelType("DX8 UserInput", userInputGuid, floatValueGuid),
                               Hux_DX8_UserInput)

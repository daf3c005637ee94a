// 073F5DB7-4E52-4C28-A071-9FB6273849A5.dll: the update gate component.
#include "hux_update_gate.h"
#include "sdk/plugin_exports.h"
#include "sdk/type_guids.h"

// Exports Hux_UpdateGate as the Update Gate channel type, with updateGateGuid in both identifier
// places.
KELVANE_CHANNEL_PLUGIN_EXPORTS(MakeChannelType("Update Gate", updateGateGuid, updateGateGuid),
                               Hux_UpdateGate)

// DA84A20C-93A7-417D-B5C6-E40B728394FA.dll: the input device component.
#include "hux_input_device.h"
#include "sdk/plugin_exports.h"
#include "sdk/type_guids.h"

// Exports the input device as the "DX8 InputDevice" type, with inputDeviceGuid given as both
// GUIDs.
KELVANE_CHANNEL_PLUGIN_EXPORTS(MakeChannelType("DX8 InputDevice", inputDeviceGuid, inputDeviceGuid),
                               Hux_InputDevice)

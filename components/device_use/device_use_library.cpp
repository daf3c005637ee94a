// 73C8E640-D7EB-45B1-B90A-28495061723E.dll: the device-user base library.
#include "sdk/type_guids.h"
#include "hux_dx8_d3d_device_use.h"
#include "sdk/plugin_exports.h"

// Exports Hux_DX8_PlainDeviceUse as the "DX8 D3DDeviceUse" type, with the device-use GUID passed
// in both GUID places.
KELVANE_CHANNEL_PLUGIN_EXPORTS(MakeChannelType("DX8 D3DDeviceUse", deviceUseGuid, deviceUseGuid),
                               Hux_DX8_PlainDeviceUse)

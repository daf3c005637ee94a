// 4E6280DA-7185-4F5B-93A4-C2E3F4051698.dll: the camera channel.
#include "hux_dx8_camera_channel.h"
#include "sdk/plugin_exports.h"
#include "sdk/type_guids.h"

// Passes Hux_DX8_CameraChannel and its "DX8 Camera" type, built with cameraGuid in both positions,
// to the plugin export macro.
KELVANE_CHANNEL_PLUGIN_EXPORTS(MakeChannelType("DX8 Camera", cameraGuid, cameraGuid),
                               Hux_DX8_CameraChannel)

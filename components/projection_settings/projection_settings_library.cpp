// D2E5A7C3-4B19-4F60-9C2D-5E8A1B3F7C44.dll: the projection settings channel.
#include "hux_projection_settings_channel.h"
#include "sdk/plugin_exports.h"
#include "sdk/type_guids.h"

// Exports this channel with projectionSettingsGuid as its own GUID and matrixValueGuid as the
// second, so links of the matrix value type accept it.
KELVANE_CHANNEL_PLUGIN_EXPORTS(MakeChannelType("DX8 Projection Settings", projectionSettingsGuid,
                                               matrixValueGuid),
                               Hux_ProjectionSettingsChannel)

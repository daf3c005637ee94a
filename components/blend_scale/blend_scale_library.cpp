// A62E4CA6-3D41-4B17-9F60-8EA516273894.dll: the blend scale component.
#include "hux_blend_scale.h"
#include "sdk/plugin_exports.h"
#include "sdk/type_guids.h"

// Exports Hux_BlendScale as the "Blend Scale" type, built from the blend scale and float value
// GUIDs.
KELVANE_CHANNEL_PLUGIN_EXPORTS(MakeChannelType("Blend Scale", blendScaleGuid, floatValueGuid),
                               Hux_BlendScale)

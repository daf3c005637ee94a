// C3B7D52F-C6DA-44A0-A8F9-17384950612D.dll: the depth sort render channel.
#include "hux_dx8_depth_sort_render.h"
#include "sdk/plugin_exports.h"
#include "sdk/type_guids.h"

KELVANE_CHANNEL_PLUGIN_EXPORTS(MakeChannelType("DX8 DepthSortRender", depthSortRenderGuid, renderBaseGuid),
                               Hux_DX8_DepthSortRender)

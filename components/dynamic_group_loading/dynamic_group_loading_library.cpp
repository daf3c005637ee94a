// EBA6C42E-B5C9-439F-97E8-062D94A5B61C.dll: the library of the dynamic group loading type.
#include "dynamic_group_loading_channel.h"
#include "sdk/plugin_exports.h"

KELVANE_CHANNEL_PLUGIN_EXPORTS(Hux_DynamicGroupLoading::Type(), Hux_DynamicGroupLoading)

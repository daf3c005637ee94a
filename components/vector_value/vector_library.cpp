// D4D9F751-E8FC-46C2-8A1B-39506172834F.dll: the vector value library.
#include "sdk/type_guids.h"
#include "hux_vector_channel.h"
#include "sdk/plugin_exports.h"

// Exports Hux_VectorConstant as the Value Vector channel type, with vectorValueGuid in both
// identifier places.
KELVANE_CHANNEL_PLUGIN_EXPORTS(MakeChannelType("Value Vector", vectorValueGuid, vectorValueGuid),
                               Hux_VectorConstant)

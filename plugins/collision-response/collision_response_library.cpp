// 5D0B8E63-2F91-4C7A-B3E4-6E1F0A9B2C21.dll: the collision response channel.
#include "hux_dx8_collision_response.h"
#include "sdk/plugin_exports.h"
#include "sdk/type_guids.h"

// Exports Hux_DX8_CollisionResponce under the same name its constructor sets, with
// collisionResponseGuid and vectorValueGuid.
KELVANE_CHANNEL_PLUGIN_EXPORTS(MakeChannelType("DX8 CollisionResponse", collisionResponseGuid, vectorValueGuid),
                               Hux_DX8_CollisionResponce)

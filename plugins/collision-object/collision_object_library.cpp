// 1F7D3B85-6C28-4A01-8C5E-7F8091A2B343.dll: the collision object channel.
#include "hux_dx8_collision_object.h"
#include "sdk/plugin_exports.h"
#include "sdk/type_guids.h"

// Registers the channel type named "DX8 CollisionObject", with collisionObjectGuid passed twice,
// as Hux_DX8_CollisionObject.
KELVANE_CHANNEL_PLUGIN_EXPORTS(MakeChannelType("DX8 CollisionObject", collisionObjectGuid,
                                               collisionObjectGuid),
                               Hux_DX8_CollisionObject)

// The one graphics device channel, reached safely: the unique channel of the device's GUID
// is taken as the device channel only when its type record says it is one, so a damaged
// catalogue that hands out another library under that GUID cannot make a channel cast it.
#pragma once

#include "graph/zyl_channel.h"
#include "runtime/engine_interface.h"

class Hux_DX8_DirectGraphicsChannel;

// `channel` as the device channel, or null when it is missing or of another type.
Hux_DX8_DirectGraphicsChannel* AsGraphicsDevice(Zyl_Channel* channel);

// The engine's device channel (made on first request), or null without an engine or when
// the unique channel of the device's GUID is of another type (reported).
Hux_DX8_DirectGraphicsChannel* FetchGraphicsDevice(EngineInterface* engine);

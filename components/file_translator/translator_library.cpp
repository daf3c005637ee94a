// The library of the zlib file translator type.
#include "zlib_translator_channel.h"
#include "sdk/plugin_exports.h"

KELVANE_CHANNEL_PLUGIN_EXPORTS(Hux_ZlibTranslatorChannel::Type(), Hux_ZlibTranslatorChannel)

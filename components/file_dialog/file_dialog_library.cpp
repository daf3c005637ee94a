// The library of the file dialog type.
#include "file_dialog_channel.h"
#include "sdk/plugin_exports.h"

KELVANE_CHANNEL_PLUGIN_EXPORTS(Hux_FileDialogChannel::Type(), Hux_FileDialogChannel)

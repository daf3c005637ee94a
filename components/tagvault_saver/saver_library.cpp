// 4BB7D53F-C6DA-44A0-A8F9-173EA5B6C72D.dll: the library of the file saver type, named after
// its GUID like every channel library; it stands beside Tagvault.dll, which carries the
// loader type, because a library has one type record.
#include "file_saver_channel.h"
#include "sdk/plugin_exports.h"

KELVANE_CHANNEL_PLUGIN_EXPORTS(Hux_FileSaverChannel::Type(), Hux_FileSaverChannel)

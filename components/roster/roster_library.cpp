// Roster.dll: a service library, not a channel type. Its type record carries the null GUID,
// so the catalogue scan, which reads every library of the channels folder, passes it over.
#include "directory_lister.h"
#include "sdk/plugin_exports.h"

KELVANE_CHANNEL_PLUGIN_EXPORTS(MakeChannelType("Directory Lister", nullGuid), Hux_DirectoryLister)

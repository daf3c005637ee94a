// Type records of channel plug-ins.
#include "sdk/plugin_exports.h"

// Copies the name and GUIDs into a fresh record. Nothing here sets versionInfo, so it comes from
// ChannelType's own initialisation.
ChannelType MakeChannelType(const char* name, const GUID& guid, const GUID& baseGuid,
                            int32_t reserved) {
  ChannelType type;
  CopyTextField(type.name, name);
  type.guid = guid;
  type.baseGuid = baseGuid;
  type.reserved = reserved;
  return type;
}

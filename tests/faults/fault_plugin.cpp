// A broken channel plug-in, built once per fault: FAULT_NULL_INIT (InitDLL gives null),
// FAULT_NULL_TYPE (GetType gives null), FAULT_NO_EXPORTS (neither export), FAULT_CLAIMS
// (GetType names the plain test plug-in's type, though the file is named after FAULT_DATA1).
#include <cstring>
#include <new>

#include "test_plugin_channel.h"

#ifndef FAULT_NO_EXPORTS
extern "C" ChannelType* GetType() {
#ifdef FAULT_NULL_TYPE
  return nullptr;
#else
  static ChannelType type = [] {
    ChannelType record;
    std::strcpy(record.name, "Fault");
#ifdef FAULT_CLAIMS
    record.guid = plainPluginGuid;
#else
    record.guid = MakeTestPluginGuid(FAULT_DATA1);
#endif
    record.versionInfo[1] = 41;
    return record;
  }();
  return &type;
#endif
}

extern "C" DllInterface* InitDLL() {
#ifdef FAULT_NULL_INIT
  return nullptr;
#else
  return new (std::nothrow) TestPluginChannel();
#endif
}
#else
// Something exported, so that the library is a valid one without the plug-in contract.
extern "C" int FaultPluginMarker() { return 1; }
#endif

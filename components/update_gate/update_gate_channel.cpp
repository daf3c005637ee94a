// The update gate and its one saved flag.
#include "hux_update_gate.h"

#include "sdk/record.h"

namespace {
// Block tag of the open flag, shared by saving and loading.
constexpr const char* openTag = "UGOP";
}  // namespace

Hux_UpdateGate::Hux_UpdateGate() { SetChannelName("Update Gate"); }
Hux_UpdateGate::~Hux_UpdateGate() = default;

bool Hux_UpdateGate::GetIfUpdate() { return open; }
void Hux_UpdateGate::SetUpdate(bool isOpen) { open = isOpen; }

// Base record first, then the flag: LoadChannel reads them back in this order.
bool Hux_UpdateGate::SaveChannel(ZylFileSaver& saver) {
  if (!Zyl_Channel::SaveChannel(saver)) return false;
  return SaveFlag(saver, openTag, open);
}

bool Hux_UpdateGate::LoadChannel(ZylFileLoader& loader, Zyl_ChannelGroup* group) {
  if (!Zyl_Channel::LoadChannel(loader, group)) return false;
  // The flag is read only after the base record loaded, and the read must pass Usable.
  return Usable(LoadFlag(loader, openTag, open));
}

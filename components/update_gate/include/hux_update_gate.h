// Hux_UpdateGate: a saved yes/no gate, open unless set closed; channels that follow a
// value ask it whether to update in this pass.
#pragma once

#include "graph/zyl_channel.h"

class Hux_UpdateGate : public Zyl_Channel {
 public:
  Hux_UpdateGate();
  ~Hux_UpdateGate() override;

  bool SaveChannel(ZylFileSaver& saver) override;
  bool LoadChannel(ZylFileLoader& loader, Zyl_ChannelGroup* group) override;

  // True while the gate is open.
  virtual bool GetIfUpdate();
  virtual void SetUpdate(bool open);

 private:
  bool open = true;
};

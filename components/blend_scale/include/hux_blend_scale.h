// Hux_BlendScale: a saved float, 1.0 unless set, that scales the blend factor of channels
// following a matrix.
#pragma once

#include "hux_float_channel.h"

class Hux_BlendScale : public Hux_FloatChannel {
 public:
  Hux_BlendScale();
  ~Hux_BlendScale() override;

  bool SaveChannel(ZylFileSaver& saver) override;
  bool LoadChannel(ZylFileLoader& loader, Zyl_ChannelGroup* group) override;
};

// Hux_DX8_LightManager: the unique channel that owns the device's eight light slots. Lights
// are put into a free slot when switched on and leave it when switched off; lighting is on
// while any slot is in use.
#pragma once

#include "graph/zyl_channel.h"

class Hux_DX8_DirectGraphicsChannel;
class Hux_DX8_LightInstanceChannel;

class Hux_DX8_LightManager : public Zyl_Channel {
 public:
  static constexpr int lightSlotCount = 8;

  Hux_DX8_LightManager();
  ~Hux_DX8_LightManager() override;

  void DoDependencyInit(Zyl_List* dependencies) override;

  // Lights call these two by slot: they come first and in this order.
  virtual void AddLight(Hux_DX8_LightInstanceChannel* light);
  virtual void RemoveLight(Hux_DX8_LightInstanceChannel* light);
  // The light in `slot`, or null.
  virtual Hux_DX8_LightInstanceChannel* GetLightInSlot(int slot);
  virtual int GetActiveLightCount();

 protected:
  int FindSlot(const Hux_DX8_LightInstanceChannel* light) const;

  Hux_DX8_DirectGraphicsChannel* graphicsDevice = nullptr;
  Hux_DX8_LightInstanceChannel* slots[lightSlotCount] = {};
  // A light beyond the eighth is reported once per manager, not every frame.
  bool overflowReported = false;
};

// Hux_ProjectionSettingsChannel: near plane, far plane and zoom of a camera's projection,
// each from a float child or the channel's own saved value. It is a matrix channel by base
// type, so that a camera's "Projection Matrix" link accepts it.
#pragma once

#include "hux_matrix_channel.h"

// Link positions, in declaration order.
enum ProjectionSettingsLink : int {
  projectionLinkNearPlane = 0,
  projectionLinkFarPlane = 1,
  projectionLinkZoom = 2,
  projectionLinkCount = 3,
};

class Hux_ProjectionSettingsChannel : public Hux_MatrixChannel {
 public:
  Hux_ProjectionSettingsChannel();
  ~Hux_ProjectionSettingsChannel() override;

  bool SaveChannel(ZylFileSaver& saver) override;
  bool LoadChannel(ZylFileLoader& loader, Zyl_ChannelGroup* group) override;

  // Cameras call these three by slot: they come first and in this order.
  virtual float GetNearPlane();
  virtual float GetFarPlane();
  virtual float GetZoom();
  // The own values, used while the matching link is empty.
  virtual void SetNearPlane(float value);
  virtual void SetFarPlane(float value);
  virtual void SetZoom(float value);

 protected:
  // Near plane, far plane, zoom.
  float ownValues[projectionLinkCount] = {0.4f, 4000.0f, 1.0f};
};

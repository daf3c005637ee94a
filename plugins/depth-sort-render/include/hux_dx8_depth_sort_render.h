// Hux_DX8_DepthSortRender: draws its 3D objects with one camera and its lights, farthest
// object first, all opaque parts before all transparent ones.
#pragma once

#include "hux_dx8_render_channel.h"

// Link positions, in declaration order.
enum DepthSortLink : int {
  depthSortLinkCamera = 0,
  depthSortLinkObjects = 1,
  depthSortLinkLights = 2,
  depthSortLinkCullingDistance = 3,
  depthSortLinkCount = 4,
};

class Hux_DX8_DepthSortRender : public Hux_DX8_RenderChannel {
 public:
  Hux_DX8_DepthSortRender();
  ~Hux_DX8_DepthSortRender() override;

  void RenderObjects() override;
  // The object passes; derived render channels may replace them.
  virtual void DoRenderWithSort();
};

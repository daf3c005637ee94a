// Hux_DX8_CameraChannel: sets the device's view, projection and fog for what is drawn after
// it, from linked value channels or its own saved values.
#pragma once

#include <cstdint>

#include "d3d8/d3d8.h"
#include "d3dx/d3dx.h"
#include "graph/zyl_channel.h"

class Hux_DX8_DirectGraphicsChannel;
class Hux_FloatChannel;

// Link positions, in declaration order. Positions 1..9 fall back to own value i.
enum CameraLink : int {
  cameraLinkMatrix = 0,
  cameraLinkFogOnOff = 1,
  cameraLinkFogMode = 2,
  cameraLinkFogStart = 3,
  cameraLinkFogEnd = 4,
  cameraLinkFogDensity = 5,
  cameraLinkFogRed = 6,
  cameraLinkFogGreen = 7,
  cameraLinkFogBlue = 8,
  cameraLinkZoom = 9,
  cameraLinkProjection = 10,
  cameraLinkCount = 11,
};

class Hux_DX8_CameraChannel : public Zyl_Channel {
 public:
  static constexpr int ownValueCount = 10;
  // The unique float that switches off the cameras of registered groups.
  static constexpr const char* cameraSwitchName = "CameraUseSingletonUUTTYTT";

  Hux_DX8_CameraChannel();
  ~Hux_DX8_CameraChannel() override;

  void CallChannel() override;
  void OneTimeInitialize() override;
  bool SaveChannel(ZylFileSaver& saver) override;
  bool LoadChannel(ZylFileLoader& loader, Zyl_ChannelGroup* group) override;
  void DoDependencyInit(Zyl_List* dependencies) override;

  // Own virtual operations, in slot order.
  virtual float GetChannelValue(int index);
  virtual void SetChannelValue(int index, float value);
  virtual void UpdateCameraInfo();
  virtual void SetUseFog(bool use);
  virtual bool GetUseFog();
  virtual int GetFogMode();
  virtual void SetFogMode(int mode);
  virtual float GetFogStart();
  virtual void SetFogStart(float start);
  virtual float GetFogEnd();
  virtual void SetFogEnd(float end);
  virtual float GetFogDensity();
  virtual void SetFogDensity(float density);
  // 0x00RRGGBB.
  virtual DWORD GetFogColor();
  // Red in the low byte.
  virtual DWORD GetRGBFogColor();
  // Red in the low byte.
  virtual void SetFogColor(DWORD color);
  virtual float GetZoomFactor();
  virtual void SetZoomFactor(float zoom);

 protected:
  // Whether this camera may change the device: not when the shared switch is on and the
  // camera belongs to a registered group.
  bool GetApplyFlag();
  void ApplyFog(bool apply);
  void ApplyProjection();
  void ApplyView(bool apply);

  Hux_DX8_DirectGraphicsChannel* graphicsDevice = nullptr;
  D3DXMATRIX cameraMatrix;
  bool useFog = false;
  int32_t fogMode = 0;
  float fogStart = 0.0f;
  float fogEnd = 0.0f;
  float fogDensity = 0.0f;
  DWORD fogColor = 0;
  float zoomFactor = 1.0f;
  // Index 0 is stored but never read.
  float ownValues[ownValueCount] = {0.0f, 0.0f, 0.0f, 1.0f, 20.0f, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f};
  Hux_FloatChannel* cameraSwitch = nullptr;
};

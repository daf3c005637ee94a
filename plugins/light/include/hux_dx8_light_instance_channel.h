// Hux_DX8_LightInstanceChannel: one Direct3D light described by linked value channels or
// the light's own saved values, switched on and off through the unique light manager.
#pragma once

#include "d3d8/d3d8.h"
#include "d3dx/d3dx.h"
#include "graph/zyl_channel.h"

class Hux_DX8_LightManager;

// Link positions, in declaration order.
enum LightLink : int {
  lightLinkPosition = 0,
  lightLinkDiffuse = 1,
  lightLinkAttenuation = 2,
  lightLinkRange = 3,
  lightLinkFalloff = 4,
  lightLinkTheta = 5,
  lightLinkPhi = 6,
  lightLinkType = 7,
  lightLinkSpecular = 8,
  lightLinkAmbient = 9,
  lightLinkState = 10,
  lightLinkCount = 11,
};

class Hux_DX8_LightInstanceChannel : public Zyl_Channel {
 public:
  static constexpr int ownValueCount = 8;
  static constexpr int ownVectorCount = 4;  // diffuse, attenuation, specular, ambient

  Hux_DX8_LightInstanceChannel();
  ~Hux_DX8_LightInstanceChannel() override;

  void CallChannel() override;
  void OneTimeInitialize() override;
  bool SaveChannel(ZylFileSaver& saver) override;
  bool LoadChannel(ZylFileLoader& loader, Zyl_ChannelGroup* group) override;
  void DoDependencyInit(Zyl_List* dependencies) override;

  // Own virtual operations, in slot order.
  virtual void Calculate();
  virtual float GetChannelValue(int index);
  virtual void SetChannelValue(float value, int index);
  virtual float GetVectorValue(int link, int component);
  virtual void SetVectorValue(int link, D3DXVECTOR3 value);
  // Red in the low byte; sets the diffuse colour only.
  virtual void SetLightColor(DWORD color);
  virtual void EnableLight();
  virtual void DisableLight();
  virtual void SetLightID(int index);
  virtual int GetLightID();
  virtual D3DLIGHT8 GetLightInfo();
  // 0 directional, 1 spot, 2 point.
  virtual int GetLightType();
  virtual void SetLightType(int type);
  virtual D3DXVECTOR3 GetDeltaMovement();
  virtual D3DXVECTOR3 GetPosition();

  bool GetEnabled() const { return enabled; }

 protected:
  // Index into ownVectors of a vector link, or -1.
  static int OwnVectorIndex(int link);

  D3DLIGHT8 light{};
  Hux_DX8_LightManager* lightManager = nullptr;
  int lightIndex = -1;
  bool positionKnown = false;
  D3DXVECTOR3 lastPosition{0.0f, 0.0f, 0.0f};
  D3DXVECTOR3 deltaMovement{0.0f, 0.0f, 0.0f};
  bool enabled = false;
  // 0..2 belong to non-float links: stored and saved, never read.
  float ownValues[ownValueCount] = {0.0f, 0.0f, 0.0f, 10000.0f, 1.0f, 1.0f, 2.0f, 0.0f};
  D3DXVECTOR3 ownVectors[ownVectorCount] = {
      {1.0f, 1.0f, 1.0f}, {1.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 1.0f}, {0.0f, 0.0f, 0.0f}};
};

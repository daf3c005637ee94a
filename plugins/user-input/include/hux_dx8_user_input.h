// Hux_DX8_UserInput: one item of keyboard, mouse or joystick input as a float value, read
// from the engine's unique input device channel.
#pragma once

#include <cstdint>

#include "hux_float_channel.h"

struct DirectInput;
class Hux_InputDevice;
class Hux_DX8_DirectGraphicsChannel;

// Info types: which family of input a channel reads.
inline constexpr int userInputKeyboard = 0;
inline constexpr int userInputMouse = 1;
inline constexpr int userInputModifier = 2;
inline constexpr int userInputJoystick0 = 3;
inline constexpr int userInputJoystick1 = 4;
inline constexpr int userInputAnyKey = 5;

class Hux_DX8_UserInput : public Hux_FloatChannel {
 public:
  Hux_DX8_UserInput();
  ~Hux_DX8_UserInput() override;

  bool SaveChannel(ZylFileSaver& saver) override;
  bool LoadChannel(ZylFileLoader& loader, Zyl_ChannelGroup* group) override;
  void DoDependencyInit(Zyl_List* dependencies) override;
  float GetFloat() override;

  // Own virtual operations, in slot order.
  virtual float GetUserKeyBoardInputInformation();
  virtual float GetMouseInformation();
  virtual float GetTrueValue();
  virtual void SetTrueValue(float value);
  virtual float GetFalseValue();
  virtual void SetFalseValue(float value);
  virtual int GetInfoType();
  virtual void SetInfoType(int type);
  virtual int GetInfoValue();
  virtual void SetInfoValue(int value);
  virtual float GetCameraRelativeDeltaX();
  virtual float GetCameraRelativeDeltaY();
  virtual float GetExtraKeyInformation();
  virtual float GetJoystickInformation(int joystick);
  virtual float GetAnyKeyInformation();
  virtual bool GetAlwaysCapture();
  virtual void SetAlwaysCapture(bool capture);
  virtual DirectInput* GetDirectInputInfo();
  virtual bool GetIfCASPressed();
  virtual void SetSwitchEditRunMode();
  virtual bool GetIfNoUpdate();

 protected:
  int32_t infoType = userInputMouse;
  int32_t infoValue = 0;
  float trueValue = 1.0f;
  float falseValue = 0.0f;
  Hux_InputDevice* inputDevice = nullptr;  // the engine's unique channel, not owned
  Hux_DX8_DirectGraphicsChannel* graphicsDevice = nullptr;
  bool clickArmed = true;
  bool alwaysCapture = true;
  bool editor = false;
  bool switchEditRunMode = false;

 private:
  // The refreshed state record, or null without an input device.
  DirectInput* RefreshedState();
  float Pick(bool active) const { return active ? trueValue : falseValue; }
  // The mouse movement turned by the inverse camera rotation, scaled to world units.
  bool CameraRelativeDelta(float& x, float& z);
};

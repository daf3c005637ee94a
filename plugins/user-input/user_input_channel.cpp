// The user input channel: construction, the evaluation rule, the focus and no-update rules
// and the settings.
#include <string>

#include "hux_dx8_user_input.h"
#include "hux_input_device.h"
#include "platform/window.h"
#include "runtime/engine_interface.h"
#include "sdk/report.h"
#include "sdk/type_guids.h"
#include "sdk/typed_channel.h"

namespace {

constexpr const char* editorClassName = "Kelvane Editor";

// The unique channel of the input device's GUID, when its type record says it is one: a
// damaged catalogue cannot make this channel read another library's object as the device.
Hux_InputDevice* FetchInputDevice(EngineInterface* engine) {
  if (engine == nullptr) return nullptr;
  return AsChannelOfType<Hux_InputDevice>(engine->GetUniqueChannel(inputDeviceGuid, nullptr),
                                          inputDeviceGuid);
}

}  // namespace

Hux_DX8_UserInput::Hux_DX8_UserInput() {
  SetChannelName("DX8 UserInput");
  inputDevice = FetchInputDevice(engineInterface);
  if (inputDevice == nullptr) ReportError(engineInterface, "DX8 UserInput: Error creating unique channel");
  SetChildCreationCount(0);
  if (engineInterface != nullptr) {
    if (platform::WindowHandle window = engineInterface->GetWindowHandle()) {
      // Class names are compared as the 260-character buffer would hold them.
      editor = window->className().substr(0, 259) == editorClassName;
    }
  }
}

Hux_DX8_UserInput::~Hux_DX8_UserInput() = default;

void Hux_DX8_UserInput::DoDependencyInit(Zyl_List* dependencies) {
  AddChannelGuidDepend(inputDeviceGuid, dependencies);
  AddChannelGuidDepend(floatValueGuid, dependencies);
}

float Hux_DX8_UserInput::GetFloat() {
  if (!CheckRenderCount()) return floatValue;
  if (!alwaysCapture && !editor) {
    // Input belongs to the focused window only; no window of ours focused means no input.
    platform::WindowHandle focus = platform::focusWindow();
    if (focus == nullptr || focus != platform::foregroundWindow()) return floatValue;
  }
  float result = 0.0f;
  switch (infoType) {
    case userInputKeyboard:
      result = GetUserKeyBoardInputInformation();
      break;
    case userInputMouse:
      result = GetMouseInformation();
      break;
    case userInputModifier:
      result = GetExtraKeyInformation();
      break;
    case userInputJoystick0:
      result = GetJoystickInformation(0);
      break;
    case userInputJoystick1:
      result = GetJoystickInformation(1);
      break;
    case userInputAnyKey:
      result = GetAnyKeyInformation();
      break;
    default:
      return floatValue;
  }
  SetFloat(result);
  return floatValue;
}

bool Hux_DX8_UserInput::GetIfNoUpdate() {
  const int mode = inputDevice != nullptr ? inputDevice->GetInputMode() : inputModeRun;
  if (mode == inputModeAlwaysUpdate) return false;
  const bool noUpdate = mode == inputModeNoUpdate;
  return switchEditRunMode ? !noUpdate : noUpdate;
}

void Hux_DX8_UserInput::SetSwitchEditRunMode() { switchEditRunMode = true; }

DirectInput* Hux_DX8_UserInput::RefreshedState() {
  if (inputDevice == nullptr) return nullptr;
  inputDevice->CallChannel();
  return inputDevice->GetDirectInput();
}

DirectInput* Hux_DX8_UserInput::GetDirectInputInfo() { return RefreshedState(); }

float Hux_DX8_UserInput::GetTrueValue() { return trueValue; }
void Hux_DX8_UserInput::SetTrueValue(float value) { trueValue = value; }
float Hux_DX8_UserInput::GetFalseValue() { return falseValue; }
void Hux_DX8_UserInput::SetFalseValue(float value) { falseValue = value; }
int Hux_DX8_UserInput::GetInfoType() { return infoType; }
void Hux_DX8_UserInput::SetInfoType(int type) { infoType = type; }
int Hux_DX8_UserInput::GetInfoValue() { return infoValue; }
void Hux_DX8_UserInput::SetInfoValue(int value) { infoValue = value; }
bool Hux_DX8_UserInput::GetAlwaysCapture() { return alwaysCapture; }
void Hux_DX8_UserInput::SetAlwaysCapture(bool capture) { alwaysCapture = capture; }

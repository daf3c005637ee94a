// Switching the light on and off through the light manager; a second switch the same way
// is reported in the debug slots with a running count shared by all lights.
#include "hux_dx8_light_instance_channel.h"
#include "hux_dx8_light_manager.h"
#include "hux_float_channel.h"
#include "runtime/show_debug.h"
#include "sdk/value_child.h"

namespace {

constexpr int enabledTwiceSlot = 5;
constexpr int disabledTwiceSlot = 2;
int enabledTwiceCount = 0;
int disabledTwiceCount = 0;

}  // namespace

void Hux_DX8_LightInstanceChannel::EnableLight() {
  // Without a manager nothing can be switched, and nothing is touched.
  if (lightManager == nullptr) return;
  if (enabled) {
    ShowDebug showDebug(engineInterface);
    showDebug(
        "ERROR LIGHT IS ENABLED TWICE!! FINISH OLD RENDER BEFORE STARTING NEW ONE : ",
        enabledTwiceCount++, enabledTwiceSlot);
    return;
  }
  lightManager->AddLight(this);
  enabled = true;
  if (Hux_FloatChannel* state = AsFloatChannel(GetChildFromLinkPosition(lightLinkState, 0))) {
    state->SetFloat(1.0f);
  }
}

void Hux_DX8_LightInstanceChannel::DisableLight() {
  if (lightManager == nullptr) return;
  if (!enabled) {
    ShowDebug showDebug(engineInterface);
    showDebug(
        "ERROR LIGHT IS DISABLED TWICE!! FINISH OLD RENDER BEFORE STARTING NEW ONE : ",
        disabledTwiceCount++, disabledTwiceSlot);
    return;
  }
  enabled = false;
  lightManager->RemoveLight(this);
  if (Hux_FloatChannel* state = AsFloatChannel(GetChildFromLinkPosition(lightLinkState, 0))) {
    state->SetFloat(0.0f);
  }
}

void Hux_DX8_LightInstanceChannel::CallChannel() {
  if (enabled) {
    DisableLight();
  } else {
    EnableLight();
  }
}

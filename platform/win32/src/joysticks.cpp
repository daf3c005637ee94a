// The process's joystick source and the scripted source of tests.
#include "platform/joysticks.h"

namespace platform {

namespace {
// Readers run on the window thread; the mutex keeps an exchange of sources whole.
std::mutex sourceMutex;
JoystickSource* installedSource = nullptr;
}  // namespace

void setJoystickSource(JoystickSource* source) {
  std::lock_guard lock(sourceMutex);
  installedSource = source;
}

JoystickSource* joystickSource() {
  std::lock_guard lock(sourceMutex);
  return installedSource;
}

int joystickCount() {
  std::lock_guard lock(sourceMutex);
  return installedSource != nullptr ? installedSource->joystickCount() : 0;
}

bool readJoystick(int index, JoystickState& state) {
  std::lock_guard lock(sourceMutex);
  return installedSource != nullptr && index >= 0 && installedSource->readJoystick(index, state);
}

int ScriptedJoysticks::joystickCount() {
  std::lock_guard lock(mutex_);
  return devices_.empty() ? 0 : devices_.rbegin()->first + 1;
}

bool ScriptedJoysticks::readJoystick(int index, JoystickState& state) {
  std::lock_guard lock(mutex_);
  auto found = devices_.find(index);
  if (found == devices_.end()) return false;
  state = found->second;
  return true;
}

void ScriptedJoysticks::setJoystick(int index, const JoystickState& state) {
  if (index < 0) return;
  std::lock_guard lock(mutex_);
  devices_[index] = state;
}

void ScriptedJoysticks::removeJoystick(int index) {
  std::lock_guard lock(mutex_);
  devices_.erase(index);
}

}  // namespace platform

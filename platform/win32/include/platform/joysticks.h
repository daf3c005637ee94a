// The joysticks and game controllers of the process, as a channel reads them at a refresh.
// A host installs a source (SDL's devices); tests install a scripted one.
#pragma once

#include <cstdint>
#include <map>
#include <mutex>

namespace platform {

inline constexpr int joystickAxisCount = 6;    // x, y, z, x rotation, y rotation, z rotation
inline constexpr int joystickSliderCount = 2;
inline constexpr int joystickHatCount = 4;
inline constexpr int joystickButtonCount = 32;

// Hat directions, combined for the diagonals; 0 is centred.
inline constexpr uint8_t hatUp = 1;
inline constexpr uint8_t hatRight = 2;
inline constexpr uint8_t hatDown = 4;
inline constexpr uint8_t hatLeft = 8;

// One device's state. Axes and sliders span -32768..32767 (a trigger 0..32767).
struct JoystickState {
  int16_t axes[joystickAxisCount] = {};
  int16_t sliders[joystickSliderCount] = {};
  uint8_t hats[joystickHatCount] = {};
  bool buttons[joystickButtonCount] = {};
};

class JoystickSource {
 public:
  virtual ~JoystickSource() = default;
  // Devices are numbered 0 .. count - 1 in the order they were found.
  virtual int joystickCount() = 0;
  // False when there is no such device (any more).
  virtual bool readJoystick(int index, JoystickState& state) = 0;
};

// Installs the process's source (not owned; null for none). The installer removes it before
// destroying it.
void setJoystickSource(JoystickSource* source);
JoystickSource* joystickSource();

// The installed source's answers; no devices without one.
int joystickCount();
bool readJoystick(int index, JoystickState& state);

// A source whose devices a test sets and removes; the count is one past the highest device.
class ScriptedJoysticks : public JoystickSource {
 public:
  int joystickCount() override;
  bool readJoystick(int index, JoystickState& state) override;

  void setJoystick(int index, const JoystickState& state);
  void removeJoystick(int index);

 private:
  std::mutex mutex_;
  std::map<int, JoystickState> devices_;
};

// Installs a source for the lifetime of this object and restores the previous one.
class JoystickSourceScope {
 public:
  explicit JoystickSourceScope(JoystickSource& source) : previous_(joystickSource()) {
    setJoystickSource(&source);
  }
  ~JoystickSourceScope() { setJoystickSource(previous_); }
  JoystickSourceScope(const JoystickSourceScope&) = delete;
  JoystickSourceScope& operator=(const JoystickSourceScope&) = delete;

 private:
  JoystickSource* previous_;
};

}  // namespace platform

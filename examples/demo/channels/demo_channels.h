// The demo project's own channel types: a frame of several steps, a vector made of floats,
// a frame rate and a ray pick under the mouse. They ship with the demo and its project file
// carries them, as a real project carries the types it adds to the engine.
#pragma once

#include <string>

#include "hux_float_channel.h"
#include "hux_text_channel.h"
#include "hux_vector_channel.h"
#include "graph/zyl_channel.h"

inline constexpr GUID frameStepsGuid{
    0x39C65915, 0xC95E, 0x4F77, {0xAA, 0x3C, 0x5C, 0x51, 0xDF, 0xBE, 0xE7, 0x53}};
inline constexpr GUID vectorFromFloatsGuid{
    0x96615024, 0x37DB, 0x4D76, {0xA4, 0x0D, 0x49, 0xAC, 0x25, 0xBA, 0xA2, 0x81}};
inline constexpr GUID frameRateGuid{
    0x697F085B, 0x3593, 0x48F0, {0xB1, 0x95, 0xEF, 0x46, 0x2A, 0x1E, 0x9F, 0xE5}};
inline constexpr GUID rayPickGuid{
    0xCD473A8D, 0xDD00, 0x4AF9, {0x82, 0x0D, 0x48, 0x42, 0xDD, 0x09, 0xC4, 0x05}};

// Calls every channel of its "Steps" position in slot order: a render channel, then the
// text outputs drawn over its frame.
class DemoFrameSteps : public Zyl_Channel {
 public:
  DemoFrameSteps();
  void CallChannel() override;
};

// (x+ - x-, y, z+ - z-) from up to five float children: arrow keys read by user input
// channels become a movement vector.
class DemoVectorFromFloats : public Hux_VectorChannel {
 public:
  DemoVectorFromFloats();
  D3DXVECTOR3 GetVector() override;
};

// Frames per second of the engine clock, measured over whole seconds (0 in the first).
class DemoFrameRate : public Hux_FloatChannel {
 public:
  DemoFrameRate();
  float GetFloat() override;

 private:
  bool started = false;
  uint32_t windowStart = 0;
  int framesInWindow = 0;
  float rate = 0.0f;
};

// Its text followed by the name of the nearest collision object under the mouse cursor
// ("nothing" when the ray meets none), picked with the view and projection of the frame.
class DemoRayPick : public Hux_TextChannel {
 public:
  DemoRayPick();
  const char* GetText() override;

 private:
  std::string picked;
};

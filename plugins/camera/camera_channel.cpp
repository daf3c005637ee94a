// The camera: link table, construction, values from children or own values, fog fields,
// saved record.
#include <cstdint>
#include <iterator>

#include "hux_dx8_camera_channel.h"
#include "hux_float_channel.h"
#include "runtime/engine_interface.h"
#include "sdk/graphics_device.h"
#include "sdk/link_table.h"
#include "sdk/record.h"
#include "sdk/report.h"
#include "sdk/type_guids.h"
#include "sdk/value_child.h"

namespace {

// The tag under which ownValues follow the base record, in both SaveChannel and LoadChannel.
constexpr const char* ownValuesTag = "CASE";
// 1/255 as the channel has always rounded it.
constexpr float byteScale = 0.003921569f;

// One entry per CameraLink position, with the fourth field of each entry equal to its position.
// The static_assert below checks only the count, so a reordered entry must be matched in the enum.
constexpr LinkDeclaration linkTable[] = {
    {"Camera Matrix", "Matrix", matrixValueGuid, 0, 1, 1, motionGuid},
    {"Fog On Off", "Float", floatValueGuid, 1},
    {"Fog Mode: 0-Lin 1-Exp 2-Exp2", "Float", floatValueGuid, 2},
    {"Fog Start Distance", "Float", floatValueGuid, 3},
    {"Fog End Distance", "Float", floatValueGuid, 4},
    {"Fog Density", "Float", floatValueGuid, 5},
    {"Fog Color R", "Float", floatValueGuid, 6},
    {"Fog Color G", "Float", floatValueGuid, 7},
    {"Fog Color B", "Float", floatValueGuid, 8},
    {"Zoom Factor", "Float", floatValueGuid, 9, 1},
    {"Projection Matrix", "Matrix", matrixValueGuid, 10},
};
static_assert(std::size(linkTable) == cameraLinkCount);

// `value` truncated toward zero, or `outside` when no int holds it (NaN, infinities, huge
// values from a linked channel), where a plain conversion is undefined.
int32_t TruncateOr(float value, int32_t outside) {
  // NaN fails both bounds because every comparison with it is false. Examples: 2.9 gives 2, -2.9
  // gives -2 and 3e9 gives outside. -2147483904 is the first float below INT32_MIN, so INT32_MIN
  // itself still converts.
  if (!(value > -2147483904.0f && value < 2147483648.0f)) return outside;
  return static_cast<int32_t>(value);
}

// A colour channel in 0..1 as a byte: scaled, truncated, low 8 bits kept.
DWORD ColorByte(float value) { return static_cast<DWORD>(TruncateOr(value * 255.0f, 0)) & 0xFF; }

// A fog mode outside 0..2 leaves the device's table mode as it is.
constexpr int32_t unknownFogMode = -1;

}  // namespace

// The identity matrix gives an identity view until a matrix is linked. A missing device is
// reported but construction goes on, and CallChannel then does nothing. UpdateCameraInfo runs
// after the links are declared; with nothing linked it seeds the fields from the default own
// values: fog off, linear mode, start 1, end 20, density 1 and zoom 1.
Hux_DX8_CameraChannel::Hux_DX8_CameraChannel() {
  D3DXMatrixIdentity(&cameraMatrix);
  graphicsDevice = FetchGraphicsDevice(engineInterface);
  if (graphicsDevice == nullptr) ReportError(engineInterface, "Couldn't initialize Direct Graphics !");
  DeclareLinks(*this, linkTable);
  SetChannelName("DX8 Camera");
  UpdateCameraInfo();
  if (engineInterface != nullptr) {
    cameraSwitch = AsFloatChannel(engineInterface->GetUniqueChannel(floatValueGuid, cameraSwitchName));
  }
}

Hux_DX8_CameraChannel::~Hux_DX8_CameraChannel() = default;

// Resets a linked zoom channel to 1; an unlinked zoom keeps its own value.
void Hux_DX8_CameraChannel::OneTimeInitialize() {
  if (Hux_FloatChannel* zoom = AsFloatChannel(GetChildFromLinkPosition(cameraLinkZoom, 0))) {
    zoom->SetFloat(1.0f);
  }
}

// Writes the base record first, then ownValues under ownValuesTag; LoadChannel reads them in the
// same order.
bool Hux_DX8_CameraChannel::SaveChannel(ZylFileSaver& saver) {
  if (!Zyl_Channel::SaveChannel(saver)) return false;
  return SaveValue(saver, ownValuesTag, ownValues);
}

bool Hux_DX8_CameraChannel::LoadChannel(ZylFileLoader& loader, Zyl_ChannelGroup* group) {
  if (!Zyl_Channel::LoadChannel(loader, group)) return false;
  return Usable(LoadValue(loader, ownValuesTag, ownValues));
}

void Hux_DX8_CameraChannel::DoDependencyInit(Zyl_List* dependencies) {
  AddChannelGuidDepend(directGraphicsGuid, dependencies);
}

// A linked child wins over the own value, and a child that is not a float channel reads as 0.
// Unlinked positions 1..9 read ownValues, while 0 and 10, the matrix links, have no own value and
// read 0. Example: an unlinked fog end with default values gives 20.
float Hux_DX8_CameraChannel::GetChannelValue(int index) {
  if (index < 0 || index >= cameraLinkCount) return 0.0f;
  if (Zyl_Channel* child = GetChildFromLinkPosition(index, 0)) {
    Hux_FloatChannel* value = AsFloatChannel(child);
    return value != nullptr ? value->GetFloat() : 0.0f;
  }
  return (index > 0 && index < ownValueCount) ? ownValues[index] : 0.0f;
}

void Hux_DX8_CameraChannel::SetChannelValue(int index, float value) {
  if (index < 0 || index >= cameraLinkCount) return;
  // With a non-float child, the value is dropped and the own value is not touched either.
  if (Zyl_Channel* child = GetChildFromLinkPosition(index, 0)) {
    if (Hux_FloatChannel* target = AsFloatChannel(child)) target->SetFloat(value);
    return;
  }
  if (index > 0 && index < ownValueCount) ownValues[index] = value;
}

// Examples: fog on at 0.99 leaves fog off. Fog mode 2.7 gives 2 (exp2) and NaN gives -1. Colour 1,
// 0.5, 0 packs to 0x00FF7F00 because ColorByte truncates 127.5 to 127; a channel at 1.5 would wrap
// to 126.
void Hux_DX8_CameraChannel::UpdateCameraInfo() {
  useFog = GetChannelValue(cameraLinkFogOnOff) >= 1.0f;
  fogMode = TruncateOr(GetChannelValue(cameraLinkFogMode), unknownFogMode);
  fogStart = GetChannelValue(cameraLinkFogStart);
  fogEnd = GetChannelValue(cameraLinkFogEnd);
  fogDensity = GetChannelValue(cameraLinkFogDensity);
  fogColor = (ColorByte(GetChannelValue(cameraLinkFogRed)) << 16) |
             (ColorByte(GetChannelValue(cameraLinkFogGreen)) << 8) |
             ColorByte(GetChannelValue(cameraLinkFogBlue));
  zoomFactor = GetChannelValue(cameraLinkZoom);
}

// Each setter writes both the field and the linked or own value, so the next UpdateCameraInfo, run
// on every CallChannel, reads the same value back. With a non-float child linked, that call
// overwrites the field with 0.
void Hux_DX8_CameraChannel::SetUseFog(bool use) {
  useFog = use;
  SetChannelValue(cameraLinkFogOnOff, use ? 1.0f : 0.0f);
}

bool Hux_DX8_CameraChannel::GetUseFog() { return useFog; }
int Hux_DX8_CameraChannel::GetFogMode() { return fogMode; }

void Hux_DX8_CameraChannel::SetFogMode(int mode) {
  fogMode = mode;
  SetChannelValue(cameraLinkFogMode, static_cast<float>(mode));
}

float Hux_DX8_CameraChannel::GetFogStart() { return fogStart; }

void Hux_DX8_CameraChannel::SetFogStart(float start) {
  fogStart = start;
  SetChannelValue(cameraLinkFogStart, start);
}

float Hux_DX8_CameraChannel::GetFogEnd() { return fogEnd; }

void Hux_DX8_CameraChannel::SetFogEnd(float end) {
  fogEnd = end;
  SetChannelValue(cameraLinkFogEnd, end);
}

float Hux_DX8_CameraChannel::GetFogDensity() { return fogDensity; }

void Hux_DX8_CameraChannel::SetFogDensity(float density) {
  fogDensity = density;
  SetChannelValue(cameraLinkFogDensity, density);
}

DWORD Hux_DX8_CameraChannel::GetFogColor() { return fogColor; }

DWORD Hux_DX8_CameraChannel::GetRGBFogColor() {
  // Swaps red and blue: 0x00112233 gives 0x00332211.
  return ((fogColor & 0xFF) << 16) | (fogColor & 0xFF00) | ((fogColor >> 16) & 0xFF);
}

// Takes red in the low byte and stores each byte scaled to 0..1 so that ColorByte can rebuild it.
// It then packs the field red-high, ignoring bits above 24. Example: 0x00332211 stores red 0x11,
// green 0x22 and blue 0x33 scaled, and sets fogColor to 0x00112233.
void Hux_DX8_CameraChannel::SetFogColor(DWORD color) {
  const DWORD red = color & 0xFF;
  const DWORD green = (color >> 8) & 0xFF;
  const DWORD blue = (color >> 16) & 0xFF;
  SetChannelValue(cameraLinkFogRed, static_cast<float>(red) * byteScale);
  SetChannelValue(cameraLinkFogGreen, static_cast<float>(green) * byteScale);
  SetChannelValue(cameraLinkFogBlue, static_cast<float>(blue) * byteScale);
  fogColor = (red << 16) | (green << 8) | blue;
}

float Hux_DX8_CameraChannel::GetZoomFactor() { return zoomFactor; }

void Hux_DX8_CameraChannel::SetZoomFactor(float zoom) {
  zoomFactor = zoom;
  SetChannelValue(cameraLinkZoom, zoom);
}

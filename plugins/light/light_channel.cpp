// The light: link table, construction, values and vectors from children or own values,
// saved record.
#include <iterator>

#include "hux_dx8_light_instance_channel.h"
#include "hux_dx8_light_manager.h"
#include "hux_float_channel.h"
#include "hux_vector_channel.h"
#include "runtime/engine_interface.h"
#include "sdk/link_table.h"
#include "sdk/record.h"
#include "sdk/report.h"
#include "sdk/type_guids.h"
#include "sdk/value_child.h"
#include "sdk/typed_channel.h"

namespace {

constexpr const char* ownValuesTag = "LIVI";
constexpr const char* ownVectorsTag = "LIVE";
// 1/255 as the channel has always rounded it.
constexpr float byteScale = 0.003921569f;
constexpr int unknownLightType = -1;

// One declaration per LightLink, in enum order. The fourth field repeats each link's position.
constexpr LinkDeclaration linkTable[] = {
    {"Light Pos", "Matrix", matrixValueGuid, 0, 1, 1, motionGuid},
    {"Diffuse", "Value Vector", vectorValueGuid, 1, 1},
    {"Attenuation", "Value Vector", vectorValueGuid, 2, 1},
    {"Range", "Value", floatValueGuid, 3, 1},
    {"Falloff", "Value", floatValueGuid, 4, 1},
    {"Theta", "Value", floatValueGuid, 5, 1},
    {"Phi", "Value", floatValueGuid, 6, 1},
    {"Light type", "Value", floatValueGuid, 7, 1},
    {"Specular", "Value Vector", vectorValueGuid, 8},
    {"Ambient", "Value Vector", vectorValueGuid, 9},
    {"Light state information", "Value", floatValueGuid, 10, 0, 0},
};
// Keeps the table and LightLink in step; adding a link to one without the other fails to compile.
static_assert(std::size(linkTable) == lightLinkCount);

}  // namespace

// When no manager is found, construction still completes after the error. EnableLight and
// DisableLight then do nothing.
Hux_DX8_LightInstanceChannel::Hux_DX8_LightInstanceChannel() {
  if (engineInterface != nullptr) {
    // Only a channel of the manager's own type is called as one.
    lightManager = AsChannelOfType<Hux_DX8_LightManager>(
        engineInterface->GetUniqueChannel(lightManagerGuid, nullptr), lightManagerGuid);
  }
  if (lightManager == nullptr) ReportError(engineInterface, "Couldn't initialize dx8 light !");
  SetChannelName("DX8 Light");
  DeclareLinks(*this, linkTable);
  // Calculate keeps the previous type for an unknown type value, so a valid start is needed.
  light.Type = D3DLIGHT_DIRECTIONAL;
}

Hux_DX8_LightInstanceChannel::~Hux_DX8_LightInstanceChannel() {
  // A light freed while switched on must not stay in the manager's slots.
  if (enabled && lightManager != nullptr) lightManager->RemoveLight(this);
}

// The diffuse child is also linked as the specular child. The two links then share one channel,
// and setting either changes both. The values below go to float children if linked, else to
// ownValues.
void Hux_DX8_LightInstanceChannel::OneTimeInitialize() {
  if (Hux_VectorChannel* diffuse = AsVectorChannel(GetChildFromLinkPosition(lightLinkDiffuse, 0))) {
    diffuse->SetVector(D3DXVECTOR3(1.0f, 1.0f, 1.0f));
    SetChild(diffuse, 0, lightLinkSpecular);
  }
  if (Hux_VectorChannel* attenuation = AsVectorChannel(GetChildFromLinkPosition(lightLinkAttenuation, 0))) {
    attenuation->SetVector(D3DXVECTOR3(1.0f, 0.0f, 0.0f));
  }
  SetChannelValue(10000.0f, lightLinkRange);
  SetChannelValue(1.0f, lightLinkFalloff);
  SetChannelValue(1.0f, lightLinkTheta);
  SetChannelValue(2.0f, lightLinkPhi);
}

bool Hux_DX8_LightInstanceChannel::SaveChannel(ZylFileSaver& saver) {
  if (!Zyl_Channel::SaveChannel(saver)) return false;
  // && stops at the first failure, so the vectors are not written when the values fail.
  return SaveValue(saver, ownValuesTag, ownValues) && SaveValue(saver, ownVectorsTag, ownVectors);
}

bool Hux_DX8_LightInstanceChannel::LoadChannel(ZylFileLoader& loader, Zyl_ChannelGroup* group) {
  if (!Zyl_Channel::LoadChannel(loader, group)) return false;
  return Usable(LoadValue(loader, ownValuesTag, ownValues)) &&
         Usable(LoadValue(loader, ownVectorsTag, ownVectors));
}

void Hux_DX8_LightInstanceChannel::DoDependencyInit(Zyl_List* dependencies) {
  AddChannelGuidDepend(lightManagerGuid, dependencies);
}

int Hux_DX8_LightInstanceChannel::OwnVectorIndex(int link) {
  switch (link) {
    case lightLinkDiffuse: return 0;
    case lightLinkAttenuation: return 1;
    case lightLinkSpecular: return 2;
    case lightLinkAmbient: return 3;
    default: return -1;
  }
}

// A linked child always wins. A child that is not a float channel reads 0 rather than the own
// value. Without a child, links 8..10 read 0 because only eight own values exist. Example: Range
// with no child reads ownValues[3], 10000 by default.
float Hux_DX8_LightInstanceChannel::GetChannelValue(int index) {
  if (index < 0 || index >= lightLinkCount) return 0.0f;
  if (Zyl_Channel* child = GetChildFromLinkPosition(index, 0)) {
    Hux_FloatChannel* value = AsFloatChannel(child);
    return value != nullptr ? value->GetFloat() : 0.0f;
  }
  return index < ownValueCount ? ownValues[index] : 0.0f;
}

void Hux_DX8_LightInstanceChannel::SetChannelValue(float value, int index) {
  if (index < 0 || index >= lightLinkCount) return;
  // A non-float child swallows the value; ownValues is not updated.
  if (Zyl_Channel* child = GetChildFromLinkPosition(index, 0)) {
    if (Hux_FloatChannel* target = AsFloatChannel(child)) target->SetFloat(value);
    return;
  }
  if (index < ownValueCount) ownValues[index] = value;
}

// Returns 0 for a non-vector child, for a link with no own vector (such as Range) and for a
// component outside 0..2.
float Hux_DX8_LightInstanceChannel::GetVectorValue(int link, int component) {
  if (link < 0 || link >= lightLinkCount) return 0.0f;
  D3DXVECTOR3 vector(0.0f, 0.0f, 0.0f);
  if (Zyl_Channel* child = GetChildFromLinkPosition(link, 0)) {
    Hux_VectorChannel* value = AsVectorChannel(child);
    if (value == nullptr) return 0.0f;
    vector = value->GetVector();
  } else {
    const int own = OwnVectorIndex(link);
    if (own < 0) return 0.0f;
    vector = ownVectors[own];
  }
  switch (component) {
    case 0: return vector.x;
    case 1: return vector.y;
    case 2: return vector.z;
    default: return 0.0f;
  }
}

void Hux_DX8_LightInstanceChannel::SetVectorValue(int link, D3DXVECTOR3 value) {
  if (link < 0 || link >= lightLinkCount) return;
  if (Zyl_Channel* child = GetChildFromLinkPosition(link, 0)) {
    if (Hux_VectorChannel* target = AsVectorChannel(child)) target->SetVector(value);
    return;
  }
  const int own = OwnVectorIndex(link);
  if (own >= 0) ownVectors[own] = value;
}

// Example: 0x000000FF gives red 255 × byteScale ≈ 1.0 and green and blue 0. Bits 24..31 are
// ignored.
void Hux_DX8_LightInstanceChannel::SetLightColor(DWORD color) {
  const float red = static_cast<float>(color & 0xFF);
  const float green = static_cast<float>((color >> 8) & 0xFF);
  const float blue = static_cast<float>((color >> 16) & 0xFF);
  SetVectorValue(lightLinkDiffuse, D3DXVECTOR3(red, green, blue) * byteScale);
}

// Only stored and returned; nothing in this channel reads it.
void Hux_DX8_LightInstanceChannel::SetLightID(int index) { lightIndex = index; }
int Hux_DX8_LightInstanceChannel::GetLightID() { return lightIndex; }

int Hux_DX8_LightInstanceChannel::GetLightType() {
  // A value no int holds (NaN, infinities, huge values) is an unknown type, which keeps the
  // light's type, where a plain conversion is undefined.
  const float value = GetChannelValue(lightLinkType);
  // These bounds are the floats just outside int's range, so every value that passes truncates
  // into an int. NaN fails both comparisons.
  if (!(value > -2147483904.0f && value < 2147483648.0f)) return unknownLightType;
  return static_cast<int>(value);
}

void Hux_DX8_LightInstanceChannel::SetLightType(int type) {
  SetChannelValue(static_cast<float>(type), lightLinkType);
}

// Movement measured by the last Calculate, not recomputed here.
D3DXVECTOR3 Hux_DX8_LightInstanceChannel::GetDeltaMovement() { return deltaMovement; }

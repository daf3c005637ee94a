// The projection settings: link table, values from float children or own values, record.
#include <iterator>

#include "hux_projection_settings_channel.h"
#include "sdk/link_table.h"
#include "sdk/record.h"
#include "sdk/type_guids.h"
#include "sdk/value_child.h"

namespace {

// Tag for the three own values, written after the common channel record in the order near plane,
// far plane, zoom.
constexpr const char* settingsTag = "PRSE";

// Each link takes one "Value" float channel. The last field matches the ProjectionSettingsLink
// position that the getters read from.
constexpr LinkDeclaration linkTable[] = {
    {"Near Plane", "Value", floatValueGuid, 0},
    {"Far Plane", "Value", floatValueGuid, 1},
    {"Zoom", "Value", floatValueGuid, 2},
};
// If the table and the link enum differ in length, this fails to compile.
static_assert(std::size(linkTable) == projectionLinkCount);

}  // namespace

Hux_ProjectionSettingsChannel::Hux_ProjectionSettingsChannel() {
  DeclareLinks(*this, linkTable);
  SetChannelName("DX8 Projection Settings");
}

Hux_ProjectionSettingsChannel::~Hux_ProjectionSettingsChannel() = default;

// Only the own values are saved; values from linked float children are not part of the record.
bool Hux_ProjectionSettingsChannel::SaveChannel(ZylFileSaver& saver) {
  if (!Hux_MatrixChannel::SaveChannel(saver)) return false;
  return SaveValue(saver, settingsTag, ownValues);
}

// If the base load fails, the own values are not read.
bool Hux_ProjectionSettingsChannel::LoadChannel(ZylFileLoader& loader, Zyl_ChannelGroup* group) {
  if (!Hux_MatrixChannel::LoadChannel(loader, group)) return false;
  return Usable(LoadValue(loader, settingsTag, ownValues));
}

// Reads the first child on the near plane link and falls back to the own value when the link is
// empty; e.g. with nothing linked and nothing loaded, this returns 0.4.
float Hux_ProjectionSettingsChannel::GetNearPlane() {
  return ReadFloatChild(GetChildFromLinkPosition(projectionLinkNearPlane, 0),
                        ownValues[projectionLinkNearPlane]);
}

float Hux_ProjectionSettingsChannel::GetFarPlane() {
  return ReadFloatChild(GetChildFromLinkPosition(projectionLinkFarPlane, 0),
                        ownValues[projectionLinkFarPlane]);
}

float Hux_ProjectionSettingsChannel::GetZoom() {
  return ReadFloatChild(GetChildFromLinkPosition(projectionLinkZoom, 0), ownValues[projectionLinkZoom]);
}

// The setters change only the own values, so they do not affect a getter while its link has a
// child.
void Hux_ProjectionSettingsChannel::SetNearPlane(float value) { ownValues[projectionLinkNearPlane] = value; }
void Hux_ProjectionSettingsChannel::SetFarPlane(float value) { ownValues[projectionLinkFarPlane] = value; }
void Hux_ProjectionSettingsChannel::SetZoom(float value) { ownValues[projectionLinkZoom] = value; }

// The primitive channel: link table, shape settings, evaluation and the saved record (the
// shape settings only; loading rebuilds the mesh).
#include "sdk/type_guids.h"
#include "sdk/link_table.h"
#include "sdk/record.h"
#include "hux_dx8_primitive.h"
#include "hux_float_channel.h"
#include "sdk/value_child.h"

namespace {

// Sets 0 and 1 get matrix links and set 2 gets none. The complexity link sits at position 2, which
// complexityLink must match.
constexpr LinkDeclaration linkTable[] = {
    {"Texture Matrix Set 0", "Matrix", matrixValueGuid, 0},
    {"Texture Matrix Set 1", "Matrix", matrixValueGuid, 1},
    {"Primitive Complexity", "Value", floatValueGuid, 2},
    {"Primitive Information", "Type depends on setting", wildcardGuid, -1},
};

// Tags indexed by texture set, one table for the offsets and one for the used flags.
constexpr const char* offsetTags[Hux_DX8_ObjectDataChannel::textureSetCount] = {"PRT1", "PRT2", "PRT3"};
constexpr const char* usedTags[Hux_DX8_ObjectDataChannel::textureSetCount] = {"PRUT", "PRU2", "PRU3"};

}  // namespace

Hux_DX8_Primitive::Hux_DX8_Primitive() {
  SetChannelName("DX8 Primitive");
  DeclareLinks(*this, linkTable);  // replaces the object data's table
}

Hux_DX8_Primitive::~Hux_DX8_Primitive() = default;

// Rebuilds when no shape exists or the complexity changed, then draws. After a failed build
// nothing is drawn, and the next call tries again. A line strip never uses the mesh draw.
void Hux_DX8_Primitive::CallChannel() {
  if (CheckIfPrimitiveChange()) CreateShape();
  if (!shapeBuilt) return;
  if (primitiveType == primitiveLineStrip) {
    DrawLine();
  } else {
    Hux_DX8_ObjectDataChannel::CallChannel();
  }
}

void Hux_DX8_Primitive::UpdateData() {
  if (CheckIfPrimitiveChange()) CreateShape();
}

// Once a shape is built, only a linked complexity value can ask for a rebuild. With complexity 12,
// a child value of 12.0 means no change and 16.0 means a rebuild.
bool Hux_DX8_Primitive::CheckIfPrimitiveChange() {
  if (!shapeBuilt) return true;
  Hux_FloatChannel* value = AsFloatChannel(GetChildFromLinkPosition(complexityLink, 0));
  return value != nullptr && value->GetFloat() != static_cast<float>(complexity);
}

// Marks the shape stale only; the rebuild waits for the next CallChannel or UpdateData.
void Hux_DX8_Primitive::SetPrimitiveType(int type) {
  primitiveType = type;
  shapeBuilt = false;
}

int Hux_DX8_Primitive::GetPrimitiveType() { return primitiveType; }
bool Hux_DX8_Primitive::GetPolygonFlip() { return polygonFlip; }

void Hux_DX8_Primitive::SetPolygonFlip(bool flip) {
  polygonFlip = flip;
  shapeBuilt = false;
}

bool Hux_DX8_Primitive::SaveChannel(ZylFileSaver& saver) {
  // The common record only: the mesh itself is rebuilt on load.
  if (!Zyl_Channel::SaveChannel(saver)) return false;
  // A shape not built yet has no arrays to tell which sets are used; its flags stand.
  if (shapeBuilt && vertexCount > 0) {
    // Takes the used flags from the arrays, so a reload builds the same texture sets.
    for (int set = 0; set < textureSetCount; ++set) textureSetUsed[set] = GetVertexTUUse(set);
  }
  // LoadChannel reads these blocks in this order, so changing one method means changing both.
  bool saved = SaveValue(saver, "PRST", primitiveType) && SaveFlag(saver, "PRFP", polygonFlip);
  for (int set = 0; set < textureSetCount; ++set) {
    saved = saved && SaveValue(saver, offsetTags[set], textureOffsets[set]);
  }
  saved = saved && SaveValue(saver, "PRTM", textureMappings) &&
          SaveValue(saver, "POTT", textureTransformModes);
  for (int set = 0; set < textureSetCount; ++set) {
    saved = saved && SaveFlag(saver, usedTags[set], textureSetUsed[set]);
  }
  return saved;
}

// Any unusable block fails the load before the shape is touched. On success the shape is rebuilt
// at once with the loaded settings. Without a device, CreateShape returns early and shapeBuilt
// stays false, so the next evaluation builds it.
bool Hux_DX8_Primitive::LoadChannel(ZylFileLoader& loader, Zyl_ChannelGroup* group) {
  if (!Zyl_Channel::LoadChannel(loader, group)) return false;
  bool loaded = Usable(LoadValue(loader, "PRST", primitiveType)) &&
                Usable(LoadFlag(loader, "PRFP", polygonFlip));
  for (int set = 0; set < textureSetCount; ++set) {
    loaded = loaded && Usable(LoadValue(loader, offsetTags[set], textureOffsets[set]));
  }
  loaded = loaded && Usable(LoadValue(loader, "PRTM", textureMappings)) &&
           Usable(LoadValue(loader, "POTT", textureTransformModes));
  for (int set = 0; set < textureSetCount; ++set) {
    loaded = loaded && Usable(LoadFlag(loader, usedTags[set], textureSetUsed[set]));
  }
  if (!loaded) return false;
  shapeBuilt = false;
  CreateShape();
  return true;
}

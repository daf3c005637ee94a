// The surface: link table, material from value children or saved values, saved record.
#include <iterator>

#include "sdk/type_guids.h"
#include "sdk/link_table.h"
#include "sdk/record.h"
#include "sdk/report.h"
#include "hux_dx8_direct_graphics_channel.h"
#include "hux_dx8_surface_channel.h"
#include "hux_dx8_texture_channel.h"
#include "runtime/engine_interface.h"
#include "sdk/graphics_device.h"
#include "sdk/value_child.h"

namespace {

// The three tags name the saved blocks, and SaveChannel and LoadChannel both handle them in this
// order: material, transparency mode, collision flag.
constexpr const char* materialTag = "SUMA";
constexpr const char* transparencyTag = "SUTR";
constexpr const char* collisionTag = "SUCO";

// Seventeen floats, as the block stores them.
static_assert(sizeof(D3DMATERIAL8) == 68);

// The last field of each entry is its link position, from Object Data at 0 to Specular Power at 7.
// GetMaterial and GetObjectData fetch children by the surfaceLink constants, so each constant must
// equal its position here.
constexpr LinkDeclaration linkTable[] = {
    {"Object Data", "DX8 3D ObjectData", objectDataGuid, 0},
    {"Texture", "DX8 Texture", textureChannelGuid, 1},
    {"Diffuse Color", "Value Vector", vectorValueGuid, 2},
    {"Ambient Color", "Value Vector", vectorValueGuid, 3},
    {"Specular Color", "Value Vector", vectorValueGuid, 4},
    {"Emissive Color", "Value Vector", vectorValueGuid, 5},
    {"Diffuse Alpha", "Value", floatValueGuid, 6},
    {"Specular Power", "Value", floatValueGuid, 7},
};
// Fails the build when an entry is added or removed without changing surfaceLinkCount.
static_assert(std::size(linkTable) == surfaceLinkCount);

D3DCOLORVALUE Color(float r, float g, float b, float a) { return D3DCOLORVALUE{r, g, b, a}; }

// Only r, g and b come from the vector child, and alpha keeps its value. The colour already in
// place is handed to ReadVectorChild as its default.
void ReadColorChild(Zyl_Channel* child, D3DCOLORVALUE* color) {
  const D3DXVECTOR3 rgb = ReadVectorChild(child, D3DXVECTOR3(color->r, color->g, color->b));
  color->r = rgb.x;
  color->g = rgb.y;
  color->b = rgb.z;
}

}  // namespace

// The saved material starts with white diffuse and ambient and black specular and emissive, all
// with alpha 1. A diffuse alpha of 1 is not below 1, so the material-alpha test reads it as
// opaque.
Hux_DX8_SurfaceChannel::Hux_DX8_SurfaceChannel() {
  DeclareLinks(*this, linkTable);
  SetChannelName("DX8 Surface");
  D3DXMatrixIdentity(&surfaceMatrix);
  savedMaterial.Diffuse = Color(1, 1, 1, 1);
  savedMaterial.Ambient = Color(1, 1, 1, 1);
  savedMaterial.Specular = Color(0, 0, 0, 1);
  savedMaterial.Emissive = Color(0, 0, 0, 1);
  savedMaterial.Power = 0.0f;
  // Without an engine interface, no device is fetched and no error can be reported.
  if (engineInterface == nullptr) return;
  graphicsDevice = FetchGraphicsDevice(engineInterface);
  if (graphicsDevice == nullptr) ReportError(engineInterface, "Couldn't initialize Direct Graphics !");
}

Hux_DX8_SurfaceChannel::~Hux_DX8_SurfaceChannel() = default;

// The base record is written first, then the three blocks. && stops at the first write that fails.
bool Hux_DX8_SurfaceChannel::SaveChannel(ZylFileSaver& saver) {
  if (!Zyl_Channel::SaveChannel(saver)) return false;
  return SaveValue(saver, materialTag, savedMaterial) &&
         SaveValue(saver, transparencyTag, transparencyMode) &&
         SaveFlag(saver, collisionTag, includeInCollision);
}

// The three values load into locals seeded with the current ones and are committed only after all
// three loads are usable. Any failure therefore leaves the channel unchanged. The mode goes
// through SetTransparencyMode, so an unknown value becomes surfaceByMaterialAlpha.
bool Hux_DX8_SurfaceChannel::LoadChannel(ZylFileLoader& loader, Zyl_ChannelGroup* group) {
  if (!Zyl_Channel::LoadChannel(loader, group)) return false;
  D3DMATERIAL8 material = savedMaterial;
  int32_t mode = transparencyMode;
  bool collision = includeInCollision;
  if (!Usable(LoadValue(loader, materialTag, material)) ||
      !Usable(LoadValue(loader, transparencyTag, mode)) ||
      !Usable(LoadFlag(loader, collisionTag, collision))) {
    return false;
  }
  savedMaterial = material;
  SetTransparencyMode(mode);
  includeInCollision = collision;
  return true;
}

// The surface draws through the direct graphics channel, so it declares that channel as a
// dependency.
void Hux_DX8_SurfaceChannel::DoDependencyInit(Zyl_List* dependencies) {
  AddChannelGuidDepend(directGraphicsGuid, dependencies);
}

void Hux_DX8_SurfaceChannel::SetSurfaceMatrix(D3DXMATRIX matrix) { surfaceMatrix = matrix; }
D3DXMATRIX Hux_DX8_SurfaceChannel::GetSurfaceMatrix() { return surfaceMatrix; }

// Starts from the saved material and lets each linked value child override its part. Example: a
// saved diffuse of (1,1,1,1), a vector child giving (0.5,0,0) and an alpha child giving 0.25 yield
// a diffuse of (0.5,0,0,0.25).
D3DMATERIAL8 Hux_DX8_SurfaceChannel::GetMaterial() {
  D3DMATERIAL8 material = savedMaterial;
  ReadColorChild(GetChildFromLinkPosition(surfaceLinkDiffuse, 0), &material.Diffuse);
  ReadColorChild(GetChildFromLinkPosition(surfaceLinkAmbient, 0), &material.Ambient);
  ReadColorChild(GetChildFromLinkPosition(surfaceLinkSpecular, 0), &material.Specular);
  ReadColorChild(GetChildFromLinkPosition(surfaceLinkEmissive, 0), &material.Emissive);
  material.Diffuse.a = ReadFloatChild(GetChildFromLinkPosition(surfaceLinkAlpha, 0), material.Diffuse.a);
  material.Power = ReadFloatChild(GetChildFromLinkPosition(surfaceLinkPower, 0), material.Power);
  return material;
}

D3DMATERIAL8 Hux_DX8_SurfaceChannel::GetSavedMaterial() { return savedMaterial; }
void Hux_DX8_SurfaceChannel::SetSavedMaterial(D3DMATERIAL8 material) { savedMaterial = material; }

int Hux_DX8_SurfaceChannel::GetTransparencyMode() { return transparencyMode; }

void Hux_DX8_SurfaceChannel::SetTransparencyMode(int mode) {
  // An unknown mode from a file falls back to the material's alpha.
  transparencyMode = (mode == surfaceAlwaysOpaque || mode == surfaceAlwaysTransparent)
                         ? mode
                         : surfaceByMaterialAlpha;
}

// The two fixed modes decide on their own. Otherwise the live diffuse alpha decides, so an alpha
// child giving 0.5 sends the surface to the transparent pass.
bool Hux_DX8_SurfaceChannel::GetIfTransparent() {
  if (transparencyMode == surfaceAlwaysOpaque) return false;
  if (transparencyMode == surfaceAlwaysTransparent) return true;
  return GetMaterial().Diffuse.a < 1.0f;
}

bool Hux_DX8_SurfaceChannel::GetIncludeInCollision() { return includeInCollision; }
void Hux_DX8_SurfaceChannel::SetIncludeInCollision(bool include) { includeInCollision = include; }

// Returns null unless the first link's child is based on the object data type, so a caller only
// has to test for null.
Zyl_Channel* Hux_DX8_SurfaceChannel::GetObjectData() {
  Zyl_Channel* mesh = GetChildFromLinkPosition(surfaceLinkObjectData, 0);
  return IsBasedOn(mesh, objectDataGuid) ? mesh : nullptr;
}

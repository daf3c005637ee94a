// The groups of derived draw state that setters mark stale, and the group of every
// render state, so that validation redoes only what a change can affect (a new world
// matrix does not re-derive the lights).
#pragma once

#include <array>
#include <cstdint>

#include "d3d8/d3d8types.h"
#include "limits.h"

namespace d3d8sw {

enum DirtyGroup : unsigned {
  kDirtyTransforms = 1,  // world, view, projection, viewport
  kDirtyLights = 2,      // lights (in camera space), material, lighting states
  kDirtyFog = 4,         // fog states; W-based table fog follows the projection
  kDirtyStages = 8,      // texture stages, their textures and matrices, texture factor
  kDirtyOutput = 16,     // rasterisation, depth, stencil, alpha test, blending
  kDirtyAll = 31,
};

namespace dirty_detail {

struct StateGroup {
  DWORD state;
  unsigned group;
};

// Render states outside the output group; every other state belongs to it.
inline constexpr StateGroup kGroupedStates[] = {
    {D3DRS_LIGHTING, kDirtyLights},
    {D3DRS_SPECULARENABLE, kDirtyLights},
    {D3DRS_NORMALIZENORMALS, kDirtyLights},
    {D3DRS_LOCALVIEWER, kDirtyLights},
    {D3DRS_COLORVERTEX, kDirtyLights},
    {D3DRS_DIFFUSEMATERIALSOURCE, kDirtyLights},
    {D3DRS_SPECULARMATERIALSOURCE, kDirtyLights},
    {D3DRS_AMBIENTMATERIALSOURCE, kDirtyLights},
    {D3DRS_EMISSIVEMATERIALSOURCE, kDirtyLights},
    {D3DRS_AMBIENT, kDirtyLights},
    {D3DRS_FOGENABLE, kDirtyFog},
    {D3DRS_FOGTABLEMODE, kDirtyFog},
    {D3DRS_FOGVERTEXMODE, kDirtyFog},
    {D3DRS_RANGEFOGENABLE, kDirtyFog},
    {D3DRS_FOGSTART, kDirtyFog},
    {D3DRS_FOGEND, kDirtyFog},
    {D3DRS_FOGDENSITY, kDirtyFog},
    {D3DRS_FOGCOLOR, kDirtyFog},
    {D3DRS_TEXTUREFACTOR, kDirtyStages},
};

constexpr std::array<uint8_t, kRenderStateCount> makeTable() {
  std::array<uint8_t, kRenderStateCount> table{};
  for (auto& g : table) g = kDirtyOutput;
  for (const StateGroup& g : kGroupedStates) table[g.state] = static_cast<uint8_t>(g.group);
  return table;
}

constexpr bool groupedStatesValid() {
  for (size_t i = 0; i < std::size(kGroupedStates); ++i) {
    if (kGroupedStates[i].state >= static_cast<DWORD>(kRenderStateCount)) return false;
    for (size_t j = 0; j < i; ++j)
      if (kGroupedStates[j].state == kGroupedStates[i].state) return false;
  }
  return true;
}

}  // namespace dirty_detail

inline constexpr std::array<uint8_t, kRenderStateCount> kRenderStateGroups = dirty_detail::makeTable();
static_assert(dirty_detail::groupedStatesValid(), "a render state listed twice or out of range");
static_assert(kRenderStateGroups.size() == kRenderStateCount);
static_assert(kRenderStateGroups[D3DRS_AMBIENT] == kDirtyLights && kRenderStateGroups[D3DRS_FOGCOLOR] == kDirtyFog &&
              kRenderStateGroups[D3DRS_ZFUNC] == kDirtyOutput &&
              kRenderStateGroups[D3DRS_TEXTUREFACTOR] == kDirtyStages);

// The groups a new value of transform `state` makes stale.
inline unsigned transformGroups(D3DTRANSFORMSTATETYPE state) {
  switch (state) {
    case D3DTS_VIEW: return kDirtyTransforms | kDirtyLights;  // lights are kept in camera space
    case D3DTS_PROJECTION: return kDirtyTransforms | kDirtyFog;
    case D3DTS_WORLD: return kDirtyTransforms;
    default: return kDirtyStages;  // texture matrices
  }
}

}  // namespace d3d8sw

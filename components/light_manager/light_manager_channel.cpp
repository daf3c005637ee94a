// The light manager: slot assignment and the device's light and lighting states.
#include "hux_dx8_direct_graphics_channel.h"
#include "hux_dx8_light_instance_channel.h"
#include "hux_dx8_light_manager.h"
#include "sdk/graphics_device.h"
#include "sdk/report.h"
#include "sdk/type_guids.h"

// The device channel is fetched once. When it is missing, an error is reported but slots are still
// assigned later; only the device's light and lighting states are skipped.
Hux_DX8_LightManager::Hux_DX8_LightManager() {
  SetChannelName("DX8 Light Manager");
  graphicsDevice = FetchGraphicsDevice(engineInterface);
  if (graphicsDevice == nullptr) ReportError(engineInterface, "Couldn't initialize Direct Graphics !");
}

Hux_DX8_LightManager::~Hux_DX8_LightManager() = default;

void Hux_DX8_LightManager::DoDependencyInit(Zyl_List* dependencies) {
  AddChannelGuidDepend(directGraphicsGuid, dependencies);
}

int Hux_DX8_LightManager::FindSlot(const Hux_DX8_LightInstanceChannel* light) const {
  for (int slot = 0; slot < lightSlotCount; ++slot) {
    if (slots[slot] == light) return slot;
  }
  return -1;
}

// A light that already has a slot is left alone, so a repeated AddLight takes no second slot. The
// free slot found is the lowest one holding null; e.g. with slots 0 and 2 filled, the light gets
// slot 1 and light ID 1.
void Hux_DX8_LightManager::AddLight(Hux_DX8_LightInstanceChannel* light) {
  if (light == nullptr || FindSlot(light) >= 0) return;
  const int slot = FindSlot(nullptr);
  // When all eight slots are full, the light gets ID -1. The error is reported only for the first
  // such light of this manager.
  if (slot < 0) {
    if (!overflowReported) {
      ReportError(engineInterface, "Hux_DX8_LightManager::AddLight: all 8 light slots are in use, light skipped");
      overflowReported = true;
    }
    light->SetLightID(-1);
    return;
  }
  slots[slot] = light;
  light->SetLightID(slot);
  // The slot and ID are set before the device is checked, so RemoveLight can free the slot even
  // when there is no device.
  const D3DLIGHT8 info = light->GetLightInfo();
  IDirect3DDevice8* device = graphicsDevice ? graphicsDevice->GetDirect3dDevice() : nullptr;
  if (device == nullptr) return;
  device->SetLight(static_cast<DWORD>(slot), &info);
  device->LightEnable(static_cast<DWORD>(slot), TRUE);
  // Lighting is switched on again each time a light is added.
  graphicsDevice->SetRenderState(D3DRS_LIGHTING, TRUE);
}

// A light without a slot, including one skipped for overflow, is ignored. Otherwise its slot is
// freed and its device light disabled, and lighting goes off once the active count reaches 0.
void Hux_DX8_LightManager::RemoveLight(Hux_DX8_LightInstanceChannel* light) {
  if (light == nullptr) return;
  const int slot = FindSlot(light);
  if (slot < 0) return;  // never got a slot
  slots[slot] = nullptr;
  light->SetLightID(-1);
  IDirect3DDevice8* device = graphicsDevice ? graphicsDevice->GetDirect3dDevice() : nullptr;
  if (device == nullptr) return;
  device->LightEnable(static_cast<DWORD>(slot), FALSE);
  if (GetActiveLightCount() == 0) graphicsDevice->SetRenderState(D3DRS_LIGHTING, FALSE);
}

Hux_DX8_LightInstanceChannel* Hux_DX8_LightManager::GetLightInSlot(int slot) {
  return (slot >= 0 && slot < lightSlotCount) ? slots[slot] : nullptr;
}

int Hux_DX8_LightManager::GetActiveLightCount() {
  int count = 0;
  for (const Hux_DX8_LightInstanceChannel* light : slots) count += light != nullptr ? 1 : 0;
  return count;
}

// The saved record: vertex arrays, texture offsets, indices, polygon type, texture
// mappings and transform modes as tagged blocks, with the older block names on reading.
#include <new>

#include "hux_dx8_object_data_channel.h"
#include "sdk/record.h"
#include "sdk/report.h"

namespace {

// Sends the text as an error through the loader's engine interface.
void Report(ZylFileLoader& loader, const char* text) { ReportError(loader.engineInterface, text); }

}  // namespace

bool Hux_DX8_ObjectDataChannel::SaveChannel(ZylFileSaver& saver) {
  // The base channel is saved first, and its failure ends the save.
  if (!Zyl_Channel::SaveChannel(saver)) return false;
  uint32_t flags = 0;
  if (positions) flags |= D3DFVF_XYZ;
  if (normals) flags |= D3DFVF_NORMAL;
  // Only the highest present set is flagged, so sets 0 and 2 give D3DFVF_TEX3. The flags also
  // replace vertexFormat.
  if (textureSets[2]) {
    flags |= D3DFVF_TEX3;
  } else if (textureSets[1]) {
    flags |= D3DFVF_TEX2;
  } else if (textureSets[0]) {
    flags |= D3DFVF_TEX1;
  }
  if (colours) flags |= D3DFVF_DIFFUSE;
  vertexFormat = flags;
  SaveValue(saver, "VRCO", vertexCount);
  SaveValue(saver, "VRFL", flags);
  if (positions) SaveArray(saver, "VPPI", positions.get(), vertexCount);
  if (normals) SaveArray(saver, "VNNI", normals.get(), vertexCount);
  static constexpr const char* dataTags[textureSetCount] = {"VTD0", "VTD1", "VTD2"};
  static constexpr const char* offsetTags[textureSetCount] = {"VTO0", "VTO1", "VTO2"};
  // Each present set writes its data block followed by its offset block.
  for (int s = 0; s < textureSetCount; ++s) {
    if (!textureSets[s]) continue;
    SaveArray(saver, dataTags[s], textureSets[s].get(), vertexCount);
    SaveValue(saver, offsetTags[s], textureOffsets[s]);
  }
  if (colours) SaveArray(saver, "VCNC", colours.get(), vertexCount);
  // An index count without stored indices saves zero indices, so the record reloads.
  if (!indices && indexCount > 0) {
    indices.reset(new (std::nothrow) uint16_t[indexCount]());
    if (!indices) return false;
  }
  SaveValue(saver, "POCO", indexCount);
  SaveArray(saver, "PODA", indices.get(), indexCount);
  SaveValue(saver, "POTY", polygonType);
  SaveValue(saver, "PONM", textureMappings);
  SaveValue(saver, "POTT", textureTransformModes);
  return true;
}

bool Hux_DX8_ObjectDataChannel::LoadChannel(ZylFileLoader& loader, Zyl_ChannelGroup* group) {
  // Cleared first so that nothing from an earlier load survives.
  Release();
  if (!Zyl_Channel::LoadChannel(loader, group)) return false;
  uint32_t count = 0;
  BlockRead read = LoadValue(loader, "VRCO", count);
  if (read == BlockRead::missing) {
    Report(loader, "Couldn't find VRCO header");
    // A record without VRCO is reported but counts as loaded, leaving an empty channel.
    return true;
  }
  if (read == BlockRead::bad) return false;
  uint32_t flags = 0;
  read = LoadValue(loader, "VRFL", flags);
  if (read != BlockRead::read) {
    if (read == BlockRead::missing) Report(loader, "Couldn't find VRFL header");
    return false;
  }
  vertexFormat = flags;
  // Every vertex array takes at least 4 bytes a vertex in the record, so a larger count
  // cannot be genuine; checked before the zero-filled arrays of the older layout exist.
  constexpr uint32_t arrayFlags = D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_DIFFUSE | D3DFVF_TEX3;
  const int bufferSize = loader.GetBufferSize();
  const uint32_t recordBytes = bufferSize > 0 ? static_cast<uint32_t>(bufferSize) : 0;
  // With a 400-byte record, up to 100 vertices are accepted when any vertex array flag is set; 101
  // is refused.
  if ((flags & arrayFlags) != 0 && count > recordBytes / 4) {
    Report(loader, "Hux_DX8_ObjectDataChannel::LoadChannel: vertex count exceeds the record");
    return false;
  }
  vertexCount = count;
  if (!LoadVertexBlocks(loader)) return false;
  if (!LoadIndexBlocks(loader)) return false;
  // Buffers are built only for a nonempty mesh, and a failed build does not fail the load.
  if (vertexCount > 0) CreateVertexBuffer();
  return true;
}

bool Hux_DX8_ObjectDataChannel::LoadVertexBlocks(ZylFileLoader& loader) {
  // Each array is sought under its older tag and then its newer one; any result that Usable
  // rejects ends the load with false.
  const uint32_t n = vertexCount;
  if (vertexFormat & D3DFVF_XYZ) {
    if (!Usable(LoadArray(loader, "VPDA", n, positions))) return false;
    if (!Usable(LoadArray(loader, "VPPI", n, positions))) return false;
  }
  if (vertexFormat & D3DFVF_NORMAL) {
    if (!Usable(LoadArray(loader, "VNDA", n, normals))) return false;
    if (!Usable(LoadArray(loader, "VNNI", n, normals))) return false;
  }
  // The older layout: each flag bit gives a set its (zero-filled) array, then the next
  // "VTDA" and "VTOP" blocks fill it. 0x300 thus reads sets 0, 0, 1 in turn.
  auto loadOldSet = [&](int set) {
    std::unique_ptr<D3DXVECTOR2[]> array;
    if (n > 0) {
      array.reset(new (std::nothrow) D3DXVECTOR2[n]());
      if (!array) return false;
    }
    if (!Usable(LoadArray(loader, "VTDA", n, array))) return false;
    textureSets[set] = std::move(array);
    return Usable(LoadValue(loader, "VTOP", textureOffsets[set]));
  };
  if ((vertexFormat & D3DFVF_TEX1) && !loadOldSet(0)) return false;
  // With TEX2 set, set 0 is read again and then set 1, so the later set 0 block replaces the
  // first.
  if (vertexFormat & D3DFVF_TEX2) {
    if (!loadOldSet(0) || !loadOldSet(1)) return false;
  }
  static constexpr const char* dataTags[textureSetCount] = {"VTD0", "VTD1", "VTD2"};
  static constexpr const char* offsetTags[textureSetCount] = {"VTO0", "VTO1", "VTO2"};
  for (int s = 0; s < textureSetCount; ++s) {
    BlockRead data = LoadArray(loader, dataTags[s], n, textureSets[s]);
    if (!Usable(data)) return false;
    // The offset block is required only when the set's data block was read, matching SaveChannel,
    // which writes the two together.
    if (data == BlockRead::read &&
        !Usable(LoadValue(loader, offsetTags[s], textureOffsets[s]))) {
      return false;
    }
  }
  // Colours are skipped for a zero vertex count even when flagged.
  if ((vertexFormat & D3DFVF_DIFFUSE) && n > 0) {
    if (!Usable(LoadArray(loader, "VCDA", n, colours))) return false;
    if (!Usable(LoadArray(loader, "VCNC", n, colours))) return false;
  }
  return true;
}

// POCO, PODA and POTY must each be read, and a missing one is reported and fails. The mappings are
// then tried under POTM and then PONM, followed by the transform modes under POTT.
bool Hux_DX8_ObjectDataChannel::LoadIndexBlocks(ZylFileLoader& loader) {
  uint32_t count = 0;
  BlockRead read = LoadValue(loader, "POCO", count);
  if (read != BlockRead::read) {
    if (read == BlockRead::missing) Report(loader, "Couldn't find POCO header");
    return false;
  }
  // Set before the array is read, so a failed read still leaves the new count.
  indexCount = count;
  read = LoadArray(loader, "PODA", count, indices);
  if (read != BlockRead::read) {
    if (read == BlockRead::missing) Report(loader, "Couldn't find PODA header");
    return false;
  }
  read = LoadValue(loader, "POTY", polygonType);
  if (read != BlockRead::read) {
    if (read == BlockRead::missing) Report(loader, "Couldn't find POTY header");
    return false;
  }
  return Usable(LoadValue(loader, "POTM", textureMappings)) &&
         Usable(LoadValue(loader, "PONM", textureMappings)) &&
         Usable(LoadValue(loader, "POTT", textureTransformModes));
}

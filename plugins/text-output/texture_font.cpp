// TextureFont: the glyph texture (layout and A4R4G4B4 fill), the vertex buffer and the two
// state blocks, and their release.
#include "texture_font.h"

#include <cstring>
#include <memory>

namespace {

// The 4-bit alpha of a white-on-black pixel (bits 4..7 of its blue byte) as a white texel.
uint16_t Texel(uint32_t pixel) {
  // Examples: pixel 0xF0 gives 0xFFFF (opaque white), 0x70 gives 0x7FFF, and any blue byte below
  // 0x10 gives 0 (fully transparent).
  const uint16_t alpha = (pixel >> 4) & 0xF;
  return alpha > 0 ? static_cast<uint16_t>((alpha << 12) | 0x0FFF) : 0;
}

}  // namespace

TextureFont::TextureFont(const char* name, int points, DWORD flags)
    : height(points), styleFlags(flags) {
  // strncpy leaves no terminator when the name has 79 or more characters, so the next line adds
  // one.
  if (name != nullptr) std::strncpy(faceName, name, maxFaceNameLength);
  faceName[maxFaceNameLength] = '\0';
}

TextureFont::~TextureFont() {
  // Draw objects must go first, because deleting the state blocks needs the device, and
  // ReleaseGlyphTexture clears it.
  ReleaseDrawObjects();
  ReleaseGlyphTexture();
}

HRESULT TextureFont::CreateGlyphTexture(IDirect3DDevice8* newDevice) {
  // Returns success without creating anything.
  if (newDevice == nullptr) return 0;
  device = newDevice;
  // Examples: 8 points gives 256, 30 points gives 512, and 48 points gives 1024.
  DWORD side = height > 40 ? 1024 : height > 20 ? 512 : 256;
  textureScale = 1.0f;
  D3DCAPS8 caps{};
  // For example, side 1024 with a maximum width of 512 gives textureScale 0.5 and side 512. The
  // glyphs are then rendered at half size, and drawing divides by textureScale to bring them back
  // to full screen size.
  if (device->GetDeviceCaps(&caps) >= 0 && caps.MaxTextureWidth > 0 && side > caps.MaxTextureWidth) {
    textureScale = static_cast<float>(caps.MaxTextureWidth) / static_cast<float>(side);
    side = caps.MaxTextureWidth;
  }
  textureWidth = textureHeight = side;
  // ReleaseGlyphTexture clears device, which is why the next line sets it again.
  ReleaseGlyphTexture();
  device = newDevice;
  HRESULT result = device->CreateTexture(side, side, 1, 0, D3DFMT_A4R4G4B4, D3DPOOL_MANAGED, &texture);
  if (result < 0) {
    texture = nullptr;
    return result;
  }

  gdi::FontRequest request;
  request.faceName = faceName;
  // The size in points is turned into pixels at the scaled DPI. For example, 8 points at screenDpi
  // 96 and scale 1 is about 10.7 pixels.
  request.height = -gdi::MulDiv(height, static_cast<int>(gdi::screenDpi * textureScale), 72);
  request.weight = (styleFlags & boldFlag) ? 700 : 400;
  request.italic = (styleFlags & italicFlag) != 0;
  std::unique_ptr<gdi::Font> font = gdi::CreateFont(request);
  // The texture created above is kept; the caller's DiscardFont releases it.
  if (font == nullptr) return E_FAIL;
  resolvedFace = font->ResolvedFace() + " (" + font->FilePath() + ")";
  faceMatch = font->Match();

  gdi::Bitmap bitmap(static_cast<int>(side), static_cast<int>(side));
  const int width = static_cast<int>(side);
  int x = 0, y = 0;
  // Only 32..126 are laid out, so slot 95 (character 127) keeps zero coordinates.
  for (int code = 32; code <= 126; ++code) {
    const char character = static_cast<char>(code);
    const gdi::Extent extent = font->TextExtent(std::string_view(&character, 1));
    // Wraps when the glyph plus a 1-pixel gap would pass the right edge. The row advances by the
    // current character's height.
    if (x + extent.cx + 1 > width) {
      x = 0;
      y += extent.cy + 1;
    }
    font->DrawOpaque(bitmap, x, y, std::string_view(&character, 1));
    const float s = static_cast<float>(side);
    // Coordinates are fractions of the side. For example, x 10 and width 6 on side 256 give left
    // 0.039 and right 0.0625.
    glyphs[code - 32] = Glyph{x / s, y / s, (x + extent.cx) / s, (y + extent.cy) / s};
    x += extent.cx + 1;
  }

  D3DLOCKED_RECT locked{};
  result = texture->LockRect(0, &locked, nullptr, 0);
  if (result < 0) return result;
  // Row by row at the lock's pitch: equal to a packed copy when rows are 2 × side bytes.
  const size_t rowBytes = static_cast<size_t>(side) * 2;
  // Falls back to packed rows when the pitch reported is not positive or is shorter than a row.
  const size_t pitch = locked.Pitch > 0 && static_cast<size_t>(locked.Pitch) >= rowBytes
                           ? static_cast<size_t>(locked.Pitch)
                           : rowBytes;
  auto* bits = static_cast<uint8_t*>(locked.pBits);
  for (DWORD row = 0; row < side; ++row) {
    auto* out = bits + row * pitch;
    for (DWORD column = 0; column < side; ++column) {
      const uint16_t texel = Texel(bitmap.At(static_cast<int>(column), static_cast<int>(row)));
      // memcpy writes the 16-bit texel without assuming alignment.
      std::memcpy(out + 2 * column, &texel, 2);
    }
  }
  texture->UnlockRect(0);
  return 0;
}

HRESULT TextureFont::CreateDrawObjects() {
  // Requires a successful CreateGlyphTexture, which sets device.
  if (device == nullptr) return E_FAIL;
  // Makes room for 300 vertices of 28 bytes each, 8400 bytes. This is a default-pool resource, so
  // it is lost with the device; that is why InvalidateDeviceObjects discards the font.
  const HRESULT result = device->CreateVertexBuffer(bufferVertices * vertexSize,
                                                    D3DUSAGE_WRITEONLY | D3DUSAGE_DYNAMIC, 0,
                                                    D3DPOOL_DEFAULT, &vertexBuffer);
  if (result < 0) {
    vertexBuffer = nullptr;
    return result;
  }
  // Both blocks record the same states. The saved one is later refilled by CaptureStateBlock with
  // the caller's current values, and the drawing one applies the values below.
  const HRESULT saved = RecordStates(&savedStateBlock);
  if (saved < 0) return saved;
  return RecordStates(&drawingStateBlock);
}

HRESULT TextureFont::RecordStates(DWORD* block) {
  // Between BeginStateBlock and EndStateBlock the Set calls are recorded, not applied.
  HRESULT result = device->BeginStateBlock();
  if (result < 0) return result;
  device->SetTexture(0, texture);
  device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
  device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
  device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
  device->SetRenderState(D3DRS_ALPHATESTENABLE, TRUE);
  // With GREATEREQUAL, texels whose modulated alpha is below 8 of 255 write no pixel, so the empty
  // parts of the texture leave the screen untouched.
  device->SetRenderState(D3DRS_ALPHAREF, 8);
  device->SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_GREATEREQUAL);
  device->SetRenderState(D3DRS_FILLMODE, D3DFILL_SOLID);
  device->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
  // Depth and stencil are off, so text draws over the scene regardless of depth.
  device->SetRenderState(D3DRS_ZENABLE, FALSE);
  device->SetRenderState(D3DRS_STENCILENABLE, FALSE);
  device->SetRenderState(D3DRS_CLIPPING, TRUE);
  device->SetRenderState(D3DRS_EDGEANTIALIAS, FALSE);
  device->SetRenderState(D3DRS_CLIPPLANEENABLE, 0);
  device->SetRenderState(D3DRS_VERTEXBLEND, D3DVBF_DISABLE);
  device->SetRenderState(D3DRS_INDEXEDVERTEXBLENDENABLE, FALSE);
  device->SetRenderState(D3DRS_FOGENABLE, FALSE);
  device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
  device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
  device->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
  device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
  device->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
  device->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
  device->SetTextureStageState(0, D3DTSS_MINFILTER, D3DTEXF_POINT);
  device->SetTextureStageState(0, D3DTSS_MAGFILTER, D3DTEXF_POINT);
  device->SetTextureStageState(0, D3DTSS_MIPFILTER, D3DTEXF_NONE);
  device->SetTextureStageState(0, D3DTSS_TEXCOORDINDEX, 0);
  device->SetTextureStageState(0, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_DISABLE);
  device->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
  device->SetTextureStageState(1, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
  result = device->EndStateBlock(block);
  // A failed recording leaves the handle at 0, so ReleaseDrawObjects skips deleting it.
  if (result < 0) *block = 0;
  return result;
}

void TextureFont::ReleaseDrawObjects() {
  if (vertexBuffer != nullptr) vertexBuffer->Release();
  vertexBuffer = nullptr;
  // State blocks can only be deleted through the device. Without one, their handles are just
  // cleared.
  if (device != nullptr) {
    if (savedStateBlock != 0) device->DeleteStateBlock(savedStateBlock);
    if (drawingStateBlock != 0) device->DeleteStateBlock(drawingStateBlock);
  }
  savedStateBlock = drawingStateBlock = 0;
}

void TextureFont::ReleaseGlyphTexture() {
  if (texture != nullptr) texture->Release();
  texture = nullptr;
  // After this, CreateDrawObjects fails with E_FAIL until CreateGlyphTexture runs again.
  device = nullptr;
}

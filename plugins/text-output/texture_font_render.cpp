// TextureFont drawing: characters as pre-transformed quads, 50 to a buffer fill, plain,
// scaled to the viewport, or batched between BeginBatch and EndBatch.
#include <cstring>

#include "texture_font.h"

namespace {

// Matches fvf: a pre-transformed position with rhw, a diffuse colour and one texture coordinate
// pair, 28 bytes in all.
struct GlyphVertex {
  float x, y, z, rhw;
  DWORD colour;
  float u, v;
};
static_assert(sizeof(GlyphVertex) == TextureFont::vertexSize);

}  // namespace

// The sizes the three forms give a glyph: w = (uR − uL) × widthScale, h = (vB − vT) ×
// heightScale, a line feed adds lineAdvance.
struct TextureFont::Layout {
  float widthScale;
  float heightScale;
  float lineAdvance;
  float z;
};

HRESULT TextureFont::Fill(const char* text, float x, float y, DWORD colour, const Layout& layout) {
  BYTE* data = nullptr;
  // Offset and size 0 lock the whole buffer. D3DLOCK_DISCARD hands out fresh memory, so earlier
  // draws still pending on the buffer are not overwritten.
  HRESULT result = vertexBuffer->Lock(0, 0, &data, D3DLOCK_DISCARD);
  if (result < 0) return result;
  auto* vertices = reinterpret_cast<GlyphVertex*>(data);
  UINT triangles = 0;
  float sx = x, sy = y;
  for (const char* p = text; *p != '\0'; ++p) {
    // Through signed char, bytes 128..255 become negative, so the next test skips them.
    const signed char c = static_cast<signed char>(*p);
    if (c == '\n') {
      sx = x;
      sy += layout.lineAdvance;
      continue;
    }
    // Control characters, bytes 128..255 (negative) and 127, which has no glyph.
    if (c < 32 || c == 127) continue;
    // c is in 32..126 here, so the index is 0..94.
    const Glyph& g = glyphs[c - 32];
    const float w = (g.right - g.left) * layout.widthScale;
    const float h = (g.bottom - g.top) * layout.heightScale;
    // Shifting by half a pixel lines texel centres up with pixel centres for pre-transformed
    // vertices.
    const float left = sx - 0.5f, top = sy - 0.5f, right = sx + w - 0.5f, bottom = sy + h - 0.5f;
    GlyphVertex* v = vertices + 3 * triangles;
    v[0] = {left, bottom, layout.z, 1.0f, colour, g.left, g.bottom};
    v[1] = {left, top, layout.z, 1.0f, colour, g.left, g.top};
    v[2] = {right, bottom, layout.z, 1.0f, colour, g.right, g.bottom};
    v[3] = {right, top, layout.z, 1.0f, colour, g.right, g.top};
    v[4] = {right, bottom, layout.z, 1.0f, colour, g.right, g.bottom};
    v[5] = {left, top, layout.z, 1.0f, colour, g.left, g.top};
    triangles += 2;
    sx += w;
    // Flushes when fewer than 6 vertex slots are left. With 300 slots, 49 characters use 294, so
    // 294 > 294 is false and one more character fits; the 50th character makes it 300 and forces a
    // draw.
    if (3 * triangles > bufferVertices - 6) {
      vertexBuffer->Unlock();
      device->DrawPrimitive(D3DPT_TRIANGLELIST, 0, triangles);
      result = vertexBuffer->Lock(0, 0, &data, D3DLOCK_DISCARD);
      if (result < 0) return result;
      vertices = reinterpret_cast<GlyphVertex*>(data);
      triangles = 0;
    }
  }
  vertexBuffer->Unlock();
  // Empty text, or text with no drawable characters, draws nothing; the buffer is still locked and
  // unlocked.
  if (triangles > 0) device->DrawPrimitive(D3DPT_TRIANGLELIST, 0, triangles);
  return 0;
}

HRESULT TextureFont::BeginBatch() {
  if (device == nullptr || vertexBuffer == nullptr) return E_FAIL;
  // First snapshots the caller's current values of the recorded states, then applies the drawing
  // states over them.
  device->CaptureStateBlock(savedStateBlock);
  device->ApplyStateBlock(drawingStateBlock);
  // In Direct3D 8, an FVF code passed to SetVertexShader selects the fixed-function vertex format.
  device->SetVertexShader(fvf);
  device->SetStreamSource(0, vertexBuffer, vertexSize);
  return 0;
}

HRESULT TextureFont::EndBatch() {
  if (device == nullptr) return E_FAIL;
  // Restores the values captured by BeginBatch.
  device->ApplyStateBlock(savedStateBlock);
  return 0;
}

HRESULT TextureFont::RenderText(float x, float y, DWORD colour, const char* text, DWORD flags) {
  if (text == nullptr || device == nullptr || vertexBuffer == nullptr) return E_FAIL;
  BeginBatch();
  if (flags & filteredFlag) {
    device->SetTextureStageState(0, D3DTSS_MINFILTER, D3DTEXF_LINEAR);
    device->SetTextureStageState(0, D3DTSS_MAGFILTER, D3DTEXF_LINEAR);
  }
  // The line height is the height, in texels, of the space glyph (code 32).
  const float line = (glyphs[0].bottom - glyphs[0].top) * static_cast<float>(textureHeight);
  // Line feeds advance by a scaled line, as the glyphs are scaled.
  const Layout layout{static_cast<float>(textureWidth) / textureScale,
                      static_cast<float>(textureHeight) / textureScale, line / textureScale, 0.9f};
  // Through the Layout above, a glyph is texels divided by textureScale in pixels. For example, a
  // glyph 6 texels wide on a texture shrunk to scale 0.5 is drawn 12 pixels wide.
  const HRESULT result = Fill(text, x, y, colour, layout);
  device->ApplyStateBlock(savedStateBlock);
  return result;
}

HRESULT TextureFont::RenderScaledText(float x, float y, float lines, DWORD colour,
                                      const char* text, DWORD flags) {
  if (text == nullptr || device == nullptr || vertexBuffer == nullptr) return E_FAIL;
  BeginBatch();
  device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
  device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
  if (flags & filteredFlag) {
    device->SetTextureStageState(0, D3DTSS_MINFILTER, D3DTEXF_LINEAR);
    device->SetTextureStageState(0, D3DTSS_MAGFILTER, D3DTEXF_LINEAR);
  }
  D3DVIEWPORT8 viewport{};
  device->GetViewport(&viewport);
  // When lines is 0, every size becomes 0 and nothing visible is drawn. For example, a viewport
  // 600 high with 30 lines gives 20 pixels per line.
  const float f = lines != 0.0f ? 1.0f / lines : 0.0f;
  const float viewportLine = static_cast<float>(viewport.Height) * f;
  const float line = (glyphs[0].bottom - glyphs[0].top) * static_cast<float>(textureHeight);
  // For example, a 20-pixel line over an 11-texel space glyph gives k of about 1.82, applied to
  // both width and height.
  const float k = line > 0.0f ? viewportLine / line : 0.0f;
  const Layout layout{k * static_cast<float>(textureWidth), k * static_cast<float>(textureHeight),
                      viewportLine, 0.0f};
  const HRESULT result = Fill(text, x, y, colour, layout);
  device->ApplyStateBlock(savedStateBlock);
  return result;
}

HRESULT TextureFont::RenderBatchText(float x, float y, DWORD colour, const char* text,
                                     DWORD flags) {
  // Sets no state and ignores flags. Callers must bracket it with BeginBatch and EndBatch.
  if (text == nullptr || device == nullptr || vertexBuffer == nullptr) return E_FAIL;
  const float line = (glyphs[0].bottom - glyphs[0].top) * static_cast<float>(textureHeight);
  const Layout layout{static_cast<float>(textureWidth) / textureScale,
                      static_cast<float>(textureHeight) / textureScale, line / textureScale, 0.9f};
  return Fill(text, x, y, colour, layout);
}

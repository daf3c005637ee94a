// TextureFont: the printable ASCII characters of a face rendered into a 4-bit-alpha glyph
// texture, drawn as pre-transformed textured quads from one dynamic vertex buffer.
#pragma once

#include <cstdint>
#include <string>

#include "d3d8/d3d8.h"
#include "gdi/font.h"

class TextureFont {
 public:
  static constexpr DWORD fvf = 0x144;  // XYZRHW | DIFFUSE | TEX1
  static constexpr UINT vertexSize = 28;
  static constexpr UINT bufferCharacters = 50;
  static constexpr UINT bufferVertices = 6 * bufferCharacters;
  static constexpr DWORD boldFlag = 1;
  static constexpr DWORD italicFlag = 2;
  static constexpr DWORD filteredFlag = 4;
  static constexpr int maxFaceNameLength = 79;

  struct Glyph {
    float left = 0, top = 0, right = 0, bottom = 0;  // texture coordinates
  };

  TextureFont(const char* faceName, int points, DWORD styleFlags);
  ~TextureFont();
  TextureFont(const TextureFont&) = delete;
  TextureFont& operator=(const TextureFont&) = delete;

  HRESULT CreateGlyphTexture(IDirect3DDevice8* device);
  HRESULT CreateDrawObjects();
  void ReleaseDrawObjects();
  void ReleaseGlyphTexture();

  HRESULT RenderText(float x, float y, DWORD colour, const char* text, DWORD flags);
  HRESULT RenderScaledText(float x, float y, float lines, DWORD colour, const char* text,
                           DWORD flags);
  HRESULT RenderBatchText(float x, float y, DWORD colour, const char* text, DWORD flags);
  HRESULT BeginBatch();
  HRESULT EndBatch();

  const char* FaceName() const { return faceName; }
  DWORD TextureWidth() const { return textureWidth; }
  DWORD TextureHeight() const { return textureHeight; }
  float TextureScale() const { return textureScale; }
  // Characters 32..127; 127 stays empty.
  const Glyph& GlyphOf(int code) const { return glyphs[code - 32]; }
  IDirect3DTexture8* Texture() const { return texture; }
  // The face the name resolved to and how, once the texture was made.
  const std::string& ResolvedFace() const { return resolvedFace; }
  gdi::FaceMatch FaceMatch() const { return faceMatch; }

 private:
  struct Layout;  // the per-form differences of the drawing loop
  HRESULT RecordStates(DWORD* block);
  HRESULT Fill(const char* text, float x, float y, DWORD colour, const Layout& layout);

  char faceName[maxFaceNameLength + 1] = {};
  int height = 0;
  DWORD styleFlags = 0;
  IDirect3DDevice8* device = nullptr;
  IDirect3DTexture8* texture = nullptr;
  IDirect3DVertexBuffer8* vertexBuffer = nullptr;
  DWORD textureWidth = 0;
  DWORD textureHeight = 0;
  float textureScale = 1.0f;
  Glyph glyphs[96] = {};
  DWORD savedStateBlock = 0;
  DWORD drawingStateBlock = 0;
  std::string resolvedFace;
  gdi::FaceMatch faceMatch = gdi::FaceMatch::named;
};

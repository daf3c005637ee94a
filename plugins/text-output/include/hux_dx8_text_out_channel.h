// Hux_DX8_TextOutChannel: text on the screen in pixels, drawn with a bitmap font built from
// a named face; exported for code that draws text through it.
#pragma once

#include <cstdint>
#include <string>

#include "d3d8/d3d8.h"
#include "hux_dx8_d3d_device_use.h"

class TextureFont;

class Hux_DX8_TextOutChannel : public Hux_DX8_D3DDeviceUse {
 public:
  // Longest font name kept; longer names are cut (the saved block is read into 260 bytes).
  static constexpr size_t maxFontNameLength = 259;

  Hux_DX8_TextOutChannel();
  ~Hux_DX8_TextOutChannel() override;

  void CallChannel() override;
  bool SaveChannel(ZylFileSaver& saver) override;
  bool LoadChannel(ZylFileLoader& loader, Zyl_ChannelGroup* group) override;
  void DoDependencyInit(Zyl_List* dependencies) override;
  void InvalidateDeviceObjects() override;

  // Own virtual operations, in slot order.
  // Builds the font and its Direct3D objects when they are not ready.
  virtual void CheckDeviceState();
  // Opaque black text with its top left at (x, y) in screen pixels.
  virtual void DrawTextA(float x, float y, char* text);
  // flags 4: filtered (linear) glyph sampling.
  virtual void DrawTextA(float x, float y, DWORD colour, char* text, DWORD flags);
  // Each line `lines`-th of the viewport height.
  virtual void DrawScaledText(float x, float y, DWORD colour, char* text, float lines);
  // Black text between StartFontDraw and EndFontDraw; the last argument is unused.
  virtual void DrawQuickText(float x, float y, char* text, float unused);
  virtual void StartFontDraw();
  virtual void EndFontDraw();
  virtual void SetFontName(char* name);
  virtual char* GetFontName();
  virtual void SetFontSize(int size);
  virtual int GetFontSize();

  // The font, for tests and tools: null until built.
  TextureFont* GetTextureFont() const { return font; }

 private:
  void DiscardFont();
  void ReportFace();

  TextureFont* font = nullptr;
  bool fontReady = false;
  float position[3] = {0, 0, 0};
  std::string text;  // keeps its capacity: evaluation allocates nothing once grown
  std::string fontName = "Arial";
  int32_t fontSize = 8;
};

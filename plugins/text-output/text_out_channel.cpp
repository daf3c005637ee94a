// The text output channel: evaluation, the font's life cycle and the drawing operations.
#include "hux_dx8_text_out_channel.h"

#include <algorithm>
#include <mutex>
#include <set>

#include "hux_dx8_direct_graphics_channel.h"
#include "hux_text_channel.h"
#include "sdk/link_table.h"
#include "sdk/report.h"
#include "sdk/type_guids.h"
#include "sdk/value_child.h"
#include "texture_font.h"

namespace {

// CallChannel looks its children up by the second field here: position 0 is the position vector, 1
// the text, 2 the colour vector.
constexpr LinkDeclaration linkTable[] = {
    {"Pos", "Value Vector", vectorValueGuid, 0, 1},
    {"Text", "Text", textValueGuid, 1, 1},
    {"Color", "Value Vector", vectorValueGuid, 2, 1},
};

// A colour component 0..1 as its byte: truncated toward zero, low 8 bits.
DWORD ColourByte(float component) {
  // The clamp keeps the value inside the int32_t range, because casting a float outside that range
  // to an integer is undefined. Examples: 0.5 gives 127.5, then 127 (0x7F); 1.2 gives 306, and 306
  // & 0xFF is 0x32; −0.1 gives −25, and its low byte is 0xE7.
  const float scaled = std::clamp(component * 255.0f, -2147483520.0f, 2147483520.0f);
  return static_cast<DWORD>(static_cast<int32_t>(scaled)) & 0xFF;
}

// Names whose face was reported, so that each is reported once per process.
std::mutex reportedLock;
// Shared by every channel instance in the process, so it is only touched under reportedLock.
std::set<std::string> reportedNames;

}  // namespace

Hux_DX8_TextOutChannel::Hux_DX8_TextOutChannel() {
  SetChannelName("DX8 Textout");
  DeclareLinks(*this, linkTable);
}

Hux_DX8_TextOutChannel::~Hux_DX8_TextOutChannel() { DiscardFont(); }

void Hux_DX8_TextOutChannel::DoDependencyInit(Zyl_List* dependencies) {
  // The base class adds its dependencies first, then this adds the device-use GUID.
  Hux_DX8_D3DDeviceUse::DoDependencyInit(dependencies);
  AddChannelGuidDepend(deviceUseGuid, dependencies);
}

void Hux_DX8_TextOutChannel::CallChannel() {
  // When CheckRenderCount fails, this call reads nothing and draws nothing.
  if (!CheckRenderCount()) return;
  // The origin is the fallback handed to ReadVectorChild. Only x and y are used for drawing; z is
  // only stored.
  const D3DXVECTOR3 where = ReadVectorChild(GetChildFromLinkPosition(0, 0), D3DXVECTOR3(0, 0, 0));
  position[0] = where.x;
  position[1] = where.y;
  position[2] = where.z;
  Zyl_Channel* textChild = GetChildFromLinkPosition(1, 0);
  // Without a text-value child, nothing is drawn this time.
  if (!IsBasedOn(textChild, textValueGuid)) return;
  const char* given = static_cast<Hux_TextChannel*>(textChild)->GetText();
  // A null text becomes empty. Copying into the member reuses its capacity from earlier calls.
  text.assign(given != nullptr ? given : "");
  // Alpha is always 0xFF. With no vector child for the colour the text stays black. For example,
  // rgb (1, 0.5, 0) gives 0xFFFF7F00.
  DWORD colour = 0xFF000000;
  if (Zyl_Channel* colourChild = GetChildFromLinkPosition(2, 0); AsVectorChannel(colourChild)) {
    const D3DXVECTOR3 rgb = ReadVectorChild(colourChild, D3DXVECTOR3(0, 0, 0));
    colour |= ColourByte(rgb.x) << 16 | ColourByte(rgb.y) << 8 | ColourByte(rgb.z);
  }
  // Flags 0 selects point sampling.
  DrawTextA(position[0], position[1], colour, text.data(), 0);
}

void Hux_DX8_TextOutChannel::CheckDeviceState() {
  if (fontReady) return;
  // Clears anything left from an earlier failed build before starting again.
  DiscardFont();
  IDirect3DDevice8* device = graphicsDevice != nullptr ? graphicsDevice->GetDirect3dDevice() : nullptr;
  // With no device the font stays null, so every drawing call does nothing.
  if (device == nullptr) return;
  font = new TextureFont(fontName.c_str(), fontSize, 0);
  // A font that could not be built is thrown away and tried again at the next drawing call.
  if (font->CreateGlyphTexture(device) < 0 || font->CreateDrawObjects() < 0) {
    // This must come before DiscardFont, because ReportFace reads the font's resolved face and
    // DiscardFont deletes the font.
    ReportFace();
    DiscardFont();
    return;
  }
  ReportFace();
  fontReady = true;
}

void Hux_DX8_TextOutChannel::ReportFace() {
  {
    std::lock_guard hold(reportedLock);
    // insert fails for a name already in the set. That limits reports to one per name, whether the
    // build failed or succeeded. The lock covers only the set, not the reporting.
    if (!reportedNames.insert(fontName).second) return;
  }
  // The resolved face stays empty when CreateGlyphTexture returned before a gdi font was made.
  if (font->ResolvedFace().empty()) {
    ReportError(engineInterface, "Hux_DX8_TextOutChannel::CheckDeviceState: no font for",
                fontName.c_str());
  } else if (font->FaceMatch() == gdi::FaceMatch::fallback) {
    ReportError(engineInterface, ("Hux_DX8_TextOutChannel::CheckDeviceState: font \"" + fontName +
                                  "\" not found, using " + font->ResolvedFace()).c_str());
  } else {
    ReportDebug(engineInterface, ("Font \"" + fontName + "\" is " + font->ResolvedFace()).c_str());
  }
}

void Hux_DX8_TextOutChannel::DiscardFont() {
  delete font;  // releases the draw objects, then the glyph texture
  font = nullptr;
  // A false flag makes the next CheckDeviceState rebuild the font.
  fontReady = false;
}

void Hux_DX8_TextOutChannel::InvalidateDeviceObjects() {
  // The font is rebuilt lazily, by the next drawing call.
  if (font != nullptr) DiscardFont();
}

void Hux_DX8_TextOutChannel::DrawTextA(float x, float y, char* value) {
  CheckDeviceState();
  if (font != nullptr) font->RenderText(x, y, 0xFF000000, value, 0);
}

void Hux_DX8_TextOutChannel::DrawTextA(float x, float y, DWORD colour, char* value, DWORD flags) {
  CheckDeviceState();
  if (font != nullptr) font->RenderText(x, y, colour, value, flags);
}

void Hux_DX8_TextOutChannel::DrawScaledText(float x, float y, DWORD colour, char* value,
                                            float lines) {
  CheckDeviceState();
  // Scaled text always gets filtered sampling, whatever the caller wants.
  if (font != nullptr) font->RenderScaledText(x, y, lines, colour, value, TextureFont::filteredFlag);
}

void Hux_DX8_TextOutChannel::DrawQuickText(float x, float y, char* value, float) {
  CheckDeviceState();
  // RenderBatchText sets no device state of its own. It relies on StartFontDraw having applied the
  // drawing states.
  if (font != nullptr) font->RenderBatchText(x, y, 0xFF000000, value, 0);
}

void Hux_DX8_TextOutChannel::StartFontDraw() {
  CheckDeviceState();
  // Must be paired with EndFontDraw, which restores the states captured here.
  if (font != nullptr) font->BeginBatch();
}

void Hux_DX8_TextOutChannel::EndFontDraw() {
  CheckDeviceState();
  if (font != nullptr) font->EndBatch();
}

void Hux_DX8_TextOutChannel::SetFontName(char* name) {
  std::string wanted = name != nullptr ? name : "";
  // For example, a 300-character name keeps its first 259 characters. TextureFont then copies at
  // most 79 of them.
  if (wanted.size() > maxFontNameLength) wanted.resize(maxFontNameLength);
  // An unchanged name keeps the font already built.
  if (wanted == fontName) return;
  fontName = wanted;
  DiscardFont();
}

// The pointer stays valid until the name changes.
char* Hux_DX8_TextOutChannel::GetFontName() { return fontName.data(); }

void Hux_DX8_TextOutChannel::SetFontSize(int size) {
  // An unchanged size keeps the font already built.
  if (size == fontSize) return;
  fontSize = size;
  DiscardFont();
}

int Hux_DX8_TextOutChannel::GetFontSize() { return fontSize; }

// Golden scenes, one per feature group. Each scene carries its own independent check:
// pixel values computed here by hand from the scene's numbers. A golden image is only
// accepted (KELVANE_UPDATE_GOLDEN=1) when that check passes.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <cstring>
#include <sstream>
#include <tuple>

#include "peer_scene.h"
#include "scene_helpers.h"

namespace kelvane::test {

namespace {

// Used for the sphere's quarter turn, the 90-degree fields of view and the fan's 60-degree steps.
constexpr float kPi = 3.14159265358979f;

// Collects the hand-computed pixel expectations of one scene.
class Checks {
 public:
  // Holds a reference to the image, so the image must outlive the Checks. Failures pile up instead
  // of stopping at the first, so a scene reports every wrong pixel at once.
  explicit Checks(const Image& image) : image_(image) {}
  // Each channel is compared separately against its expected 0..255 value. For example, an
  // expected 255 with tolerance 1 accepts 254 or 255, and a miss in any one channel records a
  // single message for the whole pixel.
  void pixel(int x, int y, int r, int g, int b, int tolerance = 1) {
    const uint32_t c = image_.at(x, y);
    if (std::abs(red(c) - r) > tolerance || std::abs(green(c) - g) > tolerance || std::abs(blue(c) - b) > tolerance) {
      std::ostringstream s;
      s << "pixel (" << x << ", " << y << ") is (" << red(c) << ", " << green(c) << ", " << blue(c)
        << "), expected (" << r << ", " << g << ", " << b << ") within " << tolerance;
      failures_.push_back(s.str());
    }
  }
  // Takes a packed 0xRRGGBB colour and splits it with red, green and blue. Most scene checks pass
  // tolerance 0 for exact values.
  void pixel(int x, int y, uint32_t rgb, int tolerance = 1) {
    pixel(x, y, red(rgb), green(rgb), blue(rgb), tolerance);
  }
  const std::vector<std::string>& failures() const { return failures_; }

 private:
  const Image& image_;
  std::vector<std::string> failures_;
};

// name names both the test and its golden image; depth is the depth-buffer format the TestDevice
// is made with. draw runs between BeginScene and EndScene after baseStates, and check sees the
// captured image.
struct GoldenScene {
  const char* name;
  int width, height;
  D3DFORMAT depth;
  std::function<void(IDirect3DDevice8*)> draw;
  std::function<void(Checks&)> check;
};

// Makes one managed A8R8G8B8 level and copies texels row by row, top row first. Rows are placed by
// the locked Pitch, which may be wider than 4 * w bytes. texels must hold w * h values. The
// function returns null if creation fails, and the caller releases the texture.
IDirect3DTexture8* makeTexture32(IDirect3DDevice8* d, int w, int h, const std::vector<uint32_t>& texels) {
  IDirect3DTexture8* t = nullptr;
  if (FAILED(d->CreateTexture(w, h, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &t))) return nullptr;
  D3DLOCKED_RECT r;
  t->LockRect(0, &r, nullptr, 0);
  for (int y = 0; y < h; ++y)
    std::memcpy(static_cast<uint8_t*>(r.pBits) + y * r.Pitch, &texels[static_cast<size_t>(y) * w], 4 * w);
  t->UnlockRect(0);
  return t;
}

// Same as makeTexture32 for 16-bit formats, copying 2 * w bytes per row.
IDirect3DTexture8* makeTexture16(IDirect3DDevice8* d, int w, int h, D3DFORMAT format, const std::vector<uint16_t>& texels) {
  IDirect3DTexture8* t = nullptr;
  if (FAILED(d->CreateTexture(w, h, 1, 0, format, D3DPOOL_MANAGED, &t))) return nullptr;
  D3DLOCKED_RECT r;
  t->LockRect(0, &r, nullptr, 0);
  for (int y = 0; y < h; ++y)
    std::memcpy(static_cast<uint8_t*>(r.pBits) + y * r.Pitch, &texels[static_cast<size_t>(y) * w], 2 * w);
  t->UnlockRect(0);
  return t;
}

// The lit sphere scenes: a sphere of radius 1 whose pole faces the camera, seen through
// an orthographic camera, so the pole vertex lands exactly on the centre pixel (32, 32).
constexpr D3DCOLOR kSphereAmbient = 0xFF202020;
// Shared by drawSphere and expectLit so that the drawn material and the hand-computed colour
// cannot drift apart.
const D3DCOLORVALUE kSphereDiffuse{0.8f, 0.6f, 0.4f, 1.0f};

// The camera sits at z = -5 looking at the origin, and the orthographic view is 2.5 units across
// 64 pixels, so there are 25.6 pixels per unit. The radius-1 sphere therefore covers about pixels
// 6..58 around (32, 32), which leaves corner (2, 2) black. Back faces are culled by
// counter-clockwise winding, and light 0 is switched off again after the draw.
void drawSphere(IDirect3DDevice8* d, const D3DLIGHT8& light) {
  const D3DMATRIX view = lookAtLH({0, 0, -5}, {0, 0, 0}, {0, 1, 0});
  const D3DMATRIX projection = orthoLH(2.5f, 2.5f, 0.1f, 10.0f);
  const D3DMATRIX world = rotationX(-kPi / 2);
  d->SetTransform(D3DTS_WORLD, &world);
  d->SetTransform(D3DTS_VIEW, &view);
  d->SetTransform(D3DTS_PROJECTION, &projection);
  d->SetRenderState(D3DRS_LIGHTING, TRUE);
  d->SetRenderState(D3DRS_AMBIENT, kSphereAmbient);
  d->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
  d->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
  d->SetRenderState(D3DRS_NORMALIZENORMALS, TRUE);
  const D3DMATERIAL8 m = material(kSphereDiffuse, {1, 1, 1, 1});
  d->SetMaterial(&m);
  d->SetLight(0, &light);
  d->LightEnable(0, TRUE);
  const PeerMesh sphere = sphereMesh(16, 24);
  d->SetVertexShader(kPeerVertexFvf);
  d->DrawIndexedPrimitiveUP(D3DPT_TRIANGLELIST, 0, static_cast<UINT>(sphere.vertices.size()),
                            static_cast<UINT>(sphere.indices.size() / 3), sphere.indices.data(), D3DFMT_INDEX16,
                            sphere.vertices.data(), sizeof(PeerVertex));
  d->LightEnable(0, FALSE);
}

// Expected colour of a lit vertex: material diffuse times the light's diffuse times
// n.l times the attenuation and spot factor, plus global and light ambient.
void expectLit(Checks& c, int x, int y, float nDotL, float factor, D3DCOLORVALUE lightDiffuse, float lightAmbient) {
  // Global ambient 0x20 is 32/255. The light's ambient is scaled by the same attenuation or spot
  // factor as its diffuse part. With a directional light, factor is 1 and lightAmbient is 0.
  const float ambient = 32.0f / 255.0f + factor * lightAmbient;
  c.pixel(x, y, level(kSphereDiffuse.r * lightDiffuse.r * nDotL * factor + ambient),
          level(kSphereDiffuse.g * lightDiffuse.g * nDotL * factor + ambient),
          level(kSphereDiffuse.b * lightDiffuse.b * nDotL * factor + ambient));
}

// Three quads facing the camera at depths 4, 6 and 8, each filling a third of the view.
void drawFogQuads(IDirect3DDevice8* d, D3DFOGMODE mode, bool table) {
  // With a 90-degree field of view and aspect 2, the view at depth z spans y from -z to z and x
  // from -2z to 2z. Each quad of half-height z therefore fills exactly its third of the screen,
  // whatever its depth. table picks per-pixel (table) fog instead of per-vertex fog.
  const D3DMATRIX view = identity();
  const D3DMATRIX projection = perspectiveFovLH(kPi / 2, 2.0f, 1.0f, 20.0f);
  d->SetTransform(D3DTS_WORLD, &view);
  d->SetTransform(D3DTS_VIEW, &view);
  d->SetTransform(D3DTS_PROJECTION, &projection);
  d->SetRenderState(D3DRS_FOGENABLE, TRUE);
  d->SetRenderState(table ? D3DRS_FOGTABLEMODE : D3DRS_FOGVERTEXMODE, mode);
  d->SetRenderState(D3DRS_FOGCOLOR, 0xFF406080);
  d->SetRenderState(D3DRS_FOGSTART, floatBits(3.0f));
  d->SetRenderState(D3DRS_FOGEND, floatBits(10.0f));
  d->SetRenderState(D3DRS_FOGDENSITY, floatBits(0.15f));
  d->SetVertexShader(D3DFVF_XYZ);
  for (int i = 0; i < 3; ++i) {
    const float z = 4.0f + 2.0f * i;
    // For example, with i = 0 and z = 4, x runs from -8 to about -2.67. That is -1 to -1/3 of the
    // view, or pixels 0 to 21.3.
    const float x0 = (-1.0f + 2.0f * i / 3.0f) * 2.0f * z, x1 = (-1.0f + 2.0f * (i + 1) / 3.0f) * 2.0f * z;
    const float quad[4][3] = {{x0, z, z}, {x1, z, z}, {x0, -z, z}, {x1, -z, z}};
    d->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, 12);
  }
}

// f is the fraction of the surface colour that remains, and the rest is fog colour 0x406080; the
// surface counts as white here. For example, linear fog at depth 4 gives f = 6/7 = 0.857, so red =
// 0.857 + 0.143 * 0.251, about 0.893. EXP gives exp(-0.6) = 0.549, and EXP2 gives exp(-0.36) =
// 0.698. The sample x values 10, 31 and 52 fall in the three thirds.
void expectFog(Checks& c, D3DFOGMODE mode) {
  for (int i = 0; i < 3; ++i) {
    const float depth = 4.0f + 2.0f * i;
    float f = 1.0f;
    if (mode == D3DFOG_LINEAR) f = (10.0f - depth) / (10.0f - 3.0f);
    if (mode == D3DFOG_EXP) f = std::exp(-0.15f * depth);
    if (mode == D3DFOG_EXP2) f = std::exp(-(0.15f * depth) * (0.15f * depth));
    c.pixel(10 + 21 * i, 16, level(f + (1 - f) * 0x40 / 255.0f), level(f + (1 - f) * 0x60 / 255.0f),
            level(f + (1 - f) * 0x80 / 255.0f));
  }
}

// A triangle that is clockwise on screen and one that is counter-clockwise.
void drawWindings(IDirect3DDevice8* d, DWORD cull) {
  // With screen y pointing down, the red triangle turns clockwise and the green one
  // counter-clockwise. D3DCULL_CW removes the red one and D3DCULL_CCW the green one.
  d->SetRenderState(D3DRS_CULLMODE, cull);
  const ScreenVertex clockwise[3] = {{4, 4, 0.5f, 1, 0xFFFF0000, 0, 0}, {28, 4, 0.5f, 1, 0xFFFF0000, 0, 0},
                                     {4, 28, 0.5f, 1, 0xFFFF0000, 0, 0}};
  const ScreenVertex counter[3] = {{36, 4, 0.5f, 1, 0xFF00FF00, 0, 0}, {36, 28, 0.5f, 1, 0xFF00FF00, 0, 0},
                                   {60, 4, 0.5f, 1, 0xFF00FF00, 0, 0}};
  d->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, clockwise, sizeof(ScreenVertex));
  d->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, counter, sizeof(ScreenVertex));
}

// Pixel (10, 10) lies inside the red triangle, since 10 + 10 <= 32, and (42, 10) inside the green
// one. A culled triangle leaves black.
void expectWindings(Checks& c, bool clockwiseShown, bool counterShown) {
  c.pixel(10, 10, clockwiseShown ? 0xFF0000 : 0, 0);
  c.pixel(42, 10, counterShown ? 0x00FF00 : 0, 0);
}

// Red quad at depth 0.3 drawn first, green quad at 0.6 overlapping it.
void drawDepthPair(IDirect3DDevice8* d, DWORD func, float clearDepth) {
  // Red covers x 4..40 and green covers 24..60, so they overlap on 24..40. Under LESS with depth
  // cleared to 1, green's 0.6 fails against red's 0.3 there. Under GREATER with depth cleared to
  // 0, 0.6 > 0.3 passes, so green wins.
  d->Clear(0, nullptr, D3DCLEAR_ZBUFFER, 0, clearDepth, 0);
  d->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
  d->SetRenderState(D3DRS_ZFUNC, func);
  drawQuad(d, 4, 4, 40, 28, 0.3f, 0xFFFF0000);
  drawQuad(d, 24, 4, 60, 28, 0.6f, 0xFF00FF00);
}

// Ortho camera with one world unit per pixel: world (x, y) shows at pixel (x + w/2, h/2 - y).
void pixelCamera(IDirect3DDevice8* d, float width, float height) {
  // For example, with 64 x 32, world (0, 0) shows at pixel (32, 16) and world (-32, 16) at (0, 0).
  // The near plane is 0 and the far plane 10.
  const D3DMATRIX id = identity();
  const D3DMATRIX projection = orthoLH(width, height, 0.0f, 10.0f);
  d->SetTransform(D3DTS_WORLD, &id);
  d->SetTransform(D3DTS_VIEW, &id);
  d->SetTransform(D3DTS_PROJECTION, &projection);
}

// Matches D3DFVF_XYZ | D3DFVF_TEX1: three position floats and one 2D coordinate, 20 bytes.
struct TexturedVertex {
  float x, y, z, u, v;
};

// A quad over the pixel rectangle (x0, y0) - (x1, y1) of a 64 x 32 pixel camera, with
// texture coordinates 0 .. 1 from its top-left corner.
void drawTexturedQuad(IDirect3DDevice8* d, float x0, float y0, float x1, float y1) {
  // Uses pixelCamera(64, 32)'s mapping backwards: world x = px - 32 and y = 16 - py, at z = 1
  // inside the 0..10 depth range. The corners run in strip order: top-left, top-right,
  // bottom-left, bottom-right.
  const TexturedVertex v[4] = {{x0 - 32, 16 - y0, 1, 0, 0}, {x1 - 32, 16 - y0, 1, 1, 0},
                               {x0 - 32, 16 - y1, 1, 0, 1}, {x1 - 32, 16 - y1, 1, 1, 1}};
  d->SetVertexShader(D3DFVF_XYZ | D3DFVF_TEX1);
  d->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, v, sizeof(TexturedVertex));
}

IDirect3DTexture8* quadrantTexture(IDirect3DDevice8* d) {
  // Rows top first: texel (0, 0) red, (1, 0) green, (0, 1) blue, (1, 1) white.
  return makeTexture32(d, 2, 2, {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF});
}

// Coordinates come from camera-space vectors of the sphere, selected by texgen, and pass through
// the texture matrix. COUNT2 keeps u and v, and SELECTARG1 shows the texture colour alone.
void sphereTexgen(IDirect3DDevice8* d, DWORD texgen) {
  IDirect3DTexture8* t = quadrantTexture(d);
  d->SetTexture(0, t);
  d->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
  d->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
  d->SetTextureStageState(0, D3DTSS_TEXCOORDINDEX, texgen);
  d->SetTextureStageState(0, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_COUNT2);
  // u = 0.5 x + 0.5, v = -0.5 y + 0.5: the sphere map of a direction.
  D3DMATRIX m{};
  // The point multiplies as a row vector (x, y, z, 1), so the 0.5 offsets sit in the fourth row.
  // For example, pixel (20, 20) lies about -0.47 and +0.47 units from the centre. Its normal x and
  // y are -0.47 and +0.47, giving u and v of 0.27, which is red texel (0, 0). Pixel (44, 20) gives
  // u 0.73 and v 0.27, which is green.
  m._11 = 0.5f;
  m._22 = -0.5f;
  m._41 = 0.5f;
  m._42 = 0.5f;
  m._44 = 1.0f;
  d->SetTransform(D3DTS_TEXTURE0, &m);
  drawSphere(d, directionalLight({0, 0, 1}, {1, 1, 1, 1}));
  d->SetTexture(0, nullptr);
  t->Release();
}

// The text drawing pattern: two recordings of the same states, one kept to save and
// restore the caller's values, one to draw; glyph quads of pre-transformed vertices
// shifted by half a pixel, written into a dynamic buffer with discard locks.
void drawGlyphQuads(IDirect3DDevice8* d) {
  // An 8 x 8 glyph texture of 4-bit alpha: a frame of alpha 15 around alpha 0, one texel of alpha 7.
  std::vector<uint16_t> texels(64, 0);
  // 0xFFFF in A4R4G4B4 is white with alpha 15. The loop sets rows 0 and 7 and columns 0 and 7, and
  // the inside stays 0: black with alpha 0.
  for (int i = 0; i < 8; ++i) texels[i] = texels[56 + i] = texels[8 * i] = texels[8 * i + 7] = 0xFFFF;
  // Texel (3, 3): white with alpha 7.
  texels[3 * 8 + 3] = 0x7FFF;
  IDirect3DTexture8* glyph = makeTexture16(d, 8, 8, D3DFMT_A4R4G4B4, texels);
  // Each call records the same states into a new block. Texture alpha is modulated by the opaque
  // diffuse alpha, so alpha 7/15 (0x77 = 119) passes the test against 8 and is blended, while
  // alpha 0 is rejected.
  auto record = [&](DWORD* token) {
    d->BeginStateBlock();
    d->SetTexture(0, glyph);
    d->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    d->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    d->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    d->SetRenderState(D3DRS_ALPHATESTENABLE, TRUE);
    d->SetRenderState(D3DRS_ALPHAREF, 8);
    d->SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_GREATEREQUAL);
    d->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
    d->SetRenderState(D3DRS_ZENABLE, FALSE);
    d->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    d->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    d->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    d->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
    d->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    d->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
    d->SetTextureStageState(0, D3DTSS_MINFILTER, D3DTEXF_POINT);
    d->SetTextureStageState(0, D3DTSS_MAGFILTER, D3DTEXF_POINT);
    d->SetTextureStageState(0, D3DTSS_MIPFILTER, D3DTEXF_NONE);
    d->SetTextureStageState(0, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_DISABLE);
    d->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
    d->EndStateBlock(token);
  };
  DWORD saved = 0, drawing = 0;
  // saved is a block that starts out holding the glyph states and is overwritten below with the
  // device's current values. drawing keeps the glyph states.
  record(&saved);
  record(&drawing);
  IDirect3DVertexBuffer8* vb = nullptr;
  // 8400 bytes hold 300 vertices of 28 bytes each: 16 for XYZRHW, 4 for the colour and 8 for one
  // coordinate pair.
  d->CreateVertexBuffer(8400, D3DUSAGE_WRITEONLY | D3DUSAGE_DYNAMIC, 0, D3DPOOL_DEFAULT, &vb);
  // Capture must come before ApplyStateBlock(drawing); capturing afterwards would store the glyph
  // states instead of the caller's.
  d->CaptureStateBlock(saved);
  d->ApplyStateBlock(drawing);
  d->SetVertexShader(D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1);
  // Stride 28 matches the ScreenVertex layout of four floats, a colour and two coordinates.
  d->SetStreamSource(0, vb, 28);
  for (int glyph = 0; glyph < 2; ++glyph) {
    BYTE* data = nullptr;
    // Both glyphs are written at offset 0, and each discard lock hands back the whole buffer, so
    // the second glyph shows whether the discard kept things working.
    vb->Lock(0, 0, &data, D3DLOCK_DISCARD);
    // Glyph 0 covers pixels 4..11 and glyph 1 covers 20..27. The -0.5 shift puts texel centres on
    // the integer pixel centres, so pixel (4, 4) takes texel (0, 0).
    const float sx = 4.0f + 16.0f * glyph, sy = 4.0f, w = 8.0f, h = 8.0f;
    const D3DCOLOR colour = glyph == 0 ? 0xFFFFFFFF : 0xFF00FF00;
    // Both triangles are clockwise on screen: from bottom-left up to top-left and then to
    // bottom-right. They survive D3DCULL_CCW.
    const ScreenVertex v[6] = {{sx - 0.5f, sy + h - 0.5f, 0.9f, 1, colour, 0, 1}, {sx - 0.5f, sy - 0.5f, 0.9f, 1, colour, 0, 0},
                               {sx + w - 0.5f, sy + h - 0.5f, 0.9f, 1, colour, 1, 1}, {sx + w - 0.5f, sy - 0.5f, 0.9f, 1, colour, 1, 0},
                               {sx + w - 0.5f, sy + h - 0.5f, 0.9f, 1, colour, 1, 1}, {sx - 0.5f, sy - 0.5f, 0.9f, 1, colour, 0, 0}};
    std::memcpy(data, v, sizeof v);
    vb->Unlock();
    d->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 2);
  }
  // The red quad drawn after this must come out opaque and untextured, which proves the caller's
  // blend, alpha-test and texture states were brought back.
  d->ApplyStateBlock(saved);
  // The caller's states are back: an opaque untextured red quad.
  drawQuad(d, 40, 4, 56, 12, 0.5f, 0xFFFF0000);
  // Unbinds the stream before the buffer is released.
  d->SetStreamSource(0, nullptr, 0);
  d->DeleteStateBlock(saved);
  d->DeleteStateBlock(drawing);
  vb->Release();
  glyph->Release();
}

const GoldenScene kScenes[] = {
    {"pretransformed_quads", 64, 48, D3DFMT_D24S8,
     [](IDirect3DDevice8* d) {
       // The quad 10..30 by 10..20 takes pixels 10..29 and 10..19, so the check finds red at (29,
       // 19) and black one pixel past each edge.
       drawQuad(d, 10, 10, 30, 20, 0.5f, 0xFFFF0000);
       // Red to blue from x = 4 to x = 60: pixel centres on integers.
       drawQuad(d, 4, 28, 60, 44, 0.5f, 0xFFFF0000, 0xFF0000FF, 0xFFFF0000, 0xFF0000FF);
     },
     [](Checks& c) {
       // Pixel centres on integer coordinates, top and left edges inside.
       c.pixel(10, 10, 0xFF0000, 0);
       c.pixel(29, 19, 0xFF0000, 0);
       c.pixel(30, 15, 0, 0);
       c.pixel(9, 15, 0, 0);
       c.pixel(15, 20, 0, 0);
       c.pixel(15, 9, 0, 0);
       for (int x : {4, 18, 32, 59}) {
         // For example, at x = 32, t = 0.5, so red and blue are both half level.
         const float t = (x - 4) / 56.0f;
         c.pixel(x, 36, level(1 - t), 0, level(t));
       }
     }},
    {"cull_none", 64, 32, D3DFMT_D24S8, [](IDirect3DDevice8* d) { drawWindings(d, D3DCULL_NONE); },
     [](Checks& c) { expectWindings(c, true, true); }},
    {"cull_cw", 64, 32, D3DFMT_D24S8, [](IDirect3DDevice8* d) { drawWindings(d, D3DCULL_CW); },
     [](Checks& c) { expectWindings(c, false, true); }},
    {"cull_ccw", 64, 32, D3DFMT_D24S8, [](IDirect3DDevice8* d) { drawWindings(d, D3DCULL_CCW); },
     [](Checks& c) { expectWindings(c, true, false); }},
    {"z_less", 64, 32, D3DFMT_D24S8, [](IDirect3DDevice8* d) { drawDepthPair(d, D3DCMP_LESS, 1.0f); },
     [](Checks& c) {
       c.pixel(30, 16, 0xFF0000, 0);  // overlap: the nearer red stays
       c.pixel(50, 16, 0x00FF00, 0);
     }},
    {"z_greater_d16", 64, 32, D3DFMT_D16, [](IDirect3DDevice8* d) { drawDepthPair(d, D3DCMP_GREATER, 0.0f); },
     [](Checks& c) {
       c.pixel(30, 16, 0x00FF00, 0);  // overlap: the farther green wins
       c.pixel(10, 16, 0xFF0000, 0);
     }},
    {"alpha_blend", 64, 32, D3DFMT_D24S8,
     [](IDirect3DDevice8* d) {
       // Over the blue background, alpha 128/255 leaves red a and blue 1 - a. ONE/ONE then adds
       // green 0xA0 to blue 0xFF, giving (0, 0xA0, 0xFF). Corner (2, 2) stays plain blue.
       drawQuad(d, 0, 0, 64, 32, 0.5f, 0xFF0000FF);
       d->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
       d->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
       d->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
       drawQuad(d, 4, 4, 28, 28, 0.5f, 0x80FF0000);
       d->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ONE);
       d->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
       drawQuad(d, 36, 4, 60, 28, 0.5f, 0xFF00A000);
     },
     [](Checks& c) {
       const float a = 128.0f / 255.0f;
       c.pixel(16, 16, level(a), 0, level(1 - a));
       c.pixel(48, 16, 0, 0xA0, 0xFF);
       c.pixel(2, 2, 0, 0, 0xFF);
     }},
    {"alpha_test", 64, 32, D3DFMT_D24S8,
     [](IDirect3DDevice8* d) {
       // Alpha at x is about x / 64 * 255: 80 at x = 20 and 159 at x = 40, tested against 0x80 =
       // 128.
       d->SetRenderState(D3DRS_ALPHATESTENABLE, TRUE);
       d->SetRenderState(D3DRS_ALPHAREF, 0x80);
       d->SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_GREATEREQUAL);
       // Alpha rises from 0 at x = 0 to 255 at x = 64.
       drawQuad(d, 0, 0, 64, 32, 0.5f, 0x00FFFF00, 0xFFFFFF00, 0x00FFFF00, 0xFFFFFF00);
     },
     [](Checks& c) {
       c.pixel(20, 16, 0, 0);           // alpha 80 < 128: rejected
       c.pixel(40, 16, 0xFFFF00, 0);    // alpha 159: kept
     }},
    {"texture_stages", 64, 32, D3DFMT_D24S8,
     [](IDirect3DDevice8* d) {
       // 4 x 4 texels, each 8 x 8 pixels on screen, point sampled.
       std::vector<uint32_t> texels(16);
       // Texel i has red i * 16, green 255 - i * 16 and blue 0x40. Index 9 is column 1, row 2,
       // which is under pixels 8..15 and 16..23.
       for (int i = 0; i < 16; ++i) texels[i] = 0xFF000000u | (i * 16u) << 16 | (255u - i * 16u) << 8 | 0x40u;
       IDirect3DTexture8* t = makeTexture32(d, 4, 4, texels);
       d->SetTexture(0, t);
       d->SetTextureStageState(0, D3DTSS_MINFILTER, D3DTEXF_POINT);
       d->SetTextureStageState(0, D3DTSS_MAGFILTER, D3DTEXF_POINT);
       d->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
       d->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
       d->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
       d->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_ADD);
       d->SetTextureStageState(1, D3DTSS_COLORARG1, D3DTA_CURRENT);
       d->SetTextureStageState(1, D3DTSS_COLORARG2, D3DTA_TFACTOR);
       d->SetTextureStageState(1, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
       d->SetTextureStageState(1, D3DTSS_ALPHAARG1, D3DTA_CURRENT);
       d->SetRenderState(D3DRS_TEXTUREFACTOR, 0xFF202020);
       drawQuad(d, 0, 0, 32, 32, 0.5f, 0xFF808080);
       // Right half: stage 0 selects the texture alone, stage 1 disabled.
       d->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
       d->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
       drawQuad(d, 32, 0, 64, 32, 0.5f, 0xFF808080);
       d->SetTexture(0, nullptr);
       t->Release();
     },
     [](Checks& c) {
       // Texel (1, 2) = index 9 under pixel (12, 20).
       const int r = 9 * 16, g = 255 - 9 * 16, b = 0x40;
       // Stage 0 multiplies by the 0x80 diffuse (128/255), and stage 1 adds the 0x20 factor
       // (32/255). For example, red is 144/255 * 0.502 + 0.125, about 0.41, while the right half
       // shows the texel's exact (144, 111, 64).
       const float m = 128.0f / 255.0f, add = 32.0f / 255.0f;
       c.pixel(12, 20, level(r / 255.0f * m + add), level(g / 255.0f * m + add), level(b / 255.0f * m + add));
       c.pixel(44, 20, r, g, b, 0);
     }},
    {"texture_formats", 64, 32, D3DFMT_D24S8,
     [](IDirect3DDevice8* d) {
       d->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
       d->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
       d->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
       d->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
       d->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
       d->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
       d->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
       // R5G6B5 (0xF800 red, 0x07E0 green) and A4R4G4B4 (half transparent blue, opaque white).
       IDirect3DTexture8* a = makeTexture16(d, 2, 1, D3DFMT_R5G6B5, {0xF800, 0x07E0});
       // 0x800F is alpha 8, blue 15. With 8/15 expanding to 0x88, blending over black gives blue
       // 0xFF * 0x88 / 255 = 0x88.
       IDirect3DTexture8* b = makeTexture16(d, 2, 1, D3DFMT_A4R4G4B4, {0x800F, 0xFFFF});
       d->SetTexture(0, a);
       drawQuad(d, 0, 0, 32, 32, 0.5f, 0xFFFFFFFF);
       d->SetTexture(0, b);
       drawQuad(d, 32, 0, 64, 32, 0.5f, 0xFFFFFFFF);
       d->SetTexture(0, nullptr);
       a->Release();
       b->Release();
     },
     [](Checks& c) {
       c.pixel(8, 16, 0xFF0000, 0);
       c.pixel(24, 16, 0x00FF00, 0);
       c.pixel(40, 16, 0, 0, level(0x88 / 255.0f));  // alpha 8/15 expands to 0x88
       c.pixel(56, 16, 0xFFFFFF, 0);
     }},
    {"points_lines", 48, 32, D3DFMT_D24S8,
     [](IDirect3DDevice8* d) {
       // The second point at (10.4, 7.4) is expected on pixel (10, 7) alone. The checks expect the
       // horizontal line lit from x = 2 through 40 and dark at 41, and the strip's first segment
       // through (20, 2), (25, 7) and (30, 12).
       const ScreenVertex points[2] = {{5, 5, 0.5f, 1, 0xFFFFFFFF, 0, 0}, {10.4f, 7.4f, 0.5f, 1, 0xFFFF0000, 0, 0}};
       d->DrawPrimitiveUP(D3DPT_POINTLIST, 2, points, sizeof(ScreenVertex));
       const ScreenVertex lines[4] = {{2, 20, 0.5f, 1, 0xFF00FF00, 0, 0}, {40, 20, 0.5f, 1, 0xFF00FF00, 0, 0},
                                      {44, 2, 0.5f, 1, 0xFF0000FF, 0, 0}, {44, 30, 0.5f, 1, 0xFF0000FF, 0, 0}};
       d->DrawPrimitiveUP(D3DPT_LINELIST, 2, lines, sizeof(ScreenVertex));
       const ScreenVertex strip[3] = {{20, 2, 0.5f, 1, 0xFFFFFF00, 0, 0}, {30, 12, 0.5f, 1, 0xFFFFFF00, 0, 0},
                                      {38, 2, 0.5f, 1, 0xFFFFFF00, 0, 0}};
       d->DrawPrimitiveUP(D3DPT_LINESTRIP, 2, strip, sizeof(ScreenVertex));
     },
     [](Checks& c) {
       c.pixel(5, 5, 0xFFFFFF, 0);
       c.pixel(10, 7, 0xFF0000, 0);
       c.pixel(11, 7, 0, 0);
       for (int x : {2, 21, 40}) c.pixel(x, 20, 0x00FF00, 0);
       c.pixel(41, 20, 0, 0);
       c.pixel(20, 19, 0, 0);
       for (int y : {2, 16, 30}) c.pixel(44, y, 0x0000FF, 0);
       for (int i : {0, 5, 10}) c.pixel(20 + i, 2 + i, 0xFFFF00, 0);
     }},
    {"wireframe", 48, 32, D3DFMT_D24S8,
     [](IDirect3DDevice8* d) {
       // Only the edges are drawn: the top edge at y = 4 and the left edge at x = 4, leaving (12,
       // 12) inside black.
       d->SetRenderState(D3DRS_FILLMODE, D3DFILL_WIREFRAME);
       const ScreenVertex tri[3] = {{4, 4, 0.5f, 1, 0xFFFFFFFF, 0, 0}, {40, 4, 0.5f, 1, 0xFFFFFFFF, 0, 0},
                                    {4, 28, 0.5f, 1, 0xFFFFFFFF, 0, 0}};
       d->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, tri, sizeof(ScreenVertex));
     },
     [](Checks& c) {
       c.pixel(20, 4, 0xFFFFFF, 0);
       c.pixel(4, 16, 0xFFFFFF, 0);
       c.pixel(12, 12, 0, 0);
     }},
    {"lit_sphere_directional", 64, 64, D3DFMT_D24S8,
     [](IDirect3DDevice8* d) {
       drawSphere(d, directionalLight({0.3f, -0.4f, 0.866f}, {1.0f, 0.9f, 0.8f, 1.0f}));
     },
     [](Checks& c) {
       // The pole normal faces the camera, so n.l is the light vector's z over its length. The
       // length is sqrt(0.09 + 0.16 + 0.75), about 1, so n.l is about 0.866 and red is about 0.8 *
       // 0.866 + 0.125.
       const float dz = 0.866f / std::sqrt(0.09f + 0.16f + 0.866f * 0.866f);
       expectLit(c, 32, 32, dz, 1.0f, {1.0f, 0.9f, 0.8f, 1.0f}, 0.0f);
       c.pixel(2, 2, 0, 0);
     }},
    {"lit_sphere_point", 64, 64, D3DFMT_D24S8,
     [](IDirect3DDevice8* d) {
       // The check treats 1, 0.2 and 0.1 as constant, linear and quadratic attenuation. From the
       // pole (0, 0, -1) the light is sqrt(1.5) = 1.225 away, so n.l = 0.816 and attenuation = 1 /
       // 1.395 = 0.717. Light ambient 0.1 is scaled by the same attenuation.
       D3DLIGHT8 l = pointLight({0.5f, 0.5f, -2.0f}, {1.0f, 1.0f, 1.0f, 1.0f}, 50.0f, 1.0f, 0.2f, 0.1f);
       l.Ambient = D3DCOLORVALUE{0.1f, 0.1f, 0.1f, 1.0f};
       drawSphere(d, l);
     },
     [](Checks& c) {
       // Pole at (0, 0, -1); light 0.5 right, 0.5 up and 1 nearer.
       const float distance = std::sqrt(1.5f);
       const float attenuation = 1.0f / (1.0f + 0.2f * distance + 0.1f * distance * distance);
       expectLit(c, 32, 32, 1.0f / distance, attenuation, {1, 1, 1, 1}, 0.1f);
     }},
    {"lit_sphere_point_range", 64, 64, D3DFMT_D24S8,
     [](IDirect3DDevice8* d) {
       // Range 1.5. Pixel (54, 32) is 0.86 units right, at surface point (0.86, 0, -0.51), which
       // is about 1.72 from the light: out of range.
       D3DLIGHT8 l = pointLight({0.0f, 0.0f, -2.0f}, {1.0f, 1.0f, 1.0f, 1.0f}, 1.5f, 1.0f, 0.0f, 0.0f);
       drawSphere(d, l);
     },
     [](Checks& c) {
       expectLit(c, 32, 32, 1.0f, 1.0f, {1, 1, 1, 1}, 0.0f);  // the pole is 1 from the light
       expectLit(c, 54, 32, 0.0f, 0.0f, {1, 1, 1, 1}, 0.0f);  // beyond the range: ambient only
     }},
    {"lit_sphere_spot", 64, 64, D3DFMT_D24S8,
     [](IDirect3DDevice8* d) {
       // Theta and Phi are full cone angles, so the check uses cosines of 0.3 and 0.6, which are
       // 0.955 and 0.825. At the pole, rho = 1 / 1.118 = 0.894, so spot = ((0.894 - 0.825) /
       // 0.130)^2, about 0.28. At pixel (10, 32), rho is about 0.74, outside the outer cone.
       D3DLIGHT8 l{};
       l.Type = D3DLIGHT_SPOT;
       l.Diffuse = D3DCOLORVALUE{1.0f, 1.0f, 1.0f, 1.0f};
       l.Position = D3DVECTOR{0.5f, 0.0f, -2.0f};
       l.Direction = D3DVECTOR{0.0f, 0.0f, 1.0f};
       l.Range = 50.0f;
       l.Attenuation0 = 1.0f;
       l.Theta = 0.6f;
       l.Phi = 1.2f;
       l.Falloff = 2.0f;
       drawSphere(d, l);
     },
     [](Checks& c) {
       // The pole is inside the outer cone and outside the inner one.
       const float distance = std::sqrt(1.25f);
       const float rho = 1.0f / distance;
       const float inner = std::cos(0.3f), outer = std::cos(0.6f);
       const float spot = std::pow((rho - outer) / (inner - outer), 2.0f);
       expectLit(c, 32, 32, 1.0f / distance, spot, {1, 1, 1, 1}, 0.0f);
       expectLit(c, 10, 32, 0.0f, 0.0f, {1, 1, 1, 1}, 0.0f);  // outside the outer cone
     }},
    {"texgen_camera_normal", 64, 64, D3DFMT_D24S8,
     [](IDirect3DDevice8* d) { sphereTexgen(d, D3DTSS_TCI_CAMERASPACENORMAL); },
     [](Checks& c) {
       c.pixel(32, 32, 0xFFFFFF, 0);  // normal (0, 0, -1): u = v = 0.5, texel (1, 1)
       c.pixel(20, 20, 0xFF0000, 0);  // upper left: normal x < 0, y > 0
       c.pixel(44, 44, 0xFFFFFF, 0);
       c.pixel(44, 20, 0x00FF00, 0);
     }},
    {"texgen_reflection", 64, 64, D3DFMT_D24S8,
     [](IDirect3DDevice8* d) { sphereTexgen(d, D3DTSS_TCI_CAMERASPACEREFLECTIONVECTOR); },
     [](Checks& c) {
       // At the pole the view ray (0, 0, 1) reflects to (0, 0, -1): u = v = 0.5.
       c.pixel(32, 32, 0xFFFFFF, 0);
       c.pixel(20, 20, 0xFF0000, 0);  // reflection leans left and up like the normal
       c.pixel(44, 20, 0x00FF00, 0);
     }},
    {"texture_transforms", 64, 32, D3DFMT_D24S8,
     [](IDirect3DDevice8* d) {
       pixelCamera(d, 64, 32);
       IDirect3DTexture8* t = quadrantTexture(d);
       d->SetTexture(0, t);
       d->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
       d->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
       // Two coordinates: (u, v, 1, 0) times the matrix, so the shift is in the third row.
       D3DMATRIX shift = identity();
       // In this row layout, _31 multiplies the constant 1 that sits third, so it adds 0.5 to u;
       // the repeated texture wraps values past 1.
       shift._31 = 0.5f;
       d->SetTransform(D3DTS_TEXTURE0, &shift);
       d->SetTextureStageState(0, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_COUNT2);
       drawTexturedQuad(d, 0, 0, 32, 32);
       // Three coordinates, projected: (u, v, 0.5) gives (2u, 2v).
       D3DMATRIX projected = identity();
       // The third coordinate becomes 0.5, and projection divides u and v by it, doubling them.
       projected._33 = 0.5f;
       d->SetTransform(D3DTS_TEXTURE0, &projected);
       d->SetTextureStageState(0, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_COUNT3 | D3DTTFF_PROJECTED);
       drawTexturedQuad(d, 32, 0, 64, 32);
       d->SetTexture(0, nullptr);
       t->Release();
     },
     [](Checks& c) {
       c.pixel(3, 3, 0x00FF00, 0);   // u 0.09 + 0.5: texel (1, 0)
       c.pixel(20, 3, 0xFF0000, 0);  // u 0.63 + 0.5 wraps to 0.13: texel (0, 0)
       c.pixel(42, 3, 0x00FF00, 0);  // (0.63, 0.19): texel (1, 0)
       c.pixel(35, 20, 0xFF0000, 0); // (0.19, 1.25) wraps: texel (0, 0)
       c.pixel(42, 10, 0xFFFFFF, 0); // (0.63, 0.63): texel (1, 1)
     }},
    {"material_sources", 64, 32, D3DFMT_D24S8,
     [](IDirect3DDevice8* d) {
       // With no ambient and the light along +z onto normals of (0, 0, -1), n.l is 1, so each
       // third shows its diffuse source at full strength. The quads at x -32..-11, -11..11 and
       // 11..32 cover pixels 0..21, 21..43 and 43..64, and the checks sample x = 10, 32 and 54.
       pixelCamera(d, 64, 32);
       d->SetRenderState(D3DRS_LIGHTING, TRUE);
       d->SetRenderState(D3DRS_AMBIENT, 0);
       const D3DLIGHT8 light = directionalLight({0, 0, 1}, {1, 1, 1, 1});
       d->SetLight(0, &light);
       d->LightEnable(0, TRUE);
       const D3DMATERIAL8 m = material({0, 0, 1, 1}, {0, 0, 0, 0});
       d->SetMaterial(&m);
       struct Vertex {
         float x, y, z, nx, ny, nz;
         D3DCOLOR diffuse;
       };
       auto quad = [d](float x0, float x1) {
         const Vertex v[4] = {{x0, 16, 1, 0, 0, -1, 0xFFFF0000}, {x1, 16, 1, 0, 0, -1, 0xFFFF0000},
                              {x0, -16, 1, 0, 0, -1, 0xFFFF0000}, {x1, -16, 1, 0, 0, -1, 0xFFFF0000}};
         d->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, v, sizeof(Vertex));
       };
       d->SetVertexShader(D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_DIFFUSE);
       // Needed for the material-source states to pick the vertex colour at all.
       d->SetRenderState(D3DRS_COLORVERTEX, TRUE);
       d->SetRenderState(D3DRS_DIFFUSEMATERIALSOURCE, D3DMCS_COLOR1);
       quad(-32, -11);  // diffuse from the vertex colour
       d->SetRenderState(D3DRS_DIFFUSEMATERIALSOURCE, D3DMCS_MATERIAL);
       quad(-11, 11);   // diffuse from the material
       d->SetRenderState(D3DRS_EMISSIVEMATERIALSOURCE, D3DMCS_COLOR1);
       d->LightEnable(0, FALSE);
       quad(11, 32);    // no light: only the vertex colour as emissive
     },
     [](Checks& c) {
       c.pixel(10, 16, 0xFF0000, 1);
       c.pixel(32, 16, 0x0000FF, 1);
       c.pixel(54, 16, 0xFF0000, 1);
     }},
    {"fan_and_near_clip", 64, 32, D3DFMT_D24S8,
     [](IDirect3DDevice8* d) {
       // A floor at y = -1 from 5 behind the camera to 10 in front: only clipping at
       // the near plane keeps the part behind the camera from folding over the view.
       const D3DMATRIX id = identity();
       // A floor point at depth z shows on row 16 + 16 / z. Depth 10 gives 17.6, and clipping at
       // the 0.5 near plane puts the near edge at row 48, below the 32-row view, so the bottom
       // rows fill.
       const D3DMATRIX projection = perspectiveFovLH(kPi / 2, 2.0f, 0.5f, 50.0f);
       d->SetTransform(D3DTS_WORLD, &id);
       d->SetTransform(D3DTS_VIEW, &id);
       d->SetTransform(D3DTS_PROJECTION, &projection);
       struct Vertex {
         float x, y, z;
         D3DCOLOR color;
       };
       const Vertex floor[4] = {{-10, -1, -5, 0xFF00C000}, {10, -1, -5, 0xFF00C000}, {-10, -1, 10, 0xFF00C000},
                                {10, -1, 10, 0xFF00C000}};
       d->SetVertexShader(D3DFVF_XYZ | D3DFVF_DIFFUSE);
       d->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, floor, sizeof(Vertex));
       // A hexagon as a fan of pre-transformed vertices around (48, 8).
       ScreenVertex fan[8];
       fan[0] = {48, 8, 0.5f, 1, 0xFFFF8000, 0, 0};
       // Seven rim points at 60-degree steps, radius 6, with the last repeating the first to close
       // six triangles. (52, 10) lies inside, and (48, 1) is 7 above the centre, outside.
       for (int i = 0; i <= 6; ++i)
         fan[i + 1] = {48 + 6 * std::cos(i * kPi / 3), 8 + 6 * std::sin(i * kPi / 3), 0.5f, 1, 0xFFFF8000, 0, 0};
       d->SetVertexShader(kScreenVertexFvf);
       d->DrawPrimitiveUP(D3DPT_TRIANGLEFAN, 6, fan, sizeof(ScreenVertex));
     },
     [](Checks& c) {
       // The floor's far edge is at screen row 16 * (1 + 1/10) = 17.6.
       c.pixel(32, 20, 0x00C000, 0);
       c.pixel(2, 31, 0x00C000, 0);
       c.pixel(60, 25, 0x00C000, 0);
       c.pixel(32, 17, 0, 0);
       c.pixel(10, 8, 0, 0);
       c.pixel(48, 8, 0xFF8000, 0);
       c.pixel(52, 10, 0xFF8000, 0);
       c.pixel(48, 1, 0, 0);
     }},
    {"glyph_quads", 64, 16, D3DFMT_D24S8, drawGlyphQuads,
     [](Checks& c) {
       // Texels map one to one onto pixels (4..11, 4..11).
       c.pixel(4, 4, 0xFFFFFF, 0);
       c.pixel(11, 11, 0xFFFFFF, 0);
       c.pixel(8, 8, 0, 0);                  // alpha 0: rejected by the alpha test
       c.pixel(7, 7, level(0x77 / 255.0f), level(0x77 / 255.0f), level(0x77 / 255.0f));  // alpha 7/15 blended
       c.pixel(12, 8, 0, 0);
       c.pixel(20, 4, 0x00FF00, 0);          // the second glyph, after a discard lock
       c.pixel(48, 8, 0xFF0000, 0);          // drawn with the restored states
     }},
    {"fog_table_linear", 64, 32, D3DFMT_D24S8, [](IDirect3DDevice8* d) { drawFogQuads(d, D3DFOG_LINEAR, true); },
     [](Checks& c) { expectFog(c, D3DFOG_LINEAR); }},
    {"fog_table_exp", 64, 32, D3DFMT_D24S8, [](IDirect3DDevice8* d) { drawFogQuads(d, D3DFOG_EXP, true); },
     [](Checks& c) { expectFog(c, D3DFOG_EXP); }},
    {"fog_table_exp2", 64, 32, D3DFMT_D24S8, [](IDirect3DDevice8* d) { drawFogQuads(d, D3DFOG_EXP2, true); },
     [](Checks& c) { expectFog(c, D3DFOG_EXP2); }},
    {"fog_vertex_linear", 64, 32, D3DFMT_D24S8, [](IDirect3DDevice8* d) { drawFogQuads(d, D3DFOG_LINEAR, false); },
     [](Checks& c) { expectFog(c, D3DFOG_LINEAR); }},
};

// gtest prints a GoldenScene parameter by its name.
void PrintTo(const GoldenScene& scene, std::ostream* out) { *out << scene.name; }

// Builds a new TestDevice per call, so no state carries over between runs, and repeats the main
// test's clear, baseStates, draw and capture sequence. Returns an empty Image if the device fails
// or the options are refused; the callers' size assertions catch that.
Image renderScene(const GoldenScene& scene, const d3d8sw::RasterOptions& options) {
  TestDevice device(scene.width, scene.height, scene.depth);
  if (!device.ok() || !d3d8sw::SetRasterOptions(device.get(), options)) return Image{};
  device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
  device->BeginScene();
  baseStates(device.get());
  scene.draw(device.get());
  device->EndScene();
  return device.capture();
}

class GoldenScenes : public ::testing::TestWithParam<GoldenScene> {};

}  // namespace

// The hand checks run first, and any failure is reported and the actual image written out.
// matchesGolden is told whether they all passed, because a golden image may only be accepted when
// they did.
TEST_P(GoldenScenes, MatchesHandValuesAndGolden) {
  const GoldenScene& scene = GetParam();
  TestDevice device(scene.width, scene.height, scene.depth);
  ASSERT_TRUE(device.ok());
  ASSERT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0), D3D_OK);
  ASSERT_EQ(device->BeginScene(), D3D_OK);
  baseStates(device.get());
  scene.draw(device.get());
  ASSERT_EQ(device->EndScene(), D3D_OK);
  const Image image = device.capture();

  Checks checks(image);
  scene.check(checks);
  for (const std::string& failure : checks.failures()) ADD_FAILURE() << scene.name << ": " << failure;
  if (!checks.failures().empty()) writeTestOutput(std::string(scene.name) + ".actual.png", image);

  Tolerance tolerance;
  tolerance.level = 2;
  tolerance.maxPixelsOver = 4;
  EXPECT_TRUE(matchesGolden(scene.name, image, tolerance, checks.failures().empty()));
}

// Every rasteriser path and thread count must give the reference rasteriser's pixels
// exactly: the specialised spans, the generic fragment path and the banded threads are
// optimisations, never approximations.
TEST_P(GoldenScenes, SamePixelsOnEveryPathAndThreadCount) {
  const GoldenScene& scene = GetParam();
  // The single-threaded reference path is the baseline that every other run is compared against
  // bit for bit.
  const Image reference = renderScene(scene, {d3d8sw::RasterPath::Reference, 1});
  ASSERT_EQ(reference.pixels.size(), static_cast<size_t>(scene.width) * scene.height);
  const struct {
    d3d8sw::RasterPath path;
    int threads;
  } runs[] = {{d3d8sw::RasterPath::Generic, 1},   {d3d8sw::RasterPath::Generic, 2},
              {d3d8sw::RasterPath::Optimised, 1}, {d3d8sw::RasterPath::Optimised, 2},
              {d3d8sw::RasterPath::Optimised, 3}};
  for (const auto& run : runs) {
    const Image image = renderScene(scene, {run.path, run.threads});
    ASSERT_EQ(image.pixels.size(), reference.pixels.size());
    size_t differing = 0;
    // Counts pixels whose packed values differ in any bit: no tolerance at all.
    for (size_t i = 0; i < image.pixels.size(); ++i) differing += image.pixels[i] != reference.pixels[i];
    EXPECT_EQ(differing, 0u) << (run.path == d3d8sw::RasterPath::Generic ? "generic" : "optimised") << " path, "
                             << run.threads << " threads";
  }
}

INSTANTIATE_TEST_SUITE_P(Scenes, GoldenScenes, ::testing::ValuesIn(kScenes),
                         [](const auto& info) { return std::string(info.param.name); });

namespace {

class GoldenScenesBySimdLevel : public ::testing::TestWithParam<std::tuple<GoldenScene, d3d8sw::SimdLevel>> {};

}  // namespace

// Each instruction set of the specialised spans, on one and two threads, must give the
// reference rasteriser's pixels exactly; a set the processor lacks is skipped.
TEST_P(GoldenScenesBySimdLevel, SamePixelsAsTheReference) {
  // Each parameter pairs one scene with one instruction set.
  const auto& [scene, level] = GetParam();
  if (!d3d8sw::SimdLevelSupported(level)) GTEST_SKIP() << simdLevelName(level) << ": not on this processor";
  const Image reference = renderScene(scene, {d3d8sw::RasterPath::Reference, 1});
  ASSERT_EQ(reference.pixels.size(), static_cast<size_t>(scene.width) * scene.height);
  for (int threads : {1, 2}) {
    // The third option field picks the span instruction set.
    const Image image = renderScene(scene, {d3d8sw::RasterPath::Optimised, threads, level});
    ASSERT_EQ(image.pixels.size(), reference.pixels.size());
    size_t differing = 0;
    for (size_t i = 0; i < image.pixels.size(); ++i) differing += image.pixels[i] != reference.pixels[i];
    EXPECT_EQ(differing, 0u) << simdLevelName(level) << ", " << threads << " threads";
  }
}

// Every scene runs with each of Scalar, Avx2 and Avx512, and each test is named scene_level.
INSTANTIATE_TEST_SUITE_P(Scenes, GoldenScenesBySimdLevel,
                         ::testing::Combine(::testing::ValuesIn(kScenes),
                                            ::testing::Values(d3d8sw::SimdLevel::Scalar, d3d8sw::SimdLevel::Avx2,
                                                              d3d8sw::SimdLevel::Avx512)),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param).name) + "_" +
                                  simdLevelName(std::get<1>(info.param));
                         });

}  // namespace kelvane::test

// A table of state combinations drawn through the reference rasteriser, the generic
// fragment path and the specialised spans on one and two threads: the pixels must be
// identical. And state changed between draws must give what a fresh device set up with
// the final state gives, whichever group of derived state the change belongs to.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "scene_helpers.h"

namespace kelvane::test {

namespace {

// Untransformed vertex. The field order has to follow the order D3D8 lays out the kFvf components
// (position, normal, diffuse, specular, one texture pair), because DrawPrimitiveUP reads the array
// with stride sizeof(Vertex).
struct Vertex {
  float x, y, z;
  float nx, ny, nz;
  D3DCOLOR diffuse, specular;
  float u, v;
};
constexpr DWORD kFvf = D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_DIFFUSE | D3DFVF_SPECULAR | D3DFVF_TEX1;

// Overlapping triangles at various depths and slants, some crossing the near plane, then
// small ones (a few pixels, shaded with their pixels packed across rows) over them.
std::vector<Vertex> soup() {
  // The seed is fixed, so every render on every path gets exactly the same triangles. The pixel
  // comparisons depend on this.
  uint32_t seed = 777;
  // Linear congruential step that wraps modulo 2^32 through uint32_t overflow. The result is the
  // top 24 bits over 2^24, which lies in [0, 1) and is exact in a float. For example, seed >> 8 =
  // 2^24 - 1 gives just under 1.
  auto next = [&seed] {
    seed = seed * 1664525u + 1013904223u;
    return static_cast<float>(seed >> 8) / static_cast<float>(1 << 24);
  };
  std::vector<Vertex> vertices;
  // 520 triangles of three vertices each: the first 120 are large random ones, the remaining 400
  // are the small ones.
  for (int i = 0; i < (120 + 400) * 3; ++i) {
    // next() is below 1, so a and r truncate to 0..254 and s to 0..119.
    const auto a = static_cast<DWORD>(next() * 255), r = static_cast<DWORD>(next() * 255);
    const auto s = static_cast<DWORD>(next() * 120);
    // The braced list evaluates its next() calls left to right, so the draw order is the same
    // under every compiler. x lands in [-4, 4), y in [-3, 3) and z in [-0.3, 5.7), so some
    // vertices fall in front of the 0.25 near plane. u and v in [-3, 3) go past the texture edges.
    vertices.push_back({next() * 8 - 4, next() * 6 - 3, next() * 6 - 0.3f, next() - 0.5f, next() - 0.5f, -1.0f,
                        D3DCOLOR_ARGB(a, r, 255 - r, 128), D3DCOLOR_ARGB(0, s, s / 2, s), next() * 6 - 3,
                        next() * 6 - 3});
    // Applies only to the second and third corners of the small triangles. After push_back, size()
    // is i + 1, so the index resolves to the triangle's first corner. For i = 361 that is 362 - 1
    // - 1 = 360; for i = 362 it is 363 - 1 - 2 = 360.
    if (i >= 120 * 3 && i % 3 != 0) {  // within a few pixels of the small triangle's first corner
      const Vertex& corner = vertices[vertices.size() - 1 - i % 3];
      // Moves x and y by at most ±0.15 and z by at most ±0.1. Colours and texture coordinates stay
      // random.
      vertices.back().x = corner.x + (next() - 0.5f) * 0.3f;
      vertices.back().y = corner.y + (next() - 0.5f) * 0.3f;
      vertices.back().z = corner.z + (next() - 0.5f) * 0.2f;
    }
  }
  return vertices;
}

enum class TextureKind { None, Mipmapped, OneLevel, NotPowerOfTwo };

// Returns null for None or when creation fails. Every caller passes the result straight to
// SetTexture and releases it only when it is non-null.
IDirect3DTexture8* makeTexture(IDirect3DDevice8* d, TextureKind kind) {
  if (kind == TextureKind::None) return nullptr;
  const int size = kind == TextureKind::NotPowerOfTwo ? 24 : 32;
  // A level count of 0 asks D3D8 for the full chain, which for 32 is six levels (32 down to 1).
  // The other kinds get a single level.
  const UINT levels = kind == TextureKind::Mipmapped ? 0 : 1;
  IDirect3DTexture8* t = nullptr;
  if (FAILED(d->CreateTexture(size, size, levels, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &t))) return nullptr;
  for (DWORD l = 0; l < t->GetLevelCount(); ++l) {
    D3DLOCKED_RECT r;
    t->LockRect(l, &r, nullptr, 0);
    // Each level's side is the base size shifted right by the level index, never below one texel.
    const int n = std::max(1, size >> l);
    for (int y = 0; y < n; ++y)
      for (int x = 0; x < n; ++x) {
        // Mixes x, y and the level index with wrapping multiplication. Neighbouring texels and
        // different mip levels then get unrelated colours, so any difference in filtering or level
        // choice shows in the pixels.
        const uint32_t c = static_cast<uint32_t>((x * 37 + y * 91 + static_cast<int>(l) * 53) * 2654435761u);
        // Rows are stepped by Pitch, not by width, because a locked row may be padded. The OR sets
        // a bit in the alpha byte, so no texel has zero alpha.
        reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(r.pBits) + y * r.Pitch)[x] = c | 0x20000000u;
      }
    t->UnlockRect(l);
  }
  return t;
}

using RenderStates = std::vector<std::pair<D3DRENDERSTATETYPE, DWORD>>;
using StageStates = std::vector<std::tuple<DWORD, D3DTEXTURESTAGESTATETYPE, DWORD>>;

// One parameter of the table tests. The render and stage lists are applied in order after
// setCommonStates, so they override the common values. The name becomes the test-name suffix.
struct StateCase {
  const char* name;
  TextureKind texture;
  RenderStates render;
  StageStates stages;
};

// Every case draws the same soup; only the listed states differ. Float-valued states go through
// floatBits because D3D8 takes them as DWORD bit patterns.
const StateCase kCases[] = {
    {"untextured_less", TextureKind::None, {{D3DRS_ZFUNC, D3DCMP_LESS}}, {}},
    {"trilinear_specular_vertex_fog",
     TextureKind::Mipmapped,
     {{D3DRS_SPECULARENABLE, TRUE}, {D3DRS_FOGENABLE, TRUE}, {D3DRS_FOGVERTEXMODE, D3DFOG_LINEAR}},
     {{0, D3DTSS_MIPFILTER, D3DTEXF_LINEAR}}},
    {"bilinear_table_fog_alpha_test",
     TextureKind::OneLevel,
     {{D3DRS_FOGENABLE, TRUE},
      {D3DRS_FOGTABLEMODE, D3DFOG_EXP},
      {D3DRS_FOGDENSITY, floatBits(0.3f)},
      {D3DRS_ALPHATESTENABLE, TRUE},
      {D3DRS_ALPHAFUNC, D3DCMP_GREATER},
      {D3DRS_ALPHAREF, 0x60}},
     {}},
    {"select_texture_blend_no_z_write",
     TextureKind::Mipmapped,
     {{D3DRS_ALPHABLENDENABLE, TRUE},
      {D3DRS_SRCBLEND, D3DBLEND_SRCALPHA},
      {D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA},
      {D3DRS_ZWRITEENABLE, FALSE}},
     {{0, D3DTSS_COLOROP, D3DTOP_SELECTARG1},
      {0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG2},
      {0, D3DTSS_MIPFILTER, D3DTEXF_LINEAR}}},
    {"point_mip_not_equal", TextureKind::Mipmapped, {{D3DRS_ZFUNC, D3DCMP_NOTEQUAL}},
     {{0, D3DTSS_MIPFILTER, D3DTEXF_POINT}}},
    {"no_depth_test_write_mask",
     TextureKind::OneLevel,
     {{D3DRS_ZENABLE, D3DZB_FALSE}, {D3DRS_COLORWRITEENABLE, D3DCOLORWRITEENABLE_RED | D3DCOLORWRITEENABLE_ALPHA}},
     {}},
    {"clamp_addressing", TextureKind::Mipmapped, {}, {{0, D3DTSS_ADDRESSU, D3DTADDRESS_CLAMP}}},
    {"not_power_of_two", TextureKind::NotPowerOfTwo, {}, {}},
    {"stencil",
     TextureKind::OneLevel,
     {{D3DRS_STENCILENABLE, TRUE}, {D3DRS_STENCILPASS, D3DSTENCILOP_INCR}, {D3DRS_STENCILFUNC, D3DCMP_LESSEQUAL}},
     {}},
    {"two_stages",
     TextureKind::Mipmapped,
     {{D3DRS_TEXTUREFACTOR, 0x80406080}},
     {{1, D3DTSS_COLOROP, D3DTOP_ADD}, {1, D3DTSS_COLORARG1, D3DTA_TFACTOR}, {1, D3DTSS_COLORARG2, D3DTA_CURRENT}}},
    {"modulate2x", TextureKind::OneLevel, {}, {{0, D3DTSS_COLOROP, D3DTOP_MODULATE2X}}},
    {"anisotropic_min_no_mip", TextureKind::Mipmapped, {}, {{0, D3DTSS_MINFILTER, D3DTEXF_ANISOTROPIC}}},
    {"lod_bias_and_max_level",
     TextureKind::Mipmapped,
     {},
     {{0, D3DTSS_MIPFILTER, D3DTEXF_LINEAR},
      {0, D3DTSS_MIPMAPLODBIAS, floatBits(0.75f)},
      {0, D3DTSS_MAXMIPLEVEL, 1}}},
    {"flat_shading_specular", TextureKind::None, {{D3DRS_SHADEMODE, D3DSHADE_FLAT}, {D3DRS_SPECULARENABLE, TRUE}},
     {}},
    {"complemented_texture", TextureKind::OneLevel, {}, {{0, D3DTSS_COLORARG1, D3DTA_TEXTURE | D3DTA_COMPLEMENT}}},
    {"alpha_modulate_current_arguments",
     TextureKind::Mipmapped,
     {{D3DRS_ALPHABLENDENABLE, TRUE}, {D3DRS_SRCBLEND, D3DBLEND_SRCALPHA}, {D3DRS_DESTBLEND, D3DBLEND_ONE}},
     {{0, D3DTSS_COLORARG2, D3DTA_CURRENT},
      {0, D3DTSS_ALPHAOP, D3DTOP_MODULATE},
      {0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE},
      {0, D3DTSS_ALPHAARG2, D3DTA_CURRENT},
      {0, D3DTSS_MIPFILTER, D3DTEXF_LINEAR}}},
    {"texture_times_texture", TextureKind::OneLevel, {}, {{0, D3DTSS_COLORARG2, D3DTA_TEXTURE}}},
    {"temp_result", TextureKind::OneLevel, {}, {{0, D3DTSS_RESULTARG, D3DTA_TEMP}}},
};

// Identity world and view, with a perspective whose 160/120 aspect matches the target. The near
// plane at 0.25 clips the soup vertices that lie closer than that. The fog range and colour only
// matter in cases that enable fog.
void setCommonStates(IDirect3DDevice8* d) {
  const D3DMATRIX id = identity();
  // Sets FVF vertex processing, which is how D3D8 selects a fixed-function vertex format.
  const D3DMATRIX projection = perspectiveFovLH(1.2f, 160.0f / 120.0f, 0.25f, 20.0f);
  d->SetTransform(D3DTS_WORLD, &id);
  d->SetTransform(D3DTS_VIEW, &id);
  d->SetTransform(D3DTS_PROJECTION, &projection);
  d->SetRenderState(D3DRS_LIGHTING, FALSE);
  d->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
  d->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
  d->SetRenderState(D3DRS_FOGSTART, floatBits(0.5f));
  d->SetRenderState(D3DRS_FOGEND, floatBits(6.0f));
  d->SetRenderState(D3DRS_FOGCOLOR, 0xFF8090A0);
  d->SetTextureStageState(0, D3DTSS_MINFILTER, D3DTEXF_LINEAR);
  d->SetTextureStageState(0, D3DTSS_MAGFILTER, D3DTEXF_LINEAR);
  d->SetVertexShader(kFvf);
}

// Uses a new device for each render, so no state carries over between paths. Device or option
// failure returns an empty Image, which the callers' size assertions then report.
Image renderCase(const StateCase& c, const d3d8sw::RasterOptions& options) {
  TestDevice device(160, 120);
  if (!device.ok() || !d3d8sw::SetRasterOptions(device.get(), options)) return {};
  IDirect3DDevice8* d = device.get();
  IDirect3DTexture8* texture = makeTexture(d, c.texture);
  // The tests treat any pixel whose RGB differs from this clear colour as drawn. The stencil is
  // cleared to 0 for the stencil case.
  d->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL, 0xFF102030, 1.0f, 0);
  d->BeginScene();
  setCommonStates(d);
  // Case states come after setCommonStates so that they win. The texture is bound last.
  for (const auto& [state, value] : c.render) d->SetRenderState(state, value);
  for (const auto& [stage, type, value] : c.stages) d->SetTextureStageState(stage, type, value);
  d->SetTexture(0, texture);
  const std::vector<Vertex> vertices = soup();
  d->DrawPrimitiveUP(D3DPT_TRIANGLELIST, static_cast<UINT>(vertices.size() / 3), vertices.data(), sizeof(Vertex));
  // Unbinds the texture before the test drops its own reference.
  d->SetTexture(0, nullptr);
  d->EndScene();
  if (texture) texture->Release();
  return device.capture();
}

// gtest finds this through argument-dependent lookup when printing a parameter, so failure
// messages show the case name instead of raw bytes.
void PrintTo(const StateCase& c, std::ostream* out) { *out << c.name; }

class SpanStates : public ::testing::TestWithParam<StateCase> {};

}  // namespace

// The reference rasteriser on one thread is the expected image. The generic path on one thread and
// the optimised path on one and two threads must match it pixel for pixel.
TEST_P(SpanStates, EveryPathGivesTheReferencePixels) {
  const Image reference = renderCase(GetParam(), {d3d8sw::RasterPath::Reference, 1});
  ASSERT_EQ(reference.pixels.size(), 160u * 120u);
  int drawn = 0;
  // Alpha is masked off. The case must draw more than a quarter of the frame, that is more than
  // 4800 of its 19200 pixels, for the comparison to mean anything.
  for (uint32_t p : reference.pixels) drawn += (p & 0xFFFFFF) != 0x102030;
  EXPECT_GT(drawn, 160 * 120 / 4) << "the case should cover a good part of the frame";
  const d3d8sw::RasterOptions runs[] = {{d3d8sw::RasterPath::Generic, 1},
                                        {d3d8sw::RasterPath::Optimised, 1},
                                        {d3d8sw::RasterPath::Optimised, 2}};
  for (const auto& run : runs) {
    const Image image = renderCase(GetParam(), run);
    ASSERT_EQ(image.pixels.size(), reference.pixels.size());
    int differing = 0;
    // Counts mismatches instead of stopping at the first one, so a failure reports how many pixels
    // differ.
    for (size_t i = 0; i < image.pixels.size(); ++i) differing += image.pixels[i] != reference.pixels[i];
    EXPECT_EQ(differing, 0) << (run.path == d3d8sw::RasterPath::Generic ? "generic" : "optimised") << ", "
                            << run.threads << " threads";
  }
}

// Test names come from the case names, for example Cases/SpanStates.stencil.
INSTANTIATE_TEST_SUITE_P(Cases, SpanStates, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

namespace {

class SpanStatesBySimdLevel : public ::testing::TestWithParam<std::tuple<StateCase, d3d8sw::SimdLevel>> {};

}  // namespace

// Each instruction set of the specialised spans, on one and two threads; a set the
// processor lacks is skipped.
TEST_P(SpanStatesBySimdLevel, SamePixelsAsTheReference) {
  // Each parameter pairs a table case with one instruction set.
  const auto& [stateCase, level] = GetParam();
  if (!d3d8sw::SimdLevelSupported(level)) GTEST_SKIP() << simdLevelName(level) << ": not on this processor";
  const Image reference = renderCase(stateCase, {d3d8sw::RasterPath::Reference, 1});
  ASSERT_EQ(reference.pixels.size(), 160u * 120u);
  for (int threads : {1, 2}) {
    // The third option field selects the instruction set for the optimised path.
    const Image image = renderCase(stateCase, {d3d8sw::RasterPath::Optimised, threads, level});
    ASSERT_EQ(image.pixels.size(), reference.pixels.size());
    int differing = 0;
    for (size_t i = 0; i < image.pixels.size(); ++i) differing += image.pixels[i] != reference.pixels[i];
    EXPECT_EQ(differing, 0) << simdLevelName(level) << ", " << threads << " threads";
  }
}

// Combine yields all 18 cases times 3 levels, which is 54 tests with names such as stencil_avx2.
INSTANTIATE_TEST_SUITE_P(Cases, SpanStatesBySimdLevel,
                         ::testing::Combine(::testing::ValuesIn(kCases),
                                            ::testing::Values(d3d8sw::SimdLevel::Scalar, d3d8sw::SimdLevel::Avx2,
                                                              d3d8sw::SimdLevel::Avx512)),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param).name) + "_" +
                                  simdLevelName(std::get<1>(info.param));
                         });

namespace {

// Pre-transformed triangles reaching a million pixels off the target, whose edge values
// pass 2^51 (beyond what AVX2 converts through doubles), textured and shaded so that the
// pixels show any difference in the barycentrics.
Image renderHugeTriangles(const d3d8sw::RasterOptions& options) {
  // The scene is drawn only on the optimised path, on one thread, against the reference.
  TestDevice device(160, 120);
  if (!device.ok() || !d3d8sw::SetRasterOptions(device.get(), options)) return {};
  IDirect3DDevice8* d = device.get();
  IDirect3DTexture8* texture = makeTexture(d, TextureKind::Mipmapped);
  d->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF102030, 1.0f, 0);
  d->BeginScene();
  baseStates(d);
  // baseStates turns depth off. It is turned back on so the second triangle's depth test decides
  // the pixels it covers.
  d->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
  d->SetTexture(0, texture);
  d->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
  d->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
  d->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
  d->SetTextureStageState(0, D3DTSS_MINFILTER, D3DTEXF_LINEAR);
  d->SetTextureStageState(0, D3DTSS_MAGFILTER, D3DTEXF_LINEAR);
  d->SetTextureStageState(0, D3DTSS_MIPFILTER, D3DTEXF_LINEAR);
  // Corners lie hundreds of thousands of pixels outside the 160x120 target. rhw of 0.5, 1 and 2
  // makes perspective correction matter, and texture coordinates in the thousands wrap the texture
  // many times across the frame.
  const ScreenVertex huge[3] = {{-900000.0f, -700000.0f, 0.2f, 0.5f, 0xFFFF0000, -4000.0f, -3000.0f},
                                {950000.0f, 20.0f, 0.7f, 1.0f, 0xFF00FF00, 5000.0f, 10.0f},
                                {30.0f, 880000.0f, 0.4f, 2.0f, 0xFF0000FF, 3.0f, 4000.0f}};
  d->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, huge, sizeof(ScreenVertex));
  // Its z of 0.1 is below every depth of the first triangle (0.2 to 0.7), so it stays in front
  // wherever it covers.
  const ScreenVertex nearer[3] = {{-300000.0f, 60.0f, 0.1f, 1.0f, 0xFFFFFFFF, 0.0f, 0.0f},
                                  {400000.0f, -50000.0f, 0.1f, 1.0f, 0xFF808080, 900.0f, 40.0f},
                                  {80.0f, 70.0f, 0.1f, 1.0f, 0xFF404040, 1.0f, 1.0f}};
  d->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, nearer, sizeof(ScreenVertex));
  d->SetTexture(0, nullptr);
  d->EndScene();
  if (texture) texture->Release();
  return device.capture();
}

class HugeTrianglesBySimdLevel : public ::testing::TestWithParam<d3d8sw::SimdLevel> {};

}  // namespace

// Unlike the table tests, this check runs only on one thread.
TEST_P(HugeTrianglesBySimdLevel, SamePixelsAsTheReference) {
  const d3d8sw::SimdLevel level = GetParam();
  if (!d3d8sw::SimdLevelSupported(level)) GTEST_SKIP() << simdLevelName(level) << ": not on this processor";
  const Image reference = renderHugeTriangles({d3d8sw::RasterPath::Reference, 1});
  ASSERT_EQ(reference.pixels.size(), 160u * 120u);
  int drawn = 0;
  for (uint32_t p : reference.pixels) drawn += (p & 0xFFFFFF) != 0x102030;
  // Every one of the 19200 pixels must be drawn, so the comparison covers the whole target.
  EXPECT_EQ(drawn, 160 * 120) << "the triangles should cover the whole target";
  const Image image = renderHugeTriangles({d3d8sw::RasterPath::Optimised, 1, level});
  ASSERT_EQ(image.pixels.size(), reference.pixels.size());
  int differing = 0;
  for (size_t i = 0; i < image.pixels.size(); ++i) differing += image.pixels[i] != reference.pixels[i];
  EXPECT_EQ(differing, 0) << simdLevelName(level);
}

// One test per instruction set; unsupported ones are skipped at run time.
INSTANTIATE_TEST_SUITE_P(Levels, HugeTrianglesBySimdLevel,
                         ::testing::Values(d3d8sw::SimdLevel::Scalar, d3d8sw::SimdLevel::Avx2,
                                           d3d8sw::SimdLevel::Avx512),
                         [](const auto& info) { return std::string(simdLevelName(info.param)); });

namespace {

// A lit, textured, fogged draw whose every derived group is in use.
void litStates(IDirect3DDevice8* d, IDirect3DTexture8* texture) {
  // Builds on the common states. Lighting with specular and ambient, linear table fog, a material
  // with specular power 8, one point light and linear mip filtering.
  setCommonStates(d);
  d->SetRenderState(D3DRS_LIGHTING, TRUE);
  d->SetRenderState(D3DRS_SPECULARENABLE, TRUE);
  d->SetRenderState(D3DRS_AMBIENT, 0xFF202020);
  d->SetRenderState(D3DRS_FOGENABLE, TRUE);
  d->SetRenderState(D3DRS_FOGTABLEMODE, D3DFOG_LINEAR);
  D3DMATERIAL8 m = material({0.9f, 0.8f, 0.7f, 1.0f}, {1, 1, 1, 1});
  m.Specular = D3DCOLORVALUE{0.5f, 0.5f, 0.5f, 1.0f};
  m.Power = 8.0f;
  d->SetMaterial(&m);
  // The point light has range 50 and attenuation 0.5 + 0.1·d, with no quadratic term.
  const D3DLIGHT8 light = pointLight({1.0f, 2.0f, -1.0f}, {0.9f, 0.7f, 0.5f, 1.0f}, 50.0f, 0.5f, 0.1f, 0.0f);
  d->SetLight(0, &light);
  d->LightEnable(0, TRUE);
  d->SetTexture(0, texture);
  d->SetTextureStageState(0, D3DTSS_MIPFILTER, D3DTEXF_LINEAR);
}

// Draws the same 520 triangles as renderCase.
void drawSoup(IDirect3DDevice8* d) {
  const std::vector<Vertex> vertices = soup();
  d->DrawPrimitiveUP(D3DPT_TRIANGLELIST, static_cast<UINT>(vertices.size() / 3), vertices.data(), sizeof(Vertex));
}

// Changes state on a device that may already have drawn. apply receives the device after
// litStates.
struct StateChange {
  const char* name;
  std::function<void(IDirect3DDevice8*)> apply;
};

// Each entry touches a different part of the state: transforms, lighting inputs, fog, stage
// arguments, texture transform, material, light enable, depth and blend.
const StateChange kChanges[] = {
    {"view_moves_lights",
     [](IDirect3DDevice8* d) {
       // D3D8 lights are given in world space, so a new view moves the lit geometry and the light
       // relative to the camera.
       const D3DMATRIX view = lookAtLH({0.5f, 0.5f, -1.0f}, {0.0f, 0.0f, 2.0f}, {0.0f, 1.0f, 0.0f});
       d->SetTransform(D3DTS_VIEW, &view);
     }},
    {"world",
     [](IDirect3DDevice8* d) {
       const D3DMATRIX world = translation(0.3f, -0.2f, 0.5f);
       d->SetTransform(D3DTS_WORLD, &world);
     }},
    {"projection_w_fog",
     [](IDirect3DDevice8* d) {
       // Replaces the perspective projection with an orthographic one, which changes the w each
       // vertex gets.
       const D3DMATRIX projection = orthoLH(8.0f, 6.0f, 0.1f, 10.0f);
       d->SetTransform(D3DTS_PROJECTION, &projection);
     }},
    {"ambient", [](IDirect3DDevice8* d) { d->SetRenderState(D3DRS_AMBIENT, 0xFF806040); }},
    {"fog_colour_and_mode",
     [](IDirect3DDevice8* d) {
       d->SetRenderState(D3DRS_FOGCOLOR, 0xFF20FF20);
       // Moves fog from table mode to vertex mode while also changing its colour.
       d->SetRenderState(D3DRS_FOGTABLEMODE, D3DFOG_NONE);
       d->SetRenderState(D3DRS_FOGVERTEXMODE, D3DFOG_LINEAR);
     }},
    {"texture_factor_stage",
     [](IDirect3DDevice8* d) {
       d->SetRenderState(D3DRS_TEXTUREFACTOR, 0xFF4080C0);
       d->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_TFACTOR);
     }},
    {"texture_matrix",
     [](IDirect3DDevice8* d) {
       const D3DMATRIX m = scaling(2.0f, 0.5f, 1.0f);
       d->SetTransform(D3DTS_TEXTURE0, &m);
       // COUNT2 makes stage 0 use two coordinates of the scaled result.
       d->SetTextureStageState(0, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_COUNT2);
     }},
    {"material",
     [](IDirect3DDevice8* d) {
       const D3DMATERIAL8 m = material({0.2f, 0.9f, 0.3f, 1.0f}, {0.5f, 0.5f, 0.5f, 1.0f});
       d->SetMaterial(&m);
     }},
    {"light_off", [](IDirect3DDevice8* d) { d->LightEnable(0, FALSE); }},
    {"depth_and_blend",
     [](IDirect3DDevice8* d) {
       // With ALWAYS and additive blending, every triangle adds into the frame regardless of
       // depth.
       d->SetRenderState(D3DRS_ZFUNC, D3DCMP_ALWAYS);
       d->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
       d->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ONE);
       d->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
     }},
};

// With drawBefore false, the image is a fresh render with the changed state. With true, the device
// has already drawn with the lit states before the change, so anything derived and kept from that
// draw must be redone to match.
Image renderChange(const StateChange& change, bool drawBefore) {
  TestDevice device(160, 120);
  if (!device.ok()) return {};
  IDirect3DDevice8* d = device.get();
  IDirect3DTexture8* texture = makeTexture(d, TextureKind::Mipmapped);
  d->BeginScene();
  litStates(d, texture);
  if (drawBefore) drawSoup(d);  // derives every group with the first state
  // Clears after the first draw, inside the scene, so only the second draw's pixels remain to
  // compare.
  d->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF102030, 1.0f, 0);
  change.apply(d);
  drawSoup(d);
  d->SetTexture(0, nullptr);
  d->EndScene();
  if (texture) texture->Release();
  return device.capture();
}

class StateChanges : public ::testing::TestWithParam<StateChange> {};

}  // namespace

// Both renders use the same change. Any differing pixel means state derived for the first draw
// leaked into the second.
TEST_P(StateChanges, ChangeBetweenDrawsEqualsFreshState) {
  const Image fresh = renderChange(GetParam(), false);
  const Image changed = renderChange(GetParam(), true);
  ASSERT_EQ(fresh.pixels.size(), 160u * 120u);
  ASSERT_EQ(changed.pixels.size(), fresh.pixels.size());
  int drawn = 0;
  for (uint32_t p : fresh.pixels) drawn += (p & 0xFFFFFF) != 0x102030;
  // Uses the same more-than-a-quarter (4800 pixel) coverage rule as the table tests.
  EXPECT_GT(drawn, 160 * 120 / 4) << "the draw should cover a good part of the frame";
  int differing = 0;
  for (size_t i = 0; i < fresh.pixels.size(); ++i) differing += fresh.pixels[i] != changed.pixels[i];
  EXPECT_EQ(differing, 0);
}

// Test names come from the change names, for example Changes/StateChanges.material.
INSTANTIATE_TEST_SUITE_P(Changes, StateChanges, ::testing::ValuesIn(kChanges),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace kelvane::test

// Filled triangles are recorded and drawn at the next flush: what happens between a
// draw and the flush (a texture released or rewritten, lines drawn at once, a Clear, a
// draw that records nothing, a draw larger than one record, more clears than a record
// holds) must not show, on any thread count.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "scene_helpers.h"

namespace kelvane::test {

namespace {

// Every device here is this size; the fine grid's 160 columns of 0.8 pixels span exactly 128 and
// its 80 rows of 1.2 pixels span exactly 96, so the grid covers the whole target.
constexpr int kWidth = 128, kHeight = 96;

// Returns a 4 x 4 single-level texture filled with one colour, or nullptr if creation fails. Rows
// are addressed through Pitch, which may exceed 4 texels. The caller holds the only application
// reference and must Release it.
IDirect3DTexture8* solidTexture(IDirect3DDevice8* d, uint32_t color) {
  IDirect3DTexture8* t = nullptr;
  if (FAILED(d->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &t))) return nullptr;
  D3DLOCKED_RECT r;
  t->LockRect(0, &r, nullptr, 0);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(r.pBits) + y * r.Pitch)[x] = color;
  t->UnlockRect(0);
  return t;
}

// Only COLORARG1 of stage 0 changes; the other stage states stay as already set.
void textured(IDirect3DDevice8* d, IDirect3DTexture8* t) {
  d->SetTexture(0, t);
  d->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
}

// A 160 x 80 grid of quads of 0.8 x 1.2 pixels, colours and texture coordinates varying
// per vertex, row after row: more triangles than one record holds.
constexpr int kGridColumns = 160, kGridRows = 80;

// Each cell is two triangles, (a, b, p) and (b, q, p), sharing the b-p diagonal: 160 x 80 cells
// give 76 800 vertices, or 25 600 triangles. Colours c and e alternate between corners so each
// quad interpolates across, and u and w advance by the cell step so neighbouring cells meet with
// equal values.
std::vector<ScreenVertex> fineGrid() {
  std::vector<ScreenVertex> v;
  for (int j = 0; j < kGridRows; ++j)
    for (int i = 0; i < kGridColumns; ++i) {
      const float x = 0.8f * i, y = 1.2f * j, u = 0.11f * i, w = 0.07f * j;
      const D3DCOLOR c = D3DCOLOR_ARGB(255, (i * 7) & 255, (j * 13) & 255, ((i + j) * 5) & 255);
      const D3DCOLOR e = D3DCOLOR_ARGB(255, (j * 11) & 255, (i * 3) & 255, 200);
      const ScreenVertex a{x, y, 0.5f, 1, c, u, w}, b{x + 0.8f, y, 0.5f, 1, e, u + 0.11f, w};
      const ScreenVertex p{x, y + 1.2f, 0.5f, 1, e, u, w + 0.07f}, q{x + 0.8f, y + 1.2f, 0.5f, 1, c, u + 0.11f, w + 0.07f};
      v.insert(v.end(), {a, b, p, b, q, p});
    }
  return v;
}

void drawFineGrid(IDirect3DDevice8* d) {
  const std::vector<ScreenVertex> v = fineGrid();
  // One draw of 76 800 / 3 = 25 600 triangles.
  d->DrawPrimitiveUP(D3DPT_TRIANGLELIST, static_cast<UINT>(v.size() / 3), v.data(), sizeof(ScreenVertex));
}

// Expected pixels are checked only on the reference image; the optimised images are compared with
// it pixel by pixel. An empty list checks equality alone.
struct Sequence {
  const char* name;
  std::function<void(IDirect3DDevice8*)> draw;  // between BeginScene and EndScene
  std::vector<std::pair<std::pair<int, int>, uint32_t>> expected;  // pixel -> 0xRRGGBB
};

const Sequence kSequences[] = {
    {"texture_released_before_end_scene",
     [](IDirect3DDevice8* d) {
       IDirect3DTexture8* t = solidTexture(d, 0xFFFF0000);
       textured(d, t);
       drawQuad(d, 0, 0, kWidth, kHeight, 0.5f, 0xFFFFFFFF);
       // Unbinding and releasing before EndScene leaves the texture alive only if the recorded
       // quad still holds it; the expected red at both corners shows the quad sampled it at the
       // flush.
       d->SetTexture(0, nullptr);
       t->Release();  // the last reference of the application
     },
     {{{10, 10}, 0xFF0000}, {{120, 90}, 0xFF0000}}},
    {"texture_rewritten_between_draws",
     [](IDirect3DDevice8* d) {
       IDirect3DTexture8* t = solidTexture(d, 0xFFFF0000);
       textured(d, t);
       drawQuad(d, 0, 0, 64, kHeight, 0.5f, 0xFFFFFFFF);
       // The texture turns green before the flush, yet the first quad (x 0 to 64) must keep the
       // red it was drawn with: (10, 10) red, (100, 10) green.
       D3DLOCKED_RECT r;
       t->LockRect(0, &r, nullptr, 0);
       for (int y = 0; y < 4; ++y)
         for (int x = 0; x < 4; ++x)
           reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(r.pBits) + y * r.Pitch)[x] = 0xFF00FF00;
       t->UnlockRect(0);
       drawQuad(d, 64, 0, kWidth, kHeight, 0.5f, 0xFFFFFFFF);
       d->SetTexture(0, nullptr);
       t->Release();
     },
     {{{10, 10}, 0xFF0000}, {{100, 10}, 0x00FF00}}},
    {"line_between_triangles",
     [](IDirect3DDevice8* d) {
       drawQuad(d, 0, 0, kWidth, kHeight, 0.5f, 0xFF0000FF);
       // The line is drawn at once between two recorded quads. At y 40, (20, 40) must show the
       // line over the blue quad and (100, 40) the later red quad over the line.
       const ScreenVertex line[2] = {{0, 40, 0.5f, 1, 0xFF00FF00, 0, 0}, {kWidth, 40, 0.5f, 1, 0xFF00FF00, 0, 0}};
       d->DrawPrimitiveUP(D3DPT_LINELIST, 1, line, sizeof(ScreenVertex));
       drawQuad(d, 64, 0, kWidth, kHeight, 0.5f, 0xFFFF0000);
     },
     {{{20, 40}, 0x00FF00}, {{100, 40}, 0xFF0000}, {{20, 20}, 0x0000FF}}},
    {"clear_between_draws",
     [](IDirect3DDevice8* d) {
       drawQuad(d, 0, 0, kWidth, kHeight, 0.5f, 0xFF0000FF);
       // The clear must land after the first quad and before the second: (20, 20) black, (100, 20)
       // red.
       d->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
       drawQuad(d, 64, 0, kWidth, kHeight, 0.5f, 0xFFFF0000);
     },
     {{{20, 20}, 0x000000}, {{100, 20}, 0xFF0000}}},
    {"clear_rectangles_outnumbering_a_record",
     [](IDirect3DDevice8* d) {
       drawQuad(d, 0, 0, kWidth, kHeight, 0.5f, 0xFF0000FF);
       // Columns x 0 to 99, rows 10 to 89, alternate red on even x and green on odd x, so (10, 20)
       // is red and (11, 20) green; rows 0 to 9 keep the blue quad, as (10, 5) shows.
       for (int x = 0; x < 100; ++x) {  // one column each
         const D3DRECT column{x, 10, x + 1, 90};
         d->Clear(1, &column, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, x % 2 ? 0xFF00FF00 : 0xFFFF0000, 0.25f, 0);
       }
       drawQuad(d, 50, 0, kWidth, kHeight, 0.5f, 0xFFFFFFFF);
       // Only x 120 to 127 lies on the target, so (125, 4) turns black after the white quad.
       const D3DRECT corner{120, 0, 200, 8};  // partly outside the target
       d->Clear(1, &corner, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
     },
     {{{10, 5}, 0x0000FF}, {{10, 20}, 0xFF0000}, {{11, 20}, 0x00FF00}, {{60, 20}, 0xFFFFFF}, {{60, 5}, 0xFFFFFF},
      {{110, 20}, 0xFFFFFF}, {{125, 4}, 0x000000}}},
    {"draw_without_triangles_between_draws",
     [](IDirect3DDevice8* d) {
       // Three distinct colours show which texture each visible draw used: red on the left, blue
       // on the right.
       IDirect3DTexture8* red = solidTexture(d, 0xFFFF0000);
       IDirect3DTexture8* green = solidTexture(d, 0xFF00FF00);
       IDirect3DTexture8* blue = solidTexture(d, 0xFF0000FF);
       textured(d, red);
       drawQuad(d, 0, 0, 64, kHeight, 0.5f, 0xFFFFFFFF);
       textured(d, green);
       drawQuad(d, -40, -40, -8, -8, 0.5f, 0xFFFFFFFF);  // off the target: no triangle
       textured(d, blue);
       drawQuad(d, 64, 0, kWidth, kHeight, 0.5f, 0xFFFFFFFF);
       d->SetTexture(0, nullptr);
       EXPECT_EQ(green->Release(), 0u) << "a draw that recorded nothing keeps no texture";
       red->Release();
       blue->Release();
     },
     {{{10, 10}, 0xFF0000}, {{100, 10}, 0x0000FF}}},
    {"draw_larger_than_a_record", drawFineGrid, {}},
};

// Each call builds a fresh device cleared to the same colour and depth, so both paths start alike.
// A failure returns an empty Image, which the size assertion in the test catches.
Image render(const Sequence& s, const d3d8sw::RasterOptions& options) {
  TestDevice device(kWidth, kHeight);
  if (!device.ok() || !d3d8sw::SetRasterOptions(device.get(), options)) return {};
  device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF203040, 1.0f, 0);
  device->BeginScene();
  baseStates(device.get());
  s.draw(device.get());
  device->EndScene();
  return device.capture();
}

class RecordedDraws : public ::testing::TestWithParam<Sequence> {};

}  // namespace

TEST_P(RecordedDraws, FlushKeepsPrimitiveOrderAndResources) {
  const Sequence& s = GetParam();
  const Image reference = render(s, {d3d8sw::RasterPath::Reference, 1});
  ASSERT_EQ(reference.pixels.size(), static_cast<size_t>(kWidth * kHeight));
  // The structured binding splits each expected entry into its (x, y) pixel and its 0xRRGGBB
  // colour.
  for (const auto& [at, rgb] : s.expected)
    EXPECT_EQ(reference.at(at.first, at.second) & 0xFFFFFF, rgb) << "pixel " << at.first << ", " << at.second;
  for (int threads : {1, 2, 3}) {
    const Image image = render(s, {d3d8sw::RasterPath::Optimised, threads});
    ASSERT_EQ(image.pixels.size(), reference.pixels.size());
    int differing = 0;
    // Unlike the masked comparison of expected pixels, this counts a pixel as differing if any of
    // its 32 bits, alpha included, differ.
    for (size_t i = 0; i < image.pixels.size(); ++i) differing += image.pixels[i] != reference.pixels[i];
    EXPECT_EQ(differing, 0) << threads << " threads";
  }
}

INSTANTIATE_TEST_SUITE_P(Sequences, RecordedDraws, ::testing::ValuesIn(kSequences),
                         [](const auto& info) { return std::string(info.param.name); });

namespace {

// The states of the grid: a record fills up by its triangle count untextured, and first by
// the interpolated values it holds with a mipmapped texture and a second stage.
struct GridStates {
  const char* name;
  // False leaves stage 0 as it stood after the clear; true binds a mipmapped texture and a second
  // stage.
  bool textured;
};

const GridStates kGridStates[] = {{"untextured", false}, {"two_stages_mipmapped", true}};

// Lets gtest print the parameter by its name.
void PrintTo(const GridStates& states, std::ostream* out) { *out << states.name; }

// The grid as one draw, or one draw per row with a flush (EndScene) after each.
Image renderGrid(const GridStates& states, bool rowByRow, int threads) {
  TestDevice device(kWidth, kHeight);
  if (!device.ok() || !d3d8sw::SetRasterOptions(device.get(), {d3d8sw::RasterPath::Optimised, threads})) return {};
  IDirect3DDevice8* d = device.get();
  IDirect3DTexture8* texture = nullptr;
  // Levels 0 requests the full mip chain, 16, 8, 4, 2 and 1 texels wide, so n = 16 >> l gives each
  // level's side. Each texel gets a scrambled colour from its position, and the l * 90 term makes
  // every level differ, so any change in mip selection or filtering shows in the pixels.
  if (states.textured && SUCCEEDED(d->CreateTexture(16, 16, 0, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture))) {
    for (DWORD l = 0; l < texture->GetLevelCount(); ++l) {
      D3DLOCKED_RECT r;
      texture->LockRect(l, &r, nullptr, 0);
      const int n = 16 >> l;
      for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x)
          reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(r.pBits) + y * r.Pitch)[x] =
              0xFF000000u | static_cast<uint32_t>((x * 40 + y * 70 + static_cast<int>(l) * 90) * 2654435761u >> 8);
      texture->UnlockRect(l);
    }
  }
  d->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF203040, 1.0f, 0);
  d->BeginScene();
  baseStates(d);
  if (texture) {
    d->SetTexture(0, texture);
    // Stage 0 modulates the filtered texture with the diffuse colour; stage 1 adds the texture
    // factor to that result, so every pixel carries interpolated colour, texture coordinates and a
    // mip level.
    d->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    d->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    d->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    d->SetTextureStageState(0, D3DTSS_MINFILTER, D3DTEXF_LINEAR);
    d->SetTextureStageState(0, D3DTSS_MAGFILTER, D3DTEXF_LINEAR);
    d->SetTextureStageState(0, D3DTSS_MIPFILTER, D3DTEXF_LINEAR);
    d->SetRenderState(D3DRS_TEXTUREFACTOR, 0xFF302010);
    d->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_ADD);
    d->SetTextureStageState(1, D3DTSS_COLORARG1, D3DTA_TFACTOR);
    d->SetTextureStageState(1, D3DTSS_COLORARG2, D3DTA_CURRENT);
  }
  const std::vector<ScreenVertex> v = fineGrid();
  // 76 800 / 80 = 960 vertices, or 320 triangles per row.
  const size_t rowVertices = v.size() / kGridRows;
  if (!rowByRow) {
    d->DrawPrimitiveUP(D3DPT_TRIANGLELIST, static_cast<UINT>(v.size() / 3), v.data(), sizeof(ScreenVertex));
  } else {
    // EndScene followed by BeginScene flushes after each row, so every row is rasterised on its
    // own; the single draw must match this however its records fill up.
    for (size_t first = 0; first < v.size(); first += rowVertices) {
      d->DrawPrimitiveUP(D3DPT_TRIANGLELIST, static_cast<UINT>(rowVertices / 3), v.data() + first,
                         sizeof(ScreenVertex));
      d->EndScene();
      d->BeginScene();
    }
  }
  // The texture is unbound before the final flush and released only after it.
  d->SetTexture(0, nullptr);
  d->EndScene();
  if (texture) texture->Release();
  return device.capture();
}

class FullRecords : public ::testing::TestWithParam<GridStates> {};

}  // namespace

TEST_P(FullRecords, WhereARecordFillsUpDoesNotShow) {
  // The row-by-row image on one thread is the reference; the whole grid on 1 and 2 threads must
  // equal it bit for bit.
  const Image rows = renderGrid(GetParam(), true, 1);
  ASSERT_EQ(rows.pixels.size(), static_cast<size_t>(kWidth * kHeight));
  for (int threads : {1, 2}) {
    const Image whole = renderGrid(GetParam(), false, threads);
    ASSERT_EQ(whole.pixels.size(), rows.pixels.size());
    int differing = 0;
    for (size_t i = 0; i < whole.pixels.size(); ++i) differing += whole.pixels[i] != rows.pixels[i];
    EXPECT_EQ(differing, 0) << threads << " threads";
  }
}

INSTANTIATE_TEST_SUITE_P(States, FullRecords, ::testing::ValuesIn(kGridStates),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace kelvane::test

// A whole scene through the staged scene channels, saved as a group file and loaded back:
// the depth sort render as start channel, a camera with linear fog, a directional, a point
// and a spot light through the light manager, and opaque and transparent boxes on
// surfaces. Drawn as one engine frame and compared with tests/golden/scene_lit_fog.png;
// pixels where the scene's own numbers give the colour are computed by hand.
//
// The camera stands at the origin looking along +z with the standard projection (near 0.4,
// far 4000, scale 2, zoom 1): x_ndc = 1.8567 x / z, y_ndc = 2.4829 y / z on 128 x 96 pixels.
// Every checked face faces the camera squarely (normal -z, constant depth), and each light
// that reaches it sits on the axis through the face's centre, so every corner is lit alike
// and the face has one colour.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "hux_dx8_camera_channel.h"
#include "hux_dx8_depth_sort_render.h"
#include "hux_dx8_light_instance_channel.h"
#include "hux_dx8_object_channel.h"
#include "hux_dx8_primitive.h"
#include "hux_dx8_surface_channel.h"
#include "support/scene_fixture.h"

namespace {

using kelvane::test::Image;

constexpr int width = 128, height = 96;

// Fog: linear from 4 to 24 units of depth, colour (127, 127, 255) from own values 0.5, 0.5, 1.
constexpr float fogStart = 4.0f, fogEnd = 24.0f;
constexpr float fogRed = 127 / 255.0f, fogGreen = 127 / 255.0f, fogBlue = 1.0f;
// The directional light (no "Light Pos": at the origin, pointing along +z) lights every
// face below with N.L = 1.
constexpr float directional = 0.4f;
// Point light (green) and spot light (red) 2 units in front of the centres of the faces
// they light, range 3: each corner is sqrt(1 + 1 + 4) away, N.L = 2 / sqrt(6), within the
// spot's inner cone (rho = 2 / sqrt(6) = 0.816 > cos(1.4 / 2) = 0.765), attenuation (1, 0, 0).
constexpr float pointGreen = 0.6f, spotRed = 0.6f;
const float cornerNDotL = 2.0f / std::sqrt(6.0f);

struct Box {
  float x, y, z;          // centre
  float sx, sy, sz;       // size
  float r, g, b, alpha;   // material diffuse
};
// The wall (front face at depth 20), the point-lit box (front at 11), the spot-lit box (front
// at 11), the half-transparent box (front at 9) before the wall. The point and spot lights
// reach no corner of the wall's or the transparent boxes' fronts (nearest sqrt(13.25) > 3).
constexpr Box wall{0, 0, 20.5f, 30, 20, 1, 0.5f, 0.75f, 1.0f, 1.0f};
constexpr Box pointLit{-4.5f, 0, 12, 2, 2, 2, 1, 1, 1, 1};
constexpr Box spotLit{4.5f, 0, 12, 2, 2, 2, 1, 1, 1, 1};
constexpr Box glass{0, 0, 10, 2, 2, 2, 1.0f, 0.2f, 0.25f, 0.5f};
// A second half-transparent box behind the first and overlapping it (front at 13): blending
// is not commutative, so the overlap shows that the transparent pass runs far to near
// (blue drawn first) although its slot comes after the near one's.
constexpr Box farGlass{1.5f, 1.5f, 14, 2, 2, 2, 0.2f, 0.3f, 1.0f, 0.5f};

float FogFactor(float depth) { return (fogEnd - depth) / (fogEnd - fogStart); }

struct Rgb {
  float r, g, b;
};
Rgb Fogged(Rgb lit, float depth) {
  const float f = FogFactor(depth);
  return {f * lit.r + (1 - f) * fogRed, f * lit.g + (1 - f) * fogGreen, f * lit.b + (1 - f) * fogBlue};
}
int Level(float value) { return static_cast<int>(value * 255.0f + 0.5f); }

class SceneGoldenTest : public SceneFixture {
 protected:
  SceneGoldenTest() : SceneFixture(width, height) {}

  Hux_DX8_ObjectChannel* AddBox(const Box& box) {
    auto* object = Make<Hux_DX8_ObjectChannel>(objectGuid);
    auto* surface = Make<Hux_DX8_SurfaceChannel>(surfaceChannelGuid);
    auto* primitive = Make<Hux_DX8_Primitive>(primitiveGuid);
    if (object == nullptr || surface == nullptr || primitive == nullptr) return nullptr;
    primitive->SetPrimitiveType(primitiveBox);  // the unit box about the origin
    surface->SetChild(primitive, 0, surfaceLinkObjectData);
    D3DMATERIAL8 material{};
    material.Diffuse = {box.r, box.g, box.b, box.alpha};
    surface->SetSavedMaterial(material);  // no ambient light, no emissive, no specular
    object->SetChild(surface, -1, objectLinkSurfaces);
    D3DXMATRIX scale, place, m;
    D3DXMatrixScaling(&scale, box.sx, box.sy, box.sz);
    D3DXMatrixTranslation(&place, box.x, box.y, box.z);
    D3DXMatrixMultiply(&m, &scale, &place);
    object->SetChild(Matrix(m), 0, objectLinkMatrix);
    return object;
  }

  Hux_DX8_LightInstanceChannel* AddLight(int type, float x, float r, float g, float b) {
    auto* light = dynamic_cast<Hux_DX8_LightInstanceChannel*>(engine->InitChannelFromType(lightGuid, group, false));
    if (light == nullptr) return nullptr;
    light->SetLightType(type);
    light->SetVectorValue(lightLinkDiffuse, D3DXVECTOR3(r, g, b));
    if (type != 0) {
      D3DXMATRIX place;
      D3DXMatrixTranslation(&place, x, 0.0f, 9.0f);  // facing +z, 2 units before a face at 11
      light->SetChild(Matrix(place), 0, lightLinkPosition);
      light->SetChannelValue(3.0f, lightLinkRange);
      light->SetChannelValue(1.4f, lightLinkTheta);
      light->SetChannelValue(2.0f, lightLinkPhi);
    }
    return light;
  }

  // Builds the scene in the test group with the render as start channel and writes it.
  void WriteScene(const std::string& file) {
    auto* render = Make<Hux_DX8_DepthSortRender>(depthSortRenderGuid);
    auto* camera = dynamic_cast<Hux_DX8_CameraChannel*>(engine->InitChannelFromType(cameraGuid, group, false));
    ASSERT_TRUE(render != nullptr && camera != nullptr);
    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    ASSERT_GE(camera->SetChild(Matrix(identity), 0, cameraLinkMatrix), 0);
    camera->SetChannelValue(cameraLinkFogOnOff, 1.0f);
    camera->SetChannelValue(cameraLinkFogMode, 0.0f);
    camera->SetChannelValue(cameraLinkFogStart, fogStart);
    camera->SetChannelValue(cameraLinkFogEnd, fogEnd);
    camera->SetChannelValue(cameraLinkFogRed, 0.5f);
    camera->SetChannelValue(cameraLinkFogGreen, 0.5f);
    camera->SetChannelValue(cameraLinkFogBlue, 1.0f);
    ASSERT_GE(render->SetChild(camera, 0, depthSortLinkCamera), 0);
    // Slot order is not depth order: the render sorts.
    for (const Box* box : {&glass, &farGlass, &pointLit, &wall, &spotLit}) {
      Hux_DX8_ObjectChannel* object = AddBox(*box);
      ASSERT_NE(object, nullptr);
      ASSERT_GE(render->SetChild(object, -1, depthSortLinkObjects), 0);
    }
    Hux_DX8_LightInstanceChannel* lights[] = {
        AddLight(0, 0.0f, directional, directional, directional),
        AddLight(2, pointLit.x, 0.0f, pointGreen, 0.0f),  // point
        AddLight(1, spotLit.x, spotRed, 0.0f, 0.0f),      // spot
    };
    for (auto* light : lights) {
      ASSERT_NE(light, nullptr);
      ASSERT_GE(render->SetChild(light, -1, depthSortLinkLights), 0);
    }
    for (int i = 0; i < group->GetChannelCount(); ++i) {
      if (group->GetChannel(i) == render) group->SetStartChannel(i);
    }
    ASSERT_TRUE(group->SaveChannelGroup(file.c_str()));
  }
};

TEST_F(SceneGoldenTest, CameraFogThreeLightsOpaqueAndTransparentBoxes) {
  const std::string file = folder.engine("scene.cgr");
  ASSERT_NO_FATAL_FAILURE(WriteScene(file));
  Zyl_ChannelGroup* scene = engine->LoadChannelGroup(file.c_str(), "Scene");
  ASSERT_NE(scene, nullptr);
  ASSERT_NE(dynamic_cast<Hux_DX8_DepthSortRender*>(scene->GetChannel(scene->GetStartChannel())), nullptr);

  const Image frame = DrawFrame([&] { scene->CallStartChannel(); }, 0xFF000000);
  ASSERT_EQ(frame.width, width);
  ASSERT_EQ(frame.height, height);
  // The lights are off again after the frame.
  EXPECT_EQ(RenderState(D3DRS_LIGHTING), 0u);

  // The wall alone (above the boxes), at depth 20: lit by the directional light only.
  const Rgb wallLit{wall.r * directional, wall.g * directional, wall.b * directional};
  const Rgb wallPixel = Fogged(wallLit, 20.0f);  // (0.438, 0.458, 0.880)
  // The point-lit box's front at depth 11: directional plus green point light.
  const Rgb pointPixel =
      Fogged({directional, directional + pointGreen * cornerNDotL, directional}, 11.0f);  // (0.434, 0.753, 0.434)
  const Rgb spotPixel =
      Fogged({directional + spotRed * cornerNDotL, directional, directional}, 11.0f);  // (0.753, 0.434, 0.434)
  // A half-transparent front, fogged at its depth, then blended over the stored pixel below.
  auto stored = [](float v) { return Level(v) / 255.0f; };
  auto blend = [&](const Box& box, float depth, Rgb under) {
    const Rgb fogged = Fogged({box.r * directional, box.g * directional, box.b * directional}, depth);
    return Rgb{box.alpha * fogged.r + (1 - box.alpha) * stored(under.r),
               box.alpha * fogged.g + (1 - box.alpha) * stored(under.g),
               box.alpha * fogged.b + (1 - box.alpha) * stored(under.b)};
  };
  const Rgb glassPixel = blend(glass, 9.0f, wallPixel);
  const Rgb farGlassPixel = blend(farGlass, 13.0f, wallPixel);
  const Rgb overlapPixel = blend(glass, 9.0f, farGlassPixel);

  bool checksPass = true;
  auto expectColour = [&](int x, int y, Rgb want, const char* what) {
    const uint32_t pixel = frame.at(x, y);
    const int got[3] = {static_cast<int>((pixel >> 16) & 0xFF), static_cast<int>((pixel >> 8) & 0xFF),
                        static_cast<int>(pixel & 0xFF)};
    const int expected[3] = {Level(want.r), Level(want.g), Level(want.b)};
    for (int k = 0; k < 3; ++k) {
      if (std::abs(got[k] - expected[k]) > 2) {
        checksPass = false;
        ADD_FAILURE() << what << " at (" << x << ", " << y << "): channel " << k << " is " << got[k]
                      << ", expected " << expected[k];
      }
    }
  };
  // Box fronts: x from -5.5 to -3.5 at depth 11 covers pixels 4.6 to 26.2, y +-1 rows 37.2
  // to 58.8; the glass front (+-1 at depth 9) pixels 50.8 to 77.2, rows 34.8 to 61.2.
  expectColour(64, 10, wallPixel, "fogged wall");
  expectColour(5, 90, wallPixel, "fogged wall, lower left");
  expectColour(15, 47, pointPixel, "point-lit box");
  expectColour(9, 40, pointPixel, "point-lit box, near a corner");
  expectColour(112, 47, spotPixel, "spot-lit box");
  expectColour(118, 55, spotPixel, "spot-lit box, near a corner");
  expectColour(64, 48, glassPixel, "glass over the wall");
  expectColour(53, 37, glassPixel, "glass over the wall, near a corner");
  // The far glass front (x 0.5 to 2.5, y 0.5 to 2.5 at depth 13) covers pixels 68.6 to 86.9,
  // rows 25.1 to 43.4; its side and bottom faces, seen edge-on, stay within a pixel of its
  // left and lower edges.
  expectColour(82, 30, farGlassPixel, "far glass over the wall");
  expectColour(73, 39, overlapPixel, "near glass over far glass over the wall");
  EXPECT_TRUE(kelvane::test::matchesGolden("scene_lit_fog", frame, kelvane::test::Tolerance{}, checksPass));
}

}  // namespace

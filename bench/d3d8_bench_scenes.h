// The scenes of the device benchmark, each drawn through the software device and through
// Mesa's software OpenGL: the lit, textured, fogged scene and the micro scenes that take
// one cost apart (fill rate, trilinear fill, depth rejection, tiny triangles, vertices).
#pragma once

#include <algorithm>
#include <utility>

#include "peer_scene.h"

namespace kelvane::test {

enum class BenchScene { Lit, Fill, TrilinearFill, DepthRejected, HalfPixelTriangles, VertexBoundSpheres };

inline const char* benchSceneName(BenchScene scene) {
  switch (scene) {
    case BenchScene::Lit: return "lit_scene";
    case BenchScene::Fill: return "fill_8_layers";
    case BenchScene::TrilinearFill: return "trilinear_8_layers";
    case BenchScene::DepthRejected: return "depth_rejected_7_of_8";
    case BenchScene::HalfPixelTriangles: return "half_pixel_triangles";
    case BenchScene::VertexBoundSpheres: return "vertex_bound_spheres";
  }
  return "?";
}

// About 20 000 lit, trilinear-textured, fogged triangles: four spheres and a floor.
inline PeerScene litBenchScene(int width, int height) {
  PeerScene s;
  s.width = width;
  s.height = height;
  s.view = lookAtLH({0.0f, 2.5f, -7.0f}, {0.0f, 0.5f, 0.0f}, {0.0f, 1.0f, 0.0f});
  s.projection = perspectiveFovLH(0.9f, static_cast<float>(width) / height, 0.5f, 60.0f);
  s.ambient = 0xFF303030;
  D3DLIGHT8 sun{};
  sun.Type = D3DLIGHT_DIRECTIONAL;
  sun.Diffuse = D3DCOLORVALUE{0.8f, 0.75f, 0.7f, 1.0f};
  sun.Specular = D3DCOLORVALUE{1, 1, 1, 1};
  sun.Direction = D3DVECTOR{-0.5f, -1.0f, 0.6f};
  D3DLIGHT8 lamp{};
  lamp.Type = D3DLIGHT_POINT;
  lamp.Diffuse = D3DCOLORVALUE{0.2f, 0.5f, 0.9f, 1.0f};
  lamp.Position = D3DVECTOR{1.5f, 1.5f, -2.0f};
  lamp.Range = 100.0f;
  lamp.Attenuation0 = 0.5f;
  lamp.Attenuation1 = 0.1f;
  s.lights = {sun, lamp};
  s.specular = true;
  s.fog = true;
  s.fogStart = 4.0f;
  s.fogEnd = 20.0f;
  s.fogColor = 0xFF8090A0;
  s.textureSize = 128;
  s.mipmaps = true;
  for (int i = 0; i < 4; ++i) {
    PeerMesh sphere = sphereMesh(50, 50);
    sphere.world = translation(-3.0f + 2.0f * i, 0.9f, 0.5f * (i % 2));
    sphere.material.Specular = D3DCOLORVALUE{0.6f, 0.6f, 0.6f, 1.0f};
    sphere.material.Power = 16.0f;
    sphere.textured = true;
    s.meshes.push_back(std::move(sphere));
  }
  PeerMesh floor = floorMesh(30.0f, 10, 15.0f);
  floor.world = translation(0.0f, -0.2f, 8.0f);
  floor.textured = true;
  s.meshes.push_back(std::move(floor));
  return s;
}

// Looking straight down at the xz plane with one world unit per pixel: x to the right,
// z up the screen, larger y nearer.
inline void topDownCamera(PeerScene& s) {
  s.view = lookAtLH({0.0f, 20.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f});
  s.projection = orthoLH(static_cast<float>(s.width), static_cast<float>(s.height), 1.0f, 40.0f);
  s.ambient = 0xFFC0C0C0;  // no lights: ambient times the white material
}

// Eight full-screen quads, unlit apart from ambient; nearer layers drawn later unless
// `frontToBack`. Textured layers show about 2.5 texels per pixel, between two mip levels.
inline PeerScene layerScene(int width, int height, bool textured, bool frontToBack) {
  PeerScene s;
  s.width = width;
  s.height = height;
  topDownCamera(s);
  const float size = 1.1f * static_cast<float>(std::max(width, height));
  if (textured) {
    s.textureSize = 128;
    s.mipmaps = true;
  }
  const float repeat = 2.5f * size / 128.0f;
  for (int i = 0; i < 8; ++i) {
    const int layer = frontToBack ? 7 - i : i;
    PeerMesh quad = floorMesh(size, 1, repeat);
    quad.world = translation(0.0f, static_cast<float>(layer), 0.0f);
    quad.textured = textured;
    s.meshes.push_back(std::move(quad));
  }
  return s;
}

// 131 072 triangles of half a pixel each: four grids of 128 x 128 quads, each grid
// 128 x 128 pixels.
inline PeerScene halfPixelScene(int width, int height) {
  PeerScene s;
  s.width = width;
  s.height = height;
  topDownCamera(s);
  for (int i = 0; i < 4; ++i) {
    PeerMesh grid = floorMesh(128.0f, 128, 1.0f);
    grid.world = translation(-130.0f + 140.0f * (i % 2), 0.0f, -70.0f + 140.0f * (i / 2));
    s.meshes.push_back(std::move(grid));
  }
  return s;
}

// 160 000 lit triangles covering few pixels: 32 spheres of 5 000 triangles, each a few
// dozen pixels across, lit by a directional and a point light with specular.
inline PeerScene sphereScene(int width, int height) {
  PeerScene s = litBenchScene(width, height);
  s.fog = false;
  s.textureSize = 0;
  s.meshes.clear();
  for (int i = 0; i < 32; ++i) {
    PeerMesh sphere = sphereMesh(50, 50);
    const D3DMATRIX scale = scaling(0.25f, 0.25f, 0.25f);
    sphere.world = multiplyMatrices(scale, translation(-3.5f + (i % 8), 0.2f + 0.7f * (i / 8), 0.0f));
    sphere.material.Specular = D3DCOLORVALUE{0.6f, 0.6f, 0.6f, 1.0f};
    sphere.material.Power = 16.0f;
    s.meshes.push_back(std::move(sphere));
  }
  return s;
}

inline PeerScene benchScene(BenchScene scene, int width, int height) {
  switch (scene) {
    case BenchScene::Lit: return litBenchScene(width, height);
    case BenchScene::Fill: return layerScene(width, height, false, false);
    case BenchScene::TrilinearFill: return layerScene(width, height, true, false);
    case BenchScene::DepthRejected: return layerScene(width, height, true, true);
    case BenchScene::HalfPixelTriangles: return halfPixelScene(width, height);
    case BenchScene::VertexBoundSpheres: return sphereScene(width, height);
  }
  return {};
}

}  // namespace kelvane::test

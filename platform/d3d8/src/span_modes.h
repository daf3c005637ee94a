// The switches a specialised span is compiled for, and its instances per instruction set:
// the scalar spans (span_shader.cpp) and the vector lanes (span_lanes_avx2.cpp,
// span_lanes_avx512.cpp) compute each pixel with the same operations in the same order.
#pragma once

#include <cstdint>

#include "d3d8/software_device.h"
#include "pipeline.h"

namespace d3d8sw {

enum class TexMode { None, Bilinear, Mipmapped };  // None: stage 0 reads opaque white
enum class FogMode { None, Vertex, Table };

// DrawState::SpanCombine's operations and arguments.
enum : uint8_t { kSelectArg1 = 0, kSelectArg2 = 1, kModulate = 2 };
enum : uint8_t { kArgTexture = 0, kArgDiffuse = 1 };

struct SpanKind {
  bool depthTest;
  TexMode tex;
  bool specular;
  FogMode fog;
};

// The instance Span<DepthTest, Tex, Specular, Fog>::run for `kind`.
template <template <bool, TexMode, bool, FogMode> class Span, class Function = SpanFunction>
Function spanInstance(const SpanKind& kind) {
  auto fog = [&kind]<bool D, TexMode T, bool S>() -> Function {
    switch (kind.fog) {
      case FogMode::None: return Span<D, T, S, FogMode::None>::run;
      case FogMode::Vertex: return Span<D, T, S, FogMode::Vertex>::run;
      default: return Span<D, T, S, FogMode::Table>::run;
    }
  };
  auto specular = [&]<bool D, TexMode T>() -> Function {
    return kind.specular ? fog.template operator()<D, T, true>() : fog.template operator()<D, T, false>();
  };
  auto texture = [&]<bool D>() -> Function {
    switch (kind.tex) {
      case TexMode::None: return specular.template operator()<D, TexMode::None>();
      case TexMode::Bilinear: return specular.template operator()<D, TexMode::Bilinear>();
      default: return specular.template operator()<D, TexMode::Mipmapped>();
    }
  };
  return kind.depthTest ? texture.template operator()<true>() : texture.template operator()<false>();
}

SpanFunction scalarSpan(const SpanKind& kind);
SpanFunction avx2Span(const SpanKind& kind);
SpanFunction avx512Span(const SpanKind& kind);
PackedSpanFunction avx2PackedSpans(const SpanKind& kind);
PackedSpanFunction avx512PackedSpans(const SpanKind& kind);

// The level a device runs: `requested`, or for Best $KELVANE_D3D8_SIMD or the best the
// processor has, lowered to one the processor runs.
SimdLevel resolveSimdLevel(SimdLevel requested);

}  // namespace d3d8sw

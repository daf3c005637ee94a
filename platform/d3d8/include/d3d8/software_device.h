// Options of the software device beyond the graphics interface: which rasteriser runs
// and on how many threads. Tests and benchmarks use them; the engine does not.
#pragma once

#include "d3d8/d3d8.h"

// The library hides everything else; these declarations are its interface.
#pragma GCC visibility push(default)

namespace d3d8sw {

enum class RasterPath {
  Optimised,  // tiles on threads, spans specialised per draw
  Reference,  // one pixel at a time, one thread
  None,       // calls are checked, nothing is drawn: a null device for graph tests
  Generic,    // tiles on threads, every pixel through the generic fragment path
};

// The vector instructions of the optimised path's specialised spans. Every level gives
// the same pixels; a level the processor lacks falls back to the best one below it.
enum class SimdLevel {
  Best,    // $KELVANE_D3D8_SIMD ("scalar", "avx2" or "avx512"), else the best the processor has
  Scalar,  // the compiler's vectorisation for the baseline x86-64 instruction set
  Avx2,    // 8 pixels at a time
  Avx512,  // 16 pixels at a time
};

// A new device takes its path from $KELVANE_D3D8_RASTER ("optimised", "reference",
// "none" or "generic"; optimised when unset).
struct RasterOptions {
  RasterPath path = RasterPath::Optimised;
  int threads = 0;  // 0: $KELVANE_D3D8_THREADS, else the number of processors
  SimdLevel simd = SimdLevel::Best;
};

// False when `device` was not made by this library.
bool SetRasterOptions(IDirect3DDevice8* device, const RasterOptions& options);

// Whether this processor (and its operating system) runs the level's instructions.
bool SimdLevelSupported(SimdLevel level);

}  // namespace d3d8sw

#pragma GCC visibility pop

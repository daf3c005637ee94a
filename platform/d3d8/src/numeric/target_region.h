// Marks the functions between KELVANE_TARGET_BEGIN("features") and KELVANE_TARGET_END()
// as compiled for those instruction-set features, with GCC and with Clang; code outside
// the region (the headers included before it too) stays compiled for the baseline CPU.
#pragma once

#define KELVANE_PRAGMA(text) _Pragma(#text)

#if defined(__clang__)
#define KELVANE_TARGET_BEGIN(features) \
  KELVANE_PRAGMA(clang attribute push(__attribute__((target(features))), apply_to = function))
#define KELVANE_TARGET_END() KELVANE_PRAGMA(clang attribute pop)
#define KELVANE_ALLOW_UNDEFINED_VECTORS()
#else
#define KELVANE_TARGET_BEGIN(features) \
  KELVANE_PRAGMA(GCC push_options) KELVANE_PRAGMA(GCC target(features))
#define KELVANE_TARGET_END() KELVANE_PRAGMA(GCC pop_options)
// The gathers and conversions of the intrinsics headers start from deliberately undefined
// vectors, which GCC 12 reports as uninitialised.
#define KELVANE_ALLOW_UNDEFINED_VECTORS()                   \
  KELVANE_PRAGMA(GCC diagnostic ignored "-Wuninitialized") \
  KELVANE_PRAGMA(GCC diagnostic ignored "-Wmaybe-uninitialized")
#endif

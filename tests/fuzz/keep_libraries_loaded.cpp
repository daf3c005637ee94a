// Libraries stay loaded in the fuzz targets: libFuzzer keeps the coverage counters of every
// instrumented library it has seen and clears them before each run, so a library the engine
// unloads (the catalogue scan loads and frees each one) would leave them unmapped. This
// definition takes the place of the C library's for the whole process.
extern "C" int dlclose(void*) { return 0; }

// The libraries a project file carries for installation, read without the engine, so that
// --no-install can refuse a project that would install anything.
#pragma once

#include <string>
#include <vector>

struct CarriedLibrary {
  std::string folder;  // "channels" or "3rd"
  std::string name;    // file name to install under
  std::string data;    // the carried bytes
};

// The carried libraries of the project file at `path`; false with the reason in `error`
// when the file cannot be read or its blocks are damaged or translated.
bool ReadCarriedLibraries(const std::string& path, std::vector<CarriedLibrary>* libraries,
                          std::string* error);

// The carried libraries that differ from (or are missing in) the installation at
// `installDir` (host path): those the engine might write.
std::vector<CarriedLibrary> LibrariesToInstall(const std::vector<CarriedLibrary>& libraries,
                                               const std::string& installDir);

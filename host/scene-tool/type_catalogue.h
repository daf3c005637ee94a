// Channel types by name and GUID, read from the type records of the libraries in a
// channels folder (each library's GetType), as the engine's catalogue reads them.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

class TypeCatalogue {
 public:
  // Reads every ".dll" in the folder (host path); libraries that cannot be read are skipped.
  void Scan(const std::string& channelsFolder);
  // Adds one type (GUID as 16 stored bytes).
  void Add(const std::string& name, const std::string& guid);

  // The JSON name of a type: its display name when that names only this type, else the GUID.
  std::string NameOf(const std::string& guid) const;
  // The GUID of a name or GUID text; false when unknown.
  bool GuidOf(const std::string& nameOrGuid, std::string* guid) const;
  bool Empty() const { return byGuid_.empty(); }
  // Every known type GUID.
  std::set<std::string> Guids() const;

 private:
  std::map<std::string, std::string> byGuid_;              // guid -> name
  std::map<std::string, std::vector<std::string>> byName_;  // name -> guids
};

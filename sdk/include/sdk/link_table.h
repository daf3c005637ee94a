// A channel type's link positions as one constant table, declared by one call from its
// constructor.
#pragma once

#include <cstdint>
#include <span>

#include "graph/zyl_channel.h"
#include "graph/zyl_guid.h"

// One row of a link table: position p of the table is link position p of the channel,
// the number group files store. The accepted type's base GUID stays the wildcard, its
// version 1, 41, 1.
struct LinkDeclaration {
  const char* linkName;
  const char* typeName;  // shown as the accepted type's name; may be empty
  GUID acceptedGuid;     // wildcardGuid: any channel
  int32_t requestLink;   // the position's own number for a single link; -1: any number
  uint8_t createChild = 0;  // the engine creates a child of `acceptedGuid` with the channel
  int32_t declaredLinks = 1;
  GUID defaultChildGuid = nullGuid;
};

// Replaces every declaration of `channel` by the rows of `table`, in order.
//
// The creation count a channel type passes to SetChildCreationCount is informative only:
// the call empties the declarations and child entries whatever its argument, so the table's
// own size is what counts. Deriving types that replace their base's table call this again.
void DeclareLinks(Zyl_Channel& channel, std::span<const LinkDeclaration> table);

// Declaring a link table.
#include "sdk/link_table.h"

#include "graph/channel_records.h"

void DeclareLinks(Zyl_Channel& channel, std::span<const LinkDeclaration> table) {
  // Setting the count first empties the old declarations and child entries, so each row below
  // fills a fresh slot. The table's size, not any earlier count, decides how many positions exist.
  channel.SetChildCreationCount(static_cast<int>(table.size()));
  for (size_t position = 0; position < table.size(); ++position) {
    const LinkDeclaration& row = table[position];
    ChildCreation declaration;
    CopyTextField(declaration.linkName, row.linkName);
    CopyTextField(declaration.acceptedType.name, row.typeName);
    declaration.acceptedType.guid = row.acceptedGuid;
    declaration.requestLink = row.requestLink;
    declaration.createChild = row.createChild;
    declaration.declaredLinks = row.declaredLinks;
    declaration.defaultChildGuid = row.defaultChildGuid;
    // The loop index becomes the link position that group files store, so reordering rows
    // renumbers the links of saved files.
    channel.SetChildCreateType(declaration, static_cast<int>(position));
  }
}

// B7406EC8-5F63-4D39-B182-A0C7384950B6.dll: the indexed matrix source component.
#include "hux_indexed_matrix_source.h"
#include "sdk/plugin_exports.h"
#include "sdk/type_guids.h"

// Exports the indexed matrix source under its name, with indexedMatrixSourceGuid given as both of
// its type GUIDs.
KELVANE_CHANNEL_PLUGIN_EXPORTS(MakeChannelType("Indexed Matrix Source", indexedMatrixSourceGuid,
                                               indexedMatrixSourceGuid),
                               Hux_IndexedMatrixSource)

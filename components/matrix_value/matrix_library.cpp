// 84EA0862-F90D-47D3-9B2C-4A6172839450.dll: the matrix value library.
#include "sdk/type_guids.h"
#include "hux_matrix_channel.h"
#include "sdk/plugin_exports.h"

// Exports Hux_MatrixConstant as the "Matrix" type, with matrixValueGuid given as both GUIDs.
KELVANE_CHANNEL_PLUGIN_EXPORTS(MakeChannelType("Matrix", matrixValueGuid, matrixValueGuid),
                               Hux_MatrixConstant)

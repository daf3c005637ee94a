// 62A6C41E-B5C9-439F-97E8-06273849501C.dll: the matrix motion channel.
#include "hux_dx8_matrix_motion.h"
#include "sdk/plugin_exports.h"
#include "sdk/type_guids.h"

// Exports the "DX8 MatrixMotion" channel type, whose value base is the matrix type, built as
// Hux_DX8_MatrixMotion.
KELVANE_CHANNEL_PLUGIN_EXPORTS(MakeChannelType("DX8 MatrixMotion", matrixMotionGuid, matrixValueGuid, 1),
                               Hux_DX8_MatrixMotion)

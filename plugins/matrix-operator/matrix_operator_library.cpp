// 2C406EB8-5F63-4D39-B182-A0C1D2E3F476.dll: the matrix operator channel.
#include "hux_matrix_operator.h"
#include "sdk/plugin_exports.h"
#include "sdk/type_guids.h"

// Exports the "MatrixOperator" channel type, whose value base is the matrix type, built as
// Hux_MatrixOperator. IsMatrixBased checks this base.
KELVANE_CHANNEL_PLUGIN_EXPORTS(MakeChannelType("MatrixOperator", matrixOperatorGuid,
                                               matrixValueGuid),
                               Hux_MatrixOperator)

// Matrix operators made in the test group with their operands linked in order.
#pragma once

#include <initializer_list>

#include "hux_matrix_operator.h"
#include "support/matrix_channel_fixture.h"

class MatrixOperatorFixture : public MatrixChannelFixture {
 protected:
  Hux_MatrixOperator* Operator(int type, std::initializer_list<Zyl_Channel*> operands = {}) {
    auto* op = Make<Hux_MatrixOperator>(matrixOperatorGuid);
    if (op == nullptr) return nullptr;
    op->SetOperationType(type);
    for (Zyl_Channel* operand : operands) {
      EXPECT_GE(op->SetChild(operand, -1, Hux_MatrixOperator::operandsLink), 0);
    }
    return op;
  }
  // The operator's value in a new pass.
  D3DXMATRIX Evaluate(Hux_MatrixOperator& op) {
    NextFrame();
    return op.GetMatrix();
  }
};

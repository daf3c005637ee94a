// The indexed matrix source: the matrix of its n-th matrix child, the identity otherwise.
#include <gtest/gtest.h>

#include "hux_indexed_matrix_source.h"
#include "support/matrix_channel_fixture.h"

namespace {

using IndexedMatrixSourceTest = MatrixChannelFixture;

// Children are indexed from 0 in the order they are set. An index past the last child, a negative
// index or a very large one gives the identity, and so does index 0 before any child exists.
TEST_F(IndexedMatrixSourceTest, NthMatrixChildOrIdentity) {
  auto* source = Make<Hux_IndexedMatrixSource>(indexedMatrixSourceGuid);
  ASSERT_NE(source, nullptr);
  EXPECT_TRUE(IsEqualGuid(source->GetChannelType().guid, indexedMatrixSourceGuid));
  EXPECT_TRUE(MatrixNear(source->GetIndexedMatrix(0), Identity()));
  // These two children take indexes 0 and 1. A negative return would mean the child was refused.
  ASSERT_GE(source->SetChild(Matrix(Translation(1, 0, 0)), -1, 0), 0);
  ASSERT_GE(source->SetChild(Matrix(Translation(2, 0, 0)), -1, 0), 0);
  struct Case {
    int index;
    D3DXMATRIX expected;
  };
  for (const Case& c : {Case{0, Translation(1, 0, 0)}, Case{1, Translation(2, 0, 0)}, Case{2, Identity()},
                        Case{-1, Identity()}, Case{1 << 30, Identity()}}) {
    EXPECT_TRUE(MatrixNear(source->GetIndexedMatrix(c.index), c.expected)) << c.index;
  }
}

}  // namespace

// The indexed matrix source: one multi-link of matrices.
#include "hux_indexed_matrix_source.h"

#include "sdk/link_table.h"
#include "sdk/type_guids.h"
#include "sdk/value_child.h"

namespace {
// One link of kind "Matrix" that takes matrix value channels; GetIndexedMatrix reads its children
// by number.
constexpr LinkDeclaration linkTable[] = {
    {"Matrices", "Matrix", matrixValueGuid, -1},
};
}  // namespace

Hux_IndexedMatrixSource::Hux_IndexedMatrixSource() {
  SetChannelName("Indexed Matrix Source");
  DeclareLinks(*this, linkTable);
}

Hux_IndexedMatrixSource::~Hux_IndexedMatrixSource() = default;

// A negative index returns the identity without a lookup. Otherwise the index-th matrix child is
// read, with the identity as the fallback when there is no such child.
D3DXMATRIX Hux_IndexedMatrixSource::GetIndexedMatrix(int index) {
  D3DXMATRIX identity;
  D3DXMatrixIdentity(&identity);
  if (index < 0) return identity;
  return ReadMatrixChild(GetChildFromLinkGuid(matrixValueGuid, index), identity);
}

// The matrix operator's operations on its operands: products, parts of a matrix, frames,
// projections and the matrices built from vectors, indices and objects.
#include <cmath>

#include "hux_dx8_object_data_channel.h"
#include "hux_indexed_matrix_source.h"
#include "hux_matrix_operator.h"
#include "sdk/type_guids.h"
#include "sdk/value_child.h"

namespace {

// True only for a non-null child whose cached type has the matrix value type as its base.
bool IsMatrixBased(Zyl_Channel* child) {
  return child != nullptr && IsEqualGuid(child->CachedChannelType().baseGuid, matrixValueGuid);
}

// The plane through the matrix's origin perpendicular to its z axis; y = 0 without one.
D3DXPLANE PlaneOf(Zyl_Channel* child) {
  if (child == nullptr) return D3DXPLANE(0.0f, 1.0f, 0.0f, 0.0f);
  D3DXMATRIX identity;
  D3DXMatrixIdentity(&identity);
  const D3DXMATRIX m = ReadMatrixChild(child, identity);
  // The normal is the z row, and d is the negated dot product of origin and normal. An identity
  // rotation translated to (0, 0, 5) gives (0, 0, 1, -5), the plane z = 5.
  return D3DXPLANE(m._31, m._32, m._33, -(m._41 * m._31 + m._42 * m._32 + m._43 * m._33));
}

// Writes one whole row; row 3 is the translation row under the row-vector convention used here.
void SetRow(D3DXMATRIX& m, int row, const D3DXVECTOR3& v, float w) {
  m.m[row][0] = v.x;
  m.m[row][1] = v.y;
  m.m[row][2] = v.z;
  m.m[row][3] = w;
}

}  // namespace

// If the second operand is missing, or either operand is not matrix-based, the first passes
// through unchanged. The product applies the first matrix, then the second.
D3DXMATRIX Hux_MatrixOperator::GetMatrixMultiply() {
  Zyl_Channel* a = GetChildFromLinkGuid(matrixValueGuid, 0);
  Zyl_Channel* b = GetChildFromLinkGuid(matrixValueGuid, 1);
  if (a == nullptr) return identityMatrix;
  const D3DXMATRIX first = ReadMatrixChild(a, identityMatrix);
  if (b == nullptr || !IsMatrixBased(a) || !IsMatrixBased(b)) return first;
  return first * ReadMatrixChild(b, identityMatrix);
}

D3DXMATRIX Hux_MatrixOperator::GetMatrixInverse() {
  // Takes child 0 by position rather than by link type, as GetMatrixMovement and GetMatrixRotation
  // also do.
  Zyl_Channel* child = GetChild(0);
  if (!IsMatrixBased(child)) return identityMatrix;
  const D3DXMATRIX m = ReadMatrixChild(child, identityMatrix);
  D3DXMATRIX inverse;
  // A singular matrix has no inverse: the identity stands in.
  if (D3DXMatrixInverse(&inverse, nullptr, &m) == nullptr) return identityMatrix;
  return inverse;
}

D3DXMATRIX Hux_MatrixOperator::GetMatrixMovement() {
  Zyl_Channel* child = GetChild(0);
  if (!IsMatrixBased(child)) return identityMatrix;
  const D3DXMATRIX m = ReadMatrixChild(child, identityMatrix);
  // Only the translation row is copied; rotation and scale become the identity.
  D3DXMATRIX result = identityMatrix;
  result._41 = m._41;
  result._42 = m._42;
  result._43 = m._43;
  return result;
}

// Removes scale by normalising each axis row; translation and the fourth column come from the
// identity. Example: a row (2, 0, 0) becomes (1, 0, 0).
D3DXMATRIX Hux_MatrixOperator::GetMatrixRotation(D3DXMATRIX matrix) {
  D3DXMATRIX result = identityMatrix;
  for (int row = 0; row < 3; ++row) {
    D3DXVECTOR3 axis(matrix.m[row][0], matrix.m[row][1], matrix.m[row][2]);
    // Normalising a zero row gives the zero row back.
    D3DXVec3Normalize(&axis, &axis);
    SetRow(result, row, axis, 0.0f);
  }
  return result;
}

D3DXMATRIX Hux_MatrixOperator::GetMatrixRotation() {
  Zyl_Channel* child = GetChild(0);
  if (!IsMatrixBased(child)) return identityMatrix;
  return GetMatrixRotation(ReadMatrixChild(child, identityMatrix));
}

// Each component is the Euclidean length of one axis row, so for a scale-then-rotate matrix it
// recovers the per-axis scale.
D3DXVECTOR3 Hux_MatrixOperator::GetMatrixSize(D3DXMATRIX m) {
  return D3DXVECTOR3(std::sqrt(m._11 * m._11 + m._12 * m._12 + m._13 * m._13),
                     std::sqrt(m._21 * m._21 + m._22 * m._22 + m._23 * m._23),
                     std::sqrt(m._31 * m._31 + m._32 * m._32 + m._33 * m._33));
}

D3DXMATRIX Hux_MatrixOperator::GetOrthoLHWithZoom() {
  Zyl_Channel* child = GetChild(0);
  float zoom = 1.0f;
  // Only a float-based child 0 supplies the zoom; otherwise 1 is used.
  if (child != nullptr && IsEqualGuid(child->CachedChannelType().baseGuid, floatValueGuid)) {
    zoom = ReadFloatChild(child, 1.0f);
  }
  // A zero zoom would give an infinite projection.
  if (zoom == 0.0f || !std::isfinite(zoom)) return identityMatrix;
  // Width and height each work out to zoom divided by a constant, so doubling the zoom doubles
  // both view extents. The near and far planes stay fixed at 200 and 10000.
  const float s = 5.0f / zoom;
  const float width = 1.0f / (0.1611f * s - (-0.1611f * s));
  const float height = 1.0f / (0.2154333f * s - (-0.2154333f * s));
  D3DXMATRIX m;
  D3DXMatrixOrthoLH(&m, width, height, 200.0f, 10000.0f);
  return m;
}

// Eye and target come from the first two vector links, and both must exist. The up vector is
// always +y.
D3DXMATRIX Hux_MatrixOperator::LookAt() {
  Zyl_Channel* eyeChild = GetChildFromLinkGuid(vectorValueGuid, 0);
  Zyl_Channel* targetChild = GetChildFromLinkGuid(vectorValueGuid, 1);
  if (eyeChild == nullptr || targetChild == nullptr) return identityMatrix;
  const D3DXVECTOR3 eye = ReadVectorChild(eyeChild, {0.0f, 0.0f, 0.0f});
  const D3DXVECTOR3 target = ReadVectorChild(targetChild, {0.0f, 0.0f, 1.0f});
  const D3DXVECTOR3 up(0.0f, 1.0f, 0.0f);
  D3DXMATRIX m;
  D3DXMatrixLookAtLH(&m, &eye, &target, &up);
  return m;
}

// Mirrors across the plane of the first matrix link, or across y = 0 when that link is absent.
D3DXMATRIX Hux_MatrixOperator::Reflect() {
  const D3DXPLANE plane = PlaneOf(GetChildFromLinkGuid(matrixValueGuid, 0));
  D3DXMATRIX m;
  D3DXMatrixReflect(&m, &plane);
  return m;
}

D3DXMATRIX Hux_MatrixOperator::Shadow() {
  // A w of 1 makes this a point light, placed at the origin when there is no vector link.
  D3DXVECTOR4 light(0.0f, 0.0f, 0.0f, 1.0f);
  if (Zyl_Channel* lightChild = GetChildFromLinkGuid(vectorValueGuid, 0)) {
    const D3DXVECTOR3 v = ReadVectorChild(lightChild, {0.0f, 0.0f, 0.0f});
    light = D3DXVECTOR4(v.x, v.y, v.z, 1.0f);
  }
  const D3DXPLANE plane = PlaneOf(GetChildFromLinkGuid(matrixValueGuid, 0));
  D3DXMATRIX m;
  D3DXMatrixShadow(&m, &light, &plane);
  return m;
}

// All four vector links are required. The first becomes the translation row with w 1, and the next
// three become the axis rows with w 0.
D3DXMATRIX Hux_MatrixOperator::BasisFromVectors() {
  Zyl_Channel* children[4];
  for (int i = 0; i < 4; ++i) {
    children[i] = GetChildFromLinkGuid(vectorValueGuid, i);
    if (children[i] == nullptr) return identityMatrix;
  }
  D3DXMATRIX m;
  for (int row = 0; row < 3; ++row) {
    SetRow(m, row, ReadVectorChild(children[row + 1], {0.0f, 0.0f, 0.0f}), 0.0f);
  }
  SetRow(m, 3, ReadVectorChild(children[0], {0.0f, 0.0f, 0.0f}), 1.0f);
  return m;
}

D3DXMATRIX Hux_MatrixOperator::IndexedMatrix() {
  Zyl_Channel* indexChild = GetChildFromLinkGuid(floatValueGuid, 0);
  Zyl_Channel* source = GetChildFromLinkGuid(indexedMatrixSourceGuid, 0);
  if (indexChild == nullptr || source == nullptr) return identityMatrix;
  const float value = ReadFloatChild(indexChild, 0.0f);
  // Truncated toward zero; a value no int can hold names no matrix.
  if (!(std::fabs(value) < 2147483520.0f)) return identityMatrix;
  // The static cast relies on the link lookup having matched the indexed matrix source type.
  return static_cast<Hux_IndexedMatrixSource*>(source)->GetIndexedMatrix(static_cast<int>(value));
}

D3DXMATRIX Hux_MatrixOperator::Direction() {
  Zyl_Channel* positionChild = GetChildFromLinkGuid(vectorValueGuid, 0);
  Zyl_Channel* directionChild = GetChildFromLinkGuid(vectorValueGuid, 1);
  if (positionChild == nullptr || directionChild == nullptr) return identityMatrix;
  D3DXMATRIX m = identityMatrix;
  // The position becomes the translation row; the normalised direction becomes the z axis.
  SetRow(m, 3, ReadVectorChild(positionChild, {0.0f, 0.0f, 0.0f}), 1.0f);
  D3DXVECTOR3 d = ReadVectorChild(directionChild, {0.0f, 0.0f, 1.0f});
  D3DXVec3Normalize(&d, &d);
  // No direction: no turn, the position alone.
  if (d.x == 0.0f && d.y == 0.0f && d.z == 0.0f) return m;
  // For a near-vertical direction the horizontal cross axis below would vanish. A fixed basis is
  // used instead, whatever the sign of y.
  if (1.0 - std::fabs(static_cast<double>(d.y)) < static_cast<double>(0.00001f)) {
    SetRow(m, 0, {0.0f, 0.0f, 1.0f}, 0.0f);
    SetRow(m, 1, {1.0f, 0.0f, 0.0f}, 0.0f);
    SetRow(m, 2, {0.0f, 1.0f, 0.0f}, 0.0f);
    return m;
  }
  // x is horizontal and perpendicular to d, since -d.z * d.x + d.x * d.z = 0. y = d × x then
  // completes the frame.
  D3DXVECTOR3 x(-d.z, 0.0f, d.x);
  D3DXVec3Normalize(&x, &x);
  D3DXVECTOR3 y;
  D3DXVec3Cross(&y, &d, &x);
  D3DXVec3Normalize(&y, &y);
  SetRow(m, 0, x, 0.0f);
  SetRow(m, 1, y, 0.0f);
  SetRow(m, 2, d, 0.0f);
  return m;
}

D3DXMATRIX Hux_MatrixOperator::ObjectWorld() {
  // The cast below depends on this lookup matching the object data type.
  Zyl_Channel* object = GetChildFromLinkGuid(objectDataGuid, 0);
  if (object == nullptr) return identityMatrix;
  return static_cast<Hux_DX8_ObjectDataChannel*>(object)->GetWorldMatrix();
}

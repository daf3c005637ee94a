// The matrix operator's following and interpolation: scale, rotation (quaternion) and
// translation moved separately from one matrix toward another.
#include <algorithm>

#include "hux_matrix_operator.h"
#include "sdk/type_guids.h"
#include "sdk/value_child.h"

namespace {

// [0, 1]; NaN counts as 0.
float ClampFactor(float f) { return f >= 0.0f ? std::min(f, 1.0f) : 0.0f; }

}  // namespace

// Blends by parts. Row lengths give a per-axis scale, which is lerped. The normalised rows give
// quaternions, which are slerped. The translation row is lerped. Only these three parts survive,
// so shear or a non-affine fourth column in either input is dropped. Example with f = 0.5: sizes
// (1, 1, 1) and (3, 3, 3) give (2, 2, 2), and a translation x of 0 and 10 gives 5.
D3DXMATRIX Hux_MatrixOperator::Blend(const D3DXMATRIX& from, const D3DXMATRIX& to, float f) {
  D3DXQUATERNION qFrom, qTo, q;
  const D3DXMATRIX rotationFrom = GetMatrixRotation(from);
  const D3DXMATRIX rotationTo = GetMatrixRotation(to);
  D3DXQuaternionRotationMatrix(&qFrom, &rotationFrom);
  D3DXQuaternionRotationMatrix(&qTo, &rotationTo);
  const D3DXVECTOR3 sizeFrom = GetMatrixSize(from);
  const D3DXVECTOR3 sizeTo = GetMatrixSize(to);
  const D3DXVECTOR3 size = sizeFrom + (sizeTo - sizeFrom) * f;
  D3DXQuaternionSlerp(&q, &qFrom, &qTo, f);
  D3DXMATRIX scaling, rotation;
  D3DXMatrixScaling(&scaling, size.x, size.y, size.z);
  D3DXMatrixRotationQuaternion(&rotation, &q);
  // Scale first, then rotate, in row-vector order; the fourth row is then overwritten by the
  // lerped translation.
  D3DXMATRIX result = scaling * rotation;
  result._41 = from._41 + (to._41 - from._41) * f;
  result._42 = from._42 + (to._42 - from._42) * f;
  result._43 = from._43 + (to._43 - from._43) * f;
  return result;
}

// Called once per evaluation, this approaches the target geometrically: with f = 0.25, a
// translation gap of 8 becomes 6, then 4.5. The clamp runs before the blend scale multiplies, so a
// scale other than 1 can still move f outside [0, 1].
D3DXMATRIX Hux_MatrixOperator::BlendMatrix(D3DXMATRIX target, float factor) {
  const float f = ClampFactor(factor) * BlendScale();
  return Blend(cachedOutput, target, f);
}

// Unlike BlendMatrix, no blend scale applies, and both ends come from the caller rather than the
// cached output.
D3DXMATRIX Hux_MatrixOperator::InterpolateMatrix(D3DXMATRIX a, D3DXMATRIX b, float factor) {
  return Blend(a, b, ClampFactor(factor));
}

// Target and factor come from the first matrix link and the first float link. A missing one yields
// the identity, which GetMatrix then caches, so the next blend starts from the identity.
D3DXMATRIX Hux_MatrixOperator::SmoothFollow(bool gated) {
  Zyl_Channel* targetChild = GetChildFromLinkGuid(matrixValueGuid, 0);
  Zyl_Channel* factorChild = GetChildFromLinkGuid(floatValueGuid, 0);
  if (targetChild == nullptr || factorChild == nullptr) return identityMatrix;
  const D3DXMATRIX target = ReadMatrixChild(targetChild, identityMatrix);
  const float factor = ReadFloatChild(factorChild, 0.0f);
  if (!gated) {
    // The first ungated evaluation jumps straight to the target, so the follower does not sweep in
    // from the identity.
    if (firstEvaluation) {
      firstEvaluation = false;
      return target;
    }
    return BlendMatrix(target, factor);
  }
  // The gate is asked only once the flag is clear.
  if (!firstEvaluation && GateOpen()) return BlendMatrix(target, factor);
  // The first gated evaluation returns the cached output unchanged, and later ones hold it while
  // the gate is shut.
  firstEvaluation = false;
  return cachedOutput;
}

D3DXMATRIX Hux_MatrixOperator::Interpolate() {
  Zyl_Channel* a = GetChildFromLinkGuid(matrixValueGuid, 0);
  Zyl_Channel* b = GetChildFromLinkGuid(matrixValueGuid, 1);
  Zyl_Channel* factorChild = GetChildFromLinkGuid(floatValueGuid, 0);
  // The factor child is required even when the second matrix is missing and the first is returned
  // as it is.
  if (a == nullptr || factorChild == nullptr) return identityMatrix;
  const D3DXMATRIX first = ReadMatrixChild(a, identityMatrix);
  if (b == nullptr) return first;
  return InterpolateMatrix(first, ReadMatrixChild(b, identityMatrix), ReadFloatChild(factorChild, 0.0f));
}

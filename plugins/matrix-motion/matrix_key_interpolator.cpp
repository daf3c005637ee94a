// Decomposing keys and sampling between two of them.
#include <cmath>

#include "matrix_key_interpolator.h"

MatrixKeyInterpolator::MatrixKeyInterpolator() {
  D3DXMatrixIdentity(&identity);
  D3DXQuaternionIdentity(&lastRotation);
}

// Each key is split as follows. The lengths of the first three rows become the scale, the rows
// divided by those lengths form the rotation, and row four is the translation. Shear is not kept.
// Example: row (2,0,0) gives scale.x 2 and axis (1,0,0). A null `keys` leaves no keys.
void MatrixKeyInterpolator::SetKeys(const SMatrixKey2* keys, uint32_t count) {
  parts.clear();
  if (keys == nullptr) return;
  parts.reserve(count);
  for (uint32_t k = 0; k < count; ++k) {
    const D3DXMATRIX& m = keys[k].matrix;
    KeyParts key;
    D3DXMATRIX rotation = identity;
    // Treats scale.x, y and z as three consecutive floats.
    float* size = &key.scale.x;
    for (int row = 0; row < 3; ++row) {
      D3DXVECTOR3 axis(m.m[row][0], m.m[row][1], m.m[row][2]);
      size[row] = D3DXVec3Length(&axis);
      D3DXVec3Normalize(&axis, &axis);  // a zero row stays zero
      rotation.m[row][0] = axis.x;
      rotation.m[row][1] = axis.y;
      rotation.m[row][2] = axis.z;
    }
    D3DXQuaternionRotationMatrix(&key.rotation, &rotation);
    key.translation = D3DXVECTOR3(m._41, m._42, m._43);
    parts.push_back(key);
  }
}

// Translation and scale are blended linearly and rotation by slerp. An index outside the keys
// falls back to key 0's rotation with unit scale and zero translation.
D3DXMATRIX MatrixKeyInterpolator::Interpolate(float f, int a, int b) {
  if (parts.empty()) return identity;
  D3DXQUATERNION qa, qb;
  D3DXVECTOR3 translation(0.0f, 0.0f, 0.0f);
  D3DXVECTOR3 scale(1.0f, 1.0f, 1.0f);
  if (Valid(a)) {
    qa = parts[a].rotation;
    if (Valid(b)) {
      qb = parts[b].rotation;
      translation = parts[a].translation + (parts[b].translation - parts[a].translation) * f;
      scale = parts[a].scale + (parts[b].scale - parts[a].scale) * f;
    } else {
      qb = parts[0].rotation;
    }
  } else {
    qa = qb = parts[0].rotation;
  }
  D3DXQUATERNION q;
  D3DXQuaternionSlerp(&q, &qa, &qb, f);
  // At the very first key the stored rotation is used exactly instead of the slerp result.
  if (f == 0.0f && a == 0 && b == 0) q = qa;
  // Negating only w gives the inverse rotation.
  if (invertRotation) q.w = -q.w;
  lastRotation = q;
  D3DXMATRIX scaling, rotation;
  D3DXMatrixScaling(&scaling, scale.x, scale.y, scale.z);
  D3DXMatrixRotationQuaternion(&rotation, &q);
  // With row vectors, this scales first and then rotates, the reverse of the decomposition.
  // scaling × rotation leaves row four as (0,0,0,1), so the translation is written in afterwards.
  D3DXMATRIX result = scaling * rotation;
  result._41 = translation.x;
  result._42 = translation.y;
  result._43 = translation.z;
  return result;
}

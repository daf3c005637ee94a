// Building the mesh of a primitive: the D3DX builders by type, copied into the object data
// arrays (normals negated and the index list reversed when flipped), and the plane.
#include <cmath>
#include <cstring>
#include <limits>

#include "d3dx/mesh.h"
#include "hux_dx8_direct_graphics_channel.h"
#include "hux_dx8_primitive.h"
#include "hux_float_channel.h"
#include "sdk/value_child.h"

namespace {

// The complexity a float child asks for, truncated toward zero; values outside the int range
// (and NaN, as 0) are held inside it.
int32_t ComplexityFrom(float value) {
  // NaN gives 0, and other values truncate toward zero: 12.7 gives 12 and -3.9 gives -3.
  if (std::isnan(value)) return 0;
  // 2147483520 is the largest float below 2^31, so every value from it upward clamps to the
  // maximum.
  if (value >= 2147483520.0f) return std::numeric_limits<int32_t>::max();
  if (value <= -2147483648.0f) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(value);
}

}  // namespace

// Reads the complexity, releases the old arrays, then builds by type. The plane and the line strip
// skip D3DX, and the line strip only marks itself built, with no arrays. A failed D3DX build
// leaves shapeBuilt false.
void Hux_DX8_Primitive::CreateShape() {
  IDirect3DDevice8* device = graphicsDevice ? graphicsDevice->GetDirect3dDevice() : nullptr;
  if (device == nullptr) return;
  if (Hux_FloatChannel* value = AsFloatChannel(GetChildFromLinkPosition(complexityLink, 0))) {
    complexity = ComplexityFrom(value->GetFloat());
  }
  // Releasing first means a failed build leaves the primitive empty rather than showing the old
  // shape.
  if (vertexCount > 0) Release();
  if (primitiveType == primitivePlane) {
    BuildPlane();
    return;
  }
  if (primitiveType == primitiveLineStrip) {
    shapeBuilt = true;
    return;
  }
  ID3DXMesh* mesh = BuildMesh(device);
  if (mesh == nullptr) {
    // Not built: the next evaluation tries again.
    RemapTexture();
    return;
  }
  // After a failed lock the arrays stay half filled and shapeBuilt stays false, so the next
  // evaluation retries.
  if (!CopyMesh(mesh)) {
    mesh->Release();
    return;
  }
  CreateVertexBuffer();
  shapeBuilt = true;
  // Box and disc get cubic mapping on set 0, and sphere, cylinder and cone get sphere mapping. The
  // torus keeps the zero coordinates CopyMesh wrote.
  switch (primitiveType) {
    case primitiveBox:
    case primitiveDisc: CubicTexture(0, false); break;
    case primitiveSphere:
    case primitiveCylinder:
    case primitiveCone: MakeSphereTexture(0); break;
    default: break;
  }
  // Released only after its data is copied into the arrays.
  mesh->Release();
  RemapTexture();
}

ID3DXMesh* Hux_DX8_Primitive::BuildMesh(IDirect3DDevice8* device) {
  // Counts go to the builders as unsigned, as D3DX takes them; negative ones then ask for
  // far too many vertices and the builder refuses.
  const auto c = static_cast<UINT>(complexity);
  // A quarter of the complexity, truncated, becomes the stack count: 12 gives 3 and 3 gives 0.
  const auto quarter = static_cast<UINT>(static_cast<int32_t>(static_cast<float>(complexity) * 0.25f));
  ID3DXMesh* mesh = nullptr;
  HRESULT result = D3DERR_INVALIDCALL;
  switch (primitiveType) {
    case primitiveBox: result = D3DXCreateBox(device, 1.0f, 1.0f, 1.0f, &mesh, nullptr); break;
    // Complexity 12 gives 24 slices and 12 stacks.
    case primitiveSphere: result = D3DXCreateSphere(device, 1.0f, 2 * c, c, &mesh, nullptr); break;
    case primitiveCylinder:
      result = D3DXCreateCylinder(device, 1.0f, 1.0f, 1.0f, c, quarter, &mesh, nullptr);
      break;
    case primitiveCone:
      result = D3DXCreateCylinder(device, 1.0f, 0.0f, 1.0f, c, quarter, &mesh, nullptr);
      break;
    // Inner radius 0.5 and outer radius 1, with c sides and 2c rings.
    case primitiveTorus: result = D3DXCreateTorus(device, 0.5f, 1.0f, c, 2 * c, &mesh, nullptr); break;
    case primitiveDisc: {
      // A side of π/n gives a perimeter of π, so a radius close to 0.5 for large n; for 12 the
      // side is about 0.262. Zero complexity takes side 1 to avoid dividing by zero.
      const float side = complexity == 0 ? 1.0f : 3.141592f / static_cast<float>(complexity);
      result = D3DXCreatePolygon(device, side, c, &mesh, nullptr);
      break;
    }
    // Plane, line strip and unknown types keep D3DERR_INVALIDCALL, so null is returned.
    default: break;
  }
  if (FAILED(result)) {
    // A failed builder may still have left a mesh, and it is released here.
    if (mesh != nullptr) mesh->Release();
    return nullptr;
  }
  return mesh;
}

// The stride counts only position and normal, 12 bytes each; the D3DX shape builders give both, 24
// bytes.
bool Hux_DX8_Primitive::CopyMesh(ID3DXMesh* mesh) {
  Release();
  const DWORD format = mesh->GetFVF();
  const bool hasPosition = (format & D3DFVF_XYZ) != 0;
  const bool hasNormal = (format & D3DFVF_NORMAL) != 0;
  const size_t stride = (hasPosition ? 12 : 0) + (hasNormal ? 12 : 0);
  const int count = static_cast<int>(mesh->GetNumVertices());
  // The count is set before locking, so a failed lock returns with the count set but no data.
  SetVertexCount(count);
  BYTE* vertices = nullptr;
  if (FAILED(mesh->LockVertexBuffer(D3DLOCK_READONLY, &vertices))) return false;
  const D3DXVECTOR2 zero(0.0f, 0.0f);
  for (int i = 0; i < count; ++i) {
    const BYTE* vertex = vertices + static_cast<size_t>(i) * stride;
    float values[6];
    std::memcpy(values, vertex, stride);
    const float* next = values;
    if (hasPosition) {
      SetVertexPosition(D3DXVECTOR3(next[0], next[1], next[2]), i);
      next += 3;
    }
    if (hasNormal) {
      // Flipping negates every normal, so lighting follows the reversed faces.
      const float sign = polygonFlip ? -1.0f : 1.0f;
      SetVertexNormal(D3DXVECTOR3(sign * next[0], sign * next[1], sign * next[2]), i);
    }
    // Used sets start at zero; the mapping calls in CreateShape fill them afterwards.
    for (int set = 0; set < textureSetCount; ++set) {
      if (textureSetUsed[set]) SetVertexTUCoord(set, zero, i);
    }
  }
  mesh->UnlockVertexBuffer();

  // The positions changed, so the stored box is stale.
  boundingBoxValid = false;
  // Three indices per triangle: a box's 12 faces give 36.
  SetIndexCount(static_cast<int>(3 * mesh->GetNumFaces()));
  BYTE* indexData = nullptr;
  if (FAILED(mesh->LockIndexBuffer(D3DLOCK_READONLY, &indexData))) return false;
  const int total = GetIndexCount();
  for (int i = 0; i < total; ++i) {
    uint16_t index;
    // 16-bit indices, read through memcpy so no unaligned read happens.
    std::memcpy(&index, indexData + 2 * static_cast<size_t>(i), sizeof index);
    // Reversing the whole list reverses the winding of every triangle.
    SetIndex(index, polygonFlip ? total - 1 - i : i);
  }
  mesh->UnlockIndexBuffer();
  return true;
}

// A unit square in the z = 0 plane with its normal along -z; polygonFlip does not change it. Both
// triangles, (0,2,3) and (0,1,2), run clockwise when seen from -z, and the top-left corner gets uv
// (0,0).
void Hux_DX8_Primitive::BuildPlane() {
  Release();
  SetVertexCount(4);
  const D3DXVECTOR3 corners[4] = {
      {-0.5f, 0.5f, 0.0f}, {0.5f, 0.5f, 0.0f}, {0.5f, -0.5f, 0.0f}, {-0.5f, -0.5f, 0.0f}};
  const D3DXVECTOR2 uvs[4] = {{0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 1.0f}};
  for (int i = 0; i < 4; ++i) {
    SetVertexPosition(corners[i], i);
    SetVertexNormal(D3DXVECTOR3(0.0f, 0.0f, -1.0f), i);
    for (int set = 0; set < textureSetCount; ++set) {
      if (textureSetUsed[set]) SetVertexTUCoord(set, uvs[i], i);
    }
  }
  const uint16_t planeIndices[6] = {0, 2, 3, 0, 1, 2};
  SetIndexCount(6);
  for (int i = 0; i < 6; ++i) SetIndex(planeIndices[i], i);
  CreateVertexBuffer();
  // Marked built before remapping, with the same used sets as a mesh shape.
  shapeBuilt = true;
  RemapTexture();
}

// The collision object: link table, saved record, settings and statistics, the polygon
// collection from the 3D object's surfaces and the lazy tree update.
#include <cstdint>
#include <iterator>
#include <new>

#include "hux_dx8_collision_object.h"
#include "hux_dx8_object_channel.h"
#include "hux_dx8_object_data_channel.h"
#include "hux_dx8_surface_channel.h"
#include "sdk/link_table.h"
#include "sdk/record.h"
#include "sdk/type_guids.h"
#include "sdk/value_child.h"

namespace {

// Record tags for the two saved settings; SaveChannel writes and LoadChannel reads the values
// under the same tags, in the same order.
constexpr const char* treeDepthTag = "COTD";
constexpr const char* leafCountTag = "COLC";
// Only object data of this polygon type gives triangles. Data of any other type is still counted
// in the geometry stamp.
constexpr int triangleList = 4;  // D3DPT_TRIANGLELIST

// The only link, "Objects", takes the 3D object whose surfaces give the triangles.
constexpr LinkDeclaration linkTable[] = {
    {"Objects", "DX8 3D Object", objectGuid, 0, 0, 1},
};
// Keeps the table in step with the link enum in the header, so every link position has a
// declaration.
static_assert(std::size(linkTable) == collisionObjectLinkCount);

// The object data of surface `i` that the collection reads, or null when the surface is
// missing, excluded from collision or without object data.
Hux_DX8_ObjectDataChannel* CollectedData(Hux_DX8_ObjectChannel& object, int i) {
  Zyl_Channel* child = object.Getsurface(i);
  // A surface slot holding anything not based on the surface type is skipped, like an excluded
  // surface.
  if (!IsBasedOn(child, surfaceChannelGuid)) return nullptr;
  auto* surface = static_cast<Hux_DX8_SurfaceChannel*>(child);
  if (!surface->GetIncludeInCollision()) return nullptr;
  // The object data is looked for only as the surface's first child.
  Zyl_Channel* data = surface->GetChild(0);
  return IsBasedOn(data, objectDataGuid) ? static_cast<Hux_DX8_ObjectDataChannel*>(data) : nullptr;
}

// The first child when it is a 3D object (the operations below are called by slot).
Hux_DX8_ObjectChannel* AsObject(Zyl_Channel* child) {
  return IsBasedOn(child, objectGuid) ? static_cast<Hux_DX8_ObjectChannel*>(child) : nullptr;
}

}  // namespace

Hux_DX8_CollisionObject::Hux_DX8_CollisionObject() {
  SetChannelName("DX8 CollisionObject");
  DeclareLinks(*this, linkTable);
}

// Release frees the tree and every collected polygon.
Hux_DX8_CollisionObject::~Hux_DX8_CollisionObject() { Release(); }

// Nothing happens per call. The tree is built lazily, when a query or box getter calls
// UpdateCollisionTree.
void Hux_DX8_CollisionObject::CallChannel() {}

bool Hux_DX8_CollisionObject::SaveChannel(ZylFileSaver& saver) {
  // Base data comes first, then depth, then leaf count; LoadChannel reads in the same order.
  if (!Zyl_Channel::SaveChannel(saver)) return false;
  return SaveValue(saver, treeDepthTag, treeDepth) && SaveValue(saver, leafCountTag, treePolyLeafCount);
}

bool Hux_DX8_CollisionObject::LoadChannel(ZylFileLoader& loader, Zyl_ChannelGroup* group) {
  if (!Zyl_Channel::LoadChannel(loader, group)) return false;
  // The locals start from the current settings, and the loaded values reach the fields only
  // through the setters below.
  int32_t depth = treeDepth;
  int32_t leafCount = treePolyLeafCount;
  if (!Usable(LoadValue(loader, treeDepthTag, depth)) || !Usable(LoadValue(loader, leafCountTag, leafCount))) {
    return false;
  }
  // Saved values pass the setters' limits: an unbounded depth would let a build recurse
  // without end.
  SetTreeDepth(depth);
  // A leaf count below 1 becomes 1; no upper bound applies.
  SetTreePolyLeafCount(leafCount);
  return true;
}

void Hux_DX8_CollisionObject::Release() {
  // Deleting the root is the only tree freeing done here. The header marks each node's children as
  // owned by it.
  delete treeRoot;
  treeRoot = nullptr;
  // The list holds owned PolygonInfoItem pointers, so each is deleted before the list is emptied.
  for (int i = 0; i < polygonList.GetItemCount(); ++i) {
    delete static_cast<PolygonInfoItem*>(polygonList.GetItem(i));
  }
  polygonList.ClearItems();
  // Marks the tree stale, so the next UpdateCollisionTree rebuilds it.
  validTree = false;
}

bool Hux_DX8_CollisionObject::AddPolygon(const D3DXVECTOR3& v0, const D3DXVECTOR3& v1,
                                         const D3DXVECTOR3& v2, uint16_t firstIndex, D3DXVECTOR3* min,
                                         D3DXVECTOR3* max) {
  // The nothrow form makes an allocation failure return false rather than throw.
  auto* item = new (std::nothrow) PolygonInfoItem;
  if (item == nullptr) return false;
  item->vertex0 = v0;
  item->vertex1 = v1;
  item->vertex2 = v2;
  item->firstIndexPosition = firstIndex;
  // Edges and normal are computed once here for the segment test and the point-triangle distance.
  item->edge1 = v1 - v0;
  item->edge2 = v2 - v0;
  D3DXVec3Cross(&item->normal, &item->edge1, &item->edge2);
  D3DXVec3Normalize(&item->normal, &item->normal);
  // A negative number from AddItem is taken as failure, and the item is freed because the list
  // does not hold it.
  const int number = polygonList.AddItem(item);
  if (number < 0) {
    delete item;
    return false;
  }
  item->polygonNumber = number;
  // The first polygon seeds the box with v0, so the caller's starting (0,0,0) cannot widen it. A
  // lone triangle at x 5..6 gives a box of x 5..6, not 0..6.
  if (number == 0) *min = *max = v0;
  for (const D3DXVECTOR3* v : {&v0, &v1, &v2}) {
    D3DXVec3Minimize(min, min, v);
    D3DXVec3Maximize(max, max, v);
  }
  return true;
}

bool Hux_DX8_CollisionObject::BuildPolygonList(D3DXVECTOR3* min, D3DXVECTOR3* max) {
  // The stamp is rebuilt from the same object data GeometryStamp sums, so the two match until some
  // data's time stamp changes.
  geometryStamp = 0;
  auto* object = AsObject(GetChild(0));
  if (object == nullptr) return false;
  // The caller's min and max are written only if some polygon was added, so an object without
  // triangles leaves them as they were.
  D3DXVECTOR3 boxMin(0, 0, 0), boxMax(0, 0, 0);
  const int surfaces = object->GetSurfaceCount();
  for (int i = 0; i < surfaces; ++i) {
    Hux_DX8_ObjectDataChannel* data = CollectedData(*object, i);
    if (data == nullptr) continue;
    // Data is updated before its time stamp, indices and vertices are read.
    data->UpdateData();
    geometryStamp += static_cast<uint32_t>(data->GetTimeStamp());
    if (data->GetPolygonType() != triangleList) continue;
    // Only whole triangles: a trailing one or two indices are never read.
    const int64_t indexCount = data->GetIndexCount();
    // With 7 indices, j takes 0 and 3, and index 6 is ignored.
    for (int64_t j = 0; j + 2 < indexCount; j += 3) {
      const auto at = [&](int64_t k) {
        return data->GetVertexPosition(data->GetIndexes(static_cast<unsigned long>(k)));
      };
      // On allocation failure the polygons added so far stay in the list.
      if (!AddPolygon(at(j), at(j + 1), at(j + 2), static_cast<uint16_t>(j), &boxMin, &boxMax)) {
        return false;
      }
    }
  }
  if (polygonList.GetItemCount() > 0) {
    *min = boxMin;
    *max = boxMax;
  }
  return true;
}

uint32_t Hux_DX8_CollisionObject::GeometryStamp() {
  // Sums the same surfaces as BuildPolygonList but without calling UpdateData. Unsigned addition
  // wraps rather than overflowing.
  uint32_t stamp = 0;
  auto* object = AsObject(GetChild(0));
  if (object == nullptr) return stamp;
  const int surfaces = object->GetSurfaceCount();
  for (int i = 0; i < surfaces; ++i) {
    if (Hux_DX8_ObjectDataChannel* data = CollectedData(*object, i)) {
      stamp += static_cast<uint32_t>(data->GetTimeStamp());
    }
  }
  return stamp;
}

void Hux_DX8_CollisionObject::UpdateCollisionTree() {
  // Only with checkObjectUpdate on are changed surfaces noticed. That check costs a walk over
  // every surface on each call.
  if (checkObjectUpdate && GeometryStamp() != geometryStamp) validTree = false;
  if (!validTree) BuildBSPTree();
}

bool Hux_DX8_CollisionObject::ObjectMatrix(D3DXMATRIX& world) {
  auto* object = AsObject(GetChild(0));
  if (object == nullptr) return false;
  world = object->GetObjectMatrix();
  return true;
}

D3DXMATRIX Hux_DX8_CollisionObject::GetObjectWorld() {
  D3DXMATRIX world;
  // Without a 3D object child the world matrix is the identity.
  if (!ObjectMatrix(world)) D3DXMatrixIdentity(&world);
  return world;
}

void Hux_DX8_CollisionObject::SetTreeDepth(int depth) {
  // Clamps to 1..maxTreeDepth: 0 gives 1, 20 gives 16, 8 stays 8.
  treeDepth = depth < 1 ? 1 : depth > maxTreeDepth ? maxTreeDepth : depth;
}
int Hux_DX8_CollisionObject::GetTreeDepth() { return treeDepth; }
void Hux_DX8_CollisionObject::SetTreePolyLeafCount(int count) { treePolyLeafCount = count < 1 ? 1 : count; }
int Hux_DX8_CollisionObject::GetTreePolyLeafCount() { return treePolyLeafCount; }
int Hux_DX8_CollisionObject::GetCreationTime() { return creationTime; }
int Hux_DX8_CollisionObject::GetTreeMemorySize() { return treeMemorySize; }
int Hux_DX8_CollisionObject::GetTreeNodeCount() { return treeNodeCount; }
bool Hux_DX8_CollisionObject::GetIfValidTree() { return validTree; }
int Hux_DX8_CollisionObject::GetAvarageLeafPolyCount() { return averageLeafPolyCount; }

PolygonInfoItem* Hux_DX8_CollisionObject::GetPolygonInfoItem(unsigned long n) {
  // The unsigned comparison rejects every index at or past the count.
  if (n >= static_cast<unsigned long>(polygonList.GetItemCount())) return nullptr;
  return static_cast<PolygonInfoItem*>(polygonList.GetItem(static_cast<int>(n)));
}

D3DXVECTOR3 Hux_DX8_CollisionObject::GetMinBoxFirstNode() {
  // Both box getters bring the tree up to date first, and give the zero vector when no tree
  // exists.
  UpdateCollisionTree();
  return treeRoot != nullptr ? treeRoot->boxMin : D3DXVECTOR3(0, 0, 0);
}

D3DXVECTOR3 Hux_DX8_CollisionObject::GetMaxBoxFirstNode() {
  UpdateCollisionTree();
  return treeRoot != nullptr ? treeRoot->boxMax : D3DXVECTOR3(0, 0, 0);
}

void Hux_DX8_CollisionObject::SetUsePolygonCulling(bool use) { usePolygonCulling = use; }
bool Hux_DX8_CollisionObject::GetUsePolygonCulling() { return usePolygonCulling; }
bool Hux_DX8_CollisionObject::GetIfCheckObjectUpdate() { return checkObjectUpdate; }
void Hux_DX8_CollisionObject::SetIfCheckObjectUpdate(bool check) { checkObjectUpdate = check; }

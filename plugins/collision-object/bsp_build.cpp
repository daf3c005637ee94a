// Building the tree: every box is split at the middle of its longest side until it holds
// few polygons or the depth limit is reached; a polygon near or across the split goes to
// both halves.
#include <cstdint>
#include <vector>

#include "hux_dx8_collision_object.h"
#include "platform/time.h"

namespace {

// Half-width of the band around a split value in which a vertex counts as on the split.
constexpr double splitBand = 0.0001;

float Axis(const D3DXVECTOR3& v, int axis) { return axis == 0 ? v.x : axis == 1 ? v.y : v.z; }
void SetAxis(D3DXVECTOR3& v, int axis, float value) { (axis == 0 ? v.x : axis == 1 ? v.y : v.z) = value; }

}  // namespace

// Deleting the root frees the whole tree, children recursively.
BSPTree::~BSPTree() {
  delete[] polygonNumbers;
  delete firstChild;
  delete secondChild;
}

// Bounds that are all zero after BuildPolygonList count as nothing to build. The root starts with
// every polygon number 0..count-1. The elapsed time is an unsigned difference of tick counts, so
// it stays right when the counter wraps between the two reads.
bool Hux_DX8_CollisionObject::BuildBSPTree() {
  const uint32_t start = platform::realTickCount();
  Release();
  D3DXVECTOR3 min(0, 0, 0), max(0, 0, 0);
  if (!BuildPolygonList(&min, &max)) return false;
  const D3DXVECTOR3 zero(0, 0, 0);
  if (min == zero && max == zero) return false;
  const int32_t count = polygonList.GetItemCount();
  std::vector<int32_t> all(static_cast<size_t>(count));
  for (int32_t i = 0; i < count; ++i) all[static_cast<size_t>(i)] = i;
  // One mark per polygon, none listed yet: box queries then never allocate.
  polygonMarkList.Allocate(count);
  boxQueryCounter = 0;
  treeRoot = new BSPTree;
  treeMemorySize = 0;
  treeNodeCount = 1;
  leafPolygonTotal = 0;
  BuildNode(treeRoot, all.data(), count, min, max, 0);
  validTree = true;
  averageLeafPolyCount = static_cast<int32_t>(leafPolygonTotal / treeNodeCount);
  creationTime = static_cast<int32_t>(platform::realTickCount() - start);
  return true;
}

// A node becomes a leaf when fewer than treePolyLeafCount polygons remain or depth exceeds
// treeDepth. The depth limit therefore ends recursion even when every polygon goes to both halves.
// A leaf's array has at least one element.
void Hux_DX8_CollisionObject::BuildNode(BSPTree* node, const int32_t* polygons, int32_t count,
                                        const D3DXVECTOR3& min, const D3DXVECTOR3& max, int depth) {
  node->boxMin = min;
  node->boxMax = max;
  if (count < treePolyLeafCount || depth > treeDepth) {
    node->isLeaf = true;
    node->polygonCount = count;
    node->polygonNumbers = new int32_t[static_cast<size_t>(count > 0 ? count : 1)];
    for (int32_t i = 0; i < count; ++i) node->polygonNumbers[i] = polygons[i];
    treeMemorySize += count + 4;
    leafPolygonTotal += count;
    return;
  }
  const D3DXVECTOR3 extent = max - min;
  // The longest side wins, with ties going towards z, then y: extent (4,4,2) splits on y, while
  // (5,3,5) and (4,4,4) split on z.
  int axis = 2;
  if (extent.x > extent.y && extent.x > extent.z) {
    axis = 0;
  } else if (extent.y >= extent.x && extent.y > extent.z) {
    axis = 1;
  }
  const float split = Axis(min, axis) + Axis(extent, axis) * 0.5f;
  std::vector<int32_t> below, above;
  for (int32_t i = 0; i < count; ++i) {
    const auto* polygon = static_cast<const PolygonInfoItem*>(polygonList.GetItem(polygons[i]));
    bool anyBelow = false, anyAbove = false, straddles = false;
    for (const D3DXVECTOR3* v : {&polygon->vertex0, &polygon->vertex1, &polygon->vertex2}) {
      const float c = Axis(*v, axis);
      // A vertex within splitBand of the split sends the polygon to both halves; with split 5, a
      // vertex at 5.00005 does. Otherwise, vertices on both sides also send it to both, and all on
      // one side send it to that side only.
      if (split - splitBand < c && c < split + splitBand) {
        straddles = true;
        break;
      }
      (c < split ? anyBelow : anyAbove) = true;
    }
    if (straddles || (anyBelow && anyAbove)) {
      below.push_back(polygons[i]);
      above.push_back(polygons[i]);
    } else if (anyBelow) {
      below.push_back(polygons[i]);
    } else {
      above.push_back(polygons[i]);
    }
  }
  // A child is made only for a non-empty list, so an inner node may have one child. The two child
  // boxes share the split plane.
  if (!below.empty()) {
    node->firstChild = new BSPTree;
    ++treeNodeCount;
    treeMemorySize += static_cast<int32_t>(sizeof(BSPTree));
  }
  if (!above.empty()) {
    node->secondChild = new BSPTree;
    ++treeNodeCount;
    treeMemorySize += static_cast<int32_t>(sizeof(BSPTree));
  }
  if (node->firstChild != nullptr) {
    D3DXVECTOR3 childMax = max;
    SetAxis(childMax, axis, split);
    BuildNode(node->firstChild, below.data(), static_cast<int32_t>(below.size()), min, childMax, depth + 1);
  }
  if (node->secondChild != nullptr) {
    D3DXVECTOR3 childMin = min;
    SetAxis(childMin, axis, split);
    BuildNode(node->secondChild, above.data(), static_cast<int32_t>(above.size()), childMin, max, depth + 1);
  }
}

// Hux_DX8_CollisionObject: the triangles of one 3D object in a tree of axis-aligned boxes
// (each box split at the middle of its longest side), with segment, sphere and box queries.
// Exported: other channels call the queries by slot.
#pragma once

#include <cstdint>

#include "d3dx/d3dx.h"
#include "graph/zyl_channel.h"

// One triangle of the 3D object, in the object's local coordinates.
struct PolygonInfoItem {
  D3DXVECTOR3 vertex0;
  D3DXVECTOR3 vertex1;
  D3DXVECTOR3 vertex2;
  uint16_t firstIndexPosition = 0;  // position of its first index in the object data
  D3DXVECTOR3 edge1;                // vertex1 - vertex0
  D3DXVECTOR3 edge2;                // vertex2 - vertex0
  D3DXVECTOR3 normal;               // edge1 x edge2, normalised
  int32_t polygonNumber = 0;        // index in the polygon list
};

// One node of the tree; a leaf lists the polygons whose vertices reach into its box.
class __attribute__((visibility("default"))) BSPTree {
 public:
  BSPTree() = default;
  BSPTree(const BSPTree&) = delete;
  BSPTree& operator=(const BSPTree&) = delete;
  virtual ~BSPTree();

  D3DXVECTOR3 boxMin{0.0f, 0.0f, 0.0f};
  D3DXVECTOR3 boxMax{0.0f, 0.0f, 0.0f};
  bool isLeaf = false;
  int32_t* polygonNumbers = nullptr;  // owned; leaves only
  int32_t polygonCount = 0;
  BSPTree* firstChild = nullptr;   // owned; lower half of the split axis
  BSPTree* secondChild = nullptr;  // owned; upper half
};

// Link positions, in declaration order.
enum CollisionObjectLink : int {
  collisionObjectLinkObjects = 0,
  collisionObjectLinkCount = 1,
};

class __attribute__((visibility("default"))) Hux_DX8_CollisionObject : public Zyl_Channel {
 public:
  static constexpr int defaultTreeDepth = 8;
  static constexpr int defaultLeafCount = 8;
  static constexpr int maxTreeDepth = 16;

  Hux_DX8_CollisionObject();
  ~Hux_DX8_CollisionObject() override;

  void CallChannel() override;
  bool SaveChannel(ZylFileSaver& saver) override;
  bool LoadChannel(ZylFileLoader& loader, Zyl_ChannelGroup* group) override;

  // Own virtual operations, in slot order.
  virtual void Release();
  virtual bool BuildBSPTree();
  virtual bool BuildPolygonList(D3DXVECTOR3* min, D3DXVECTOR3* max);
  virtual float GetRayCollisionWithNode(D3DXVECTOR3* start, D3DXVECTOR3* dir, float length, BSPTree* node,
                                        float& distance, D3DXVECTOR3* hitPos, D3DXVECTOR3* hitNormal,
                                        bool nearest);
  virtual float GetRayCollision(D3DXVECTOR3 start, D3DXVECTOR3 dir, D3DXVECTOR3* hitPos,
                                D3DXVECTOR3* hitNormal, bool nearest);
  virtual bool LinePieceAABB(D3DXVECTOR3* min, D3DXVECTOR3* max, D3DXVECTOR3* start, D3DXVECTOR3* dir,
                             float length);
  virtual bool GetIfSphereCollision(D3DXVECTOR3 center, float radius);
  virtual bool GetIfSphereCollisionWithNode(D3DXVECTOR3* center, float radius, float radiusSquared,
                                            BSPTree* node);
  virtual void GetTransformedMinMaxBox(D3DXMATRIX* m, D3DXVECTOR3& min, D3DXVECTOR3& max);
  virtual bool GetIfSphereCollisionWithNodeWithMatrix(D3DXVECTOR3* center, float radius,
                                                      float radiusSquared, BSPTree* node, D3DXMATRIX* m);
  virtual float SqrDistancePointPoly(D3DXVECTOR3 point, PolygonInfoItem* polygon);
  virtual float Square(float f);
  virtual void SetTreeDepth(int depth);
  virtual int GetTreeDepth();
  virtual void SetTreePolyLeafCount(int count);
  virtual int GetTreePolyLeafCount();
  virtual int GetCreationTime();
  virtual int GetTreeMemorySize();
  virtual int GetTreeNodeCount();
  virtual bool GetIfValidTree();
  virtual int GetAvarageLeafPolyCount();
  virtual D3DXMATRIX GetObjectWorld();
  virtual void AddBoxCollisionPolygonsToList(Zyl_List* list, D3DXVECTOR3* min, D3DXVECTOR3* max);
  virtual void AddBoxCollisionPolygonsToListFromNode(Zyl_List* list, D3DXVECTOR3* min, D3DXVECTOR3* max,
                                                     BSPTree* node);
  virtual PolygonInfoItem* GetPolygonInfoItem(unsigned long n);
  virtual D3DXVECTOR3 GetMinBoxFirstNode();
  virtual D3DXVECTOR3 GetMaxBoxFirstNode();
  virtual int triBoxOverlap(float boxcenter[3], float boxhalfsize[3], float triverts[3][3]);
  virtual int planeBoxOverlap(float normal[3], float d, float maxbox[3]);
  virtual void SetUsePolygonCulling(bool use);
  virtual bool GetUsePolygonCulling();
  virtual bool GetIfCheckObjectUpdate();
  virtual void SetIfCheckObjectUpdate(bool check);
  virtual void UpdateCollisionTree();

  // The root of the built tree, null without one (for callers of the node-level queries).
  BSPTree* GetRootNode() const { return treeRoot; }
  int GetPolygonCount() const { return polygonList.GetItemCount(); }

 protected:
  // Sorts `polygons` (numbers into the polygon list) below `node`, which gets the box.
  void BuildNode(BSPTree* node, const int32_t* polygons, int32_t count, const D3DXVECTOR3& min,
                 const D3DXVECTOR3& max, int depth);
  // Appends a triangle to the polygon list and widens the box; false when memory runs out.
  bool AddPolygon(const D3DXVECTOR3& v0, const D3DXVECTOR3& v1, const D3DXVECTOR3& v2,
                  uint16_t firstIndex, D3DXVECTOR3* min, D3DXVECTOR3* max);
  // The sum of the time stamps of the object data the polygon collection reads.
  uint32_t GeometryStamp();
  bool ObjectMatrix(D3DXMATRIX& world);

  BSPTree* treeRoot = nullptr;
  Zyl_List polygonList;  // owned PolygonInfoItem*
  bool validTree = false;
  bool usePolygonCulling = false;
  int32_t treeDepth = defaultTreeDepth;
  int32_t treePolyLeafCount = defaultLeafCount;
  int32_t creationTime = 0;
  int32_t treeMemorySize = 0;
  int32_t treeNodeCount = 0;
  int32_t averageLeafPolyCount = 0;
  Zyl_List polygonMarkList;  // per polygon number, the box query that last listed it
  int32_t boxQueryCounter = 0;
  bool checkObjectUpdate = false;
  uint32_t geometryStamp = 0;
  int64_t leafPolygonTotal = 0;  // during a build
};

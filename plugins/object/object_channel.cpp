// The 3D object: link table, construction, the object matrix and movement, saved record.
#include <iterator>

#include "hux_dx8_object_channel.h"
#include "hux_matrix_channel.h"
#include "sdk/graphics_device.h"
#include "sdk/link_table.h"
#include "sdk/record.h"
#include "sdk/report.h"
#include "sdk/type_guids.h"
#include "sdk/value_child.h"

namespace {

// Block tags. LoadChannel reads the blocks in the same order SaveChannel writes them.
constexpr const char* cullingTag = "OBUC";
constexpr const char* boxMinTag = "OBMI";
constexpr const char* boxMaxTag = "OBMA";

// One entry per ObjectLink value, in the same order; the surfaces entry gives -1 where the two
// matrix entries give their positions.
constexpr LinkDeclaration linkTable[] = {
    {"Object Matrix", "Matrix", matrixValueGuid, 0},
    {"OffSetMatrix", "Matrix", matrixValueGuid, 1},
    {"Surfaces", "DX8 Surface", surfaceChannelGuid, -1, 0, 0},
};
// A link added to ObjectLink must also be added here, or the build stops.
static_assert(std::size(linkTable) == objectLinkCount);

}  // namespace

// The identity matrix lets GetObjectMatrix return a sensible cache before its first computation. A
// missing device is reported, but construction goes on; drawing and visibility checks then treat
// the device as absent.
Hux_DX8_ObjectChannel::Hux_DX8_ObjectChannel() {
  D3DXMatrixIdentity(&objectMatrix);
  graphicsDevice = FetchGraphicsDevice(engineInterface);
  if (graphicsDevice == nullptr) ReportError(engineInterface, "Couldn't initialize Direct Graphics !");
  DeclareLinks(*this, linkTable);
  SetChannelName("DX8 3D Object");
}

Hux_DX8_ObjectChannel::~Hux_DX8_ObjectChannel() = default;

void Hux_DX8_ObjectChannel::OneTimeInitialize() {}

bool Hux_DX8_ObjectChannel::SaveChannel(ZylFileSaver& saver) {
  if (!Zyl_Channel::SaveChannel(saver)) return false;
  // A block that cannot be written fails the save rather than leaving a short record.
  return SaveFlag(saver, cullingTag, fullObjectCulling) && SaveValue(saver, boxMinTag, localMin) &&
         SaveValue(saver, boxMaxTag, localMax);
}

bool Hux_DX8_ObjectChannel::LoadChannel(ZylFileLoader& loader, Zyl_ChannelGroup* group) {
  if (!Zyl_Channel::LoadChannel(loader, group)) return false;
  // A damaged block is reported and fails the load. The saved box is used for culling until
  // the surfaces give a fresh one (it is not marked valid).
  return Usable(LoadFlag(loader, cullingTag, fullObjectCulling)) &&
         Usable(LoadValue(loader, boxMinTag, localMin)) && Usable(LoadValue(loader, boxMaxTag, localMax));
}

void Hux_DX8_ObjectChannel::DoDependencyInit(Zyl_List* dependencies) {
  AddChannelGuidDepend(directGraphicsGuid, dependencies);
}

// Recomputes only when CheckRenderCount allows; otherwise it returns the cached matrix and leaves
// the movement unchanged. Without an object child the result is identity, even when an offset is
// linked.
D3DXMATRIX Hux_DX8_ObjectChannel::GetObjectMatrix() {
  if (!CheckRenderCount()) return objectMatrix;
  D3DXMATRIX m;
  D3DXMatrixIdentity(&m);
  if (Hux_MatrixChannel* object = AsMatrixChannel(GetChild(objectLinkMatrix))) {
    m = object->GetMatrix();
    if (Hux_MatrixChannel* offset = AsMatrixChannel(GetChild(objectLinkOffset))) {
      const D3DXMATRIX o = offset->GetMatrix();
      // Row-vector order: offset times object, so the offset applies first, in the object's own
      // space.
      D3DXMatrixMultiply(&m, &o, &m);
    }
  }
  // The translation row is the position. Seeding lastPosition on the first computation makes the
  // first delta zero rather than the distance from the origin. A position of (2,0,0) followed by
  // (5,0,0) gives a delta of (3,0,0).
  const D3DXVECTOR3 position(m._41, m._42, m._43);
  if (!positionKnown) {
    lastPosition = position;
    positionKnown = true;
  }
  deltaMovement = position - lastPosition;
  lastPosition = position;
  // The world box follows each new matrix only while full culling is on.
  if (fullObjectCulling) DoTransFormMinMax(m);
  objectMatrix = m;
  return m;
}

Hux_MatrixChannel* Hux_DX8_ObjectChannel::GetOrientation() { return AsMatrixChannel(GetChild(objectLinkMatrix)); }
Hux_MatrixChannel* Hux_DX8_ObjectChannel::GetOffset() { return AsMatrixChannel(GetChild(objectLinkOffset)); }

// Surface 0 is child 2, after the two matrix links.
Zyl_Channel* Hux_DX8_ObjectChannel::Getsurface(int index) {
  if (index < 0) return nullptr;
  return GetChild(index + firstSurfaceChild);
}

int Hux_DX8_ObjectChannel::GetSurfaceCount() {
  // Three or fewer children give 0, never a negative count.
  const int count = GetChildCount() - 3;
  return count > 0 ? count : 0;
}

D3DXVECTOR3 Hux_DX8_ObjectChannel::GetDeltaMovement() {
  GetObjectMatrix();
  return deltaMovement;
}

void Hux_DX8_ObjectChannel::SetDeltaMovement(D3DXVECTOR3 delta) { deltaMovement = delta; }

D3DXVECTOR3 Hux_DX8_ObjectChannel::GetPosition() {
  GetObjectMatrix();
  // The position before the latest computation: after (2,0,0) then (5,0,0), 5 - 3 gives (2,0,0).
  return lastPosition - deltaMovement;
}

// Turning culling on rebuilds the local box. The world box follows at the next recomputation of
// the object matrix.
void Hux_DX8_ObjectChannel::SetUseFullObjectCulling(bool use) {
  fullObjectCulling = use;
  if (use) CalculateCulling();
}

bool Hux_DX8_ObjectChannel::GetUseFullObjectCulling() { return fullObjectCulling; }

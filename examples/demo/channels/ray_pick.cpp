// The demo's ray pick under the mouse cursor.
#include <cmath>

#include "demo_channels.h"
#include "hux_dx8_collision_object.h"
#include "hux_dx8_direct_graphics_channel.h"
#include "hux_input_device.h"
#include "sdk/graphics_device.h"
#include "sdk/link_table.h"
#include "sdk/type_guids.h"
#include "sdk/value_child.h"

namespace {
// The one link position (position 0) that GetText scans for children that are collision objects.
constexpr LinkDeclaration pickTable[] = {
    {"Pickable Objects", "DX8 CollisionObject", collisionObjectGuid, -1, 0, 0},
};
}  // namespace

DemoRayPick::DemoRayPick() {
  SetChannelName("Demo Ray Pick");
  DeclareLinks(*this, pickTable);
}

// Builds the text as the base text's prefix plus the name of the nearest hit child, or "nothing"
// when no ray can be made or nothing is hit. When CheckRenderCount is false it returns the text
// built earlier. The pointer points into the member picked and is replaced by the next rebuild.
const char* DemoRayPick::GetText() {
  const std::string prefix = Hux_TextChannel::GetText();
  if (!CheckRenderCount()) return picked.c_str();
  std::string name = "nothing";
  Hux_DX8_DirectGraphicsChannel* graphics = FetchGraphicsDevice(engineInterface);
  Zyl_Channel* inputChannel =
      engineInterface != nullptr ? engineInterface->GetUniqueChannel(inputDeviceGuid, nullptr) : nullptr;
  auto* input = IsBasedOn(inputChannel, inputDeviceGuid) ? static_cast<Hux_InputDevice*>(inputChannel) : nullptr;
  if (graphics != nullptr && input != nullptr) {
    // The input channel is evaluated before its DirectInput state is read.
    input->CallChannel();
    const DirectInput* state = input->GetDirectInput();
    const D3DVIEWPORT8 viewport = graphics->GetViewPort();
    // A zero-sized viewport would divide by zero in the two lines below.
    if (viewport.Width > 0 && viewport.Height > 0) {
      // The cursor on the near and far planes, back through projection and view.
      const float x = 2.0f * (static_cast<float>(state->cursorX) - viewport.X) / viewport.Width - 1.0f;
      const float y = 1.0f - 2.0f * (static_cast<float>(state->cursorY) - viewport.Y) / viewport.Height;
      D3DXMATRIX view = graphics->GetCameraMatrix();
      D3DXMATRIX projection = graphics->GetProjectionMatrix();
      D3DXMATRIX viewProjection, inverse;
      D3DXMatrixMultiply(&viewProjection, &view, &projection);
      // A view-projection matrix that cannot be inverted makes D3DXMatrixInverse return null, so
      // the name stays "nothing".
      if (D3DXMatrixInverse(&inverse, nullptr, &viewProjection) != nullptr) {
        D3DXVECTOR3 nearPoint(x, y, 0.0f), farPoint(x, y, 1.0f);
        D3DXVec3TransformCoord(&nearPoint, &nearPoint, &inverse);
        D3DXVec3TransformCoord(&farPoint, &farPoint, &inverse);
        // The direction is not normalised. Hits are ranked by the length of hit minus nearPoint,
        // so that ranking does not depend on the scale of the returned distance.
        const D3DXVECTOR3 direction = farPoint - nearPoint;
        float nearest = 0.0f;
        bool found = false;
        const int count = GetChildLinkPositionCount(0);
        for (int slot = 0; slot < count; ++slot) {
          Zyl_Channel* child = GetChildFromLinkPosition(0, slot);
          if (!IsBasedOn(child, collisionObjectGuid)) continue;
          auto* target = static_cast<Hux_DX8_CollisionObject*>(child);
          D3DXVECTOR3 hit, normal;
          const float distance = target->GetRayCollision(nearPoint, direction, &hit, &normal, true);
          // A negative or non-finite distance counts as a miss.
          if (distance < 0.0f || !std::isfinite(distance)) continue;
          const D3DXVECTOR3 run = hit - nearPoint;
          const float length = D3DXVec3Length(&run);
          // The strictly nearer hit wins, so when two hits are equally near, the earlier slot is
          // kept.
          if (!found || length < nearest) {
            found = true;
            nearest = length;
            const char* targetName = target->GetChannelName();
            name = targetName != nullptr ? targetName : "?";
          }
        }
      }
    }
  }
  picked = prefix + name;
  return picked.c_str();
}

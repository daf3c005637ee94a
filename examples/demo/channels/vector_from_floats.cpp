// The demo's vector made of float children.
#include "demo_channels.h"
#include "sdk/link_table.h"
#include "sdk/type_guids.h"
#include "sdk/value_child.h"

namespace {
// Five link positions, each read at slot 0. The last field matches the position index that
// GetVector passes.
constexpr LinkDeclaration floatsTable[] = {
    {"X Plus", "Value", floatValueGuid, 0},  {"X Minus", "Value", floatValueGuid, 1},
    {"Y", "Value", floatValueGuid, 2},       {"Z Plus", "Value", floatValueGuid, 3},
    {"Z Minus", "Value", floatValueGuid, 4},
};
}  // namespace

DemoVectorFromFloats::DemoVectorFromFloats() {
  SetChannelName("Demo Vector From Floats");
  DeclareLinks(*this, floatsTable);
}

D3DXVECTOR3 DemoVectorFromFloats::GetVector() {
  // When CheckRenderCount is false, the vector from the last evaluation is returned.
  if (!CheckRenderCount()) return vectorValue;
  auto value = [this](int position) {
    return ReadFloatChild(GetChildFromLinkPosition(position, 0), 0.0f);
  };
  // Plus and minus children are subtracted per axis, with 0.0f passed as each read's fallback. For
  // example, X Plus 3, X Minus 1, Y 5, Z Plus 0 and Z Minus 2 give (2, 5, -2).
  vectorValue = D3DXVECTOR3(value(0) - value(1), value(2), value(3) - value(4));
  return vectorValue;
}

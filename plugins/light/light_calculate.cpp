// The light's description for the frame: colours, cone, type, position and direction from
// its "Light Pos" matrix, and how far it moved.
#include "hux_dx8_light_instance_channel.h"
#include "hux_matrix_channel.h"
#include "sdk/value_child.h"

namespace {

D3DCOLORVALUE Color(float r, float g, float b, float a) { return D3DCOLORVALUE{r, g, b, a}; }

}  // namespace

void Hux_DX8_LightInstanceChannel::Calculate() {
  if (!CheckRenderCount()) return;
  // Alphas are not the light's: they keep what the record held.
  light.Diffuse = Color(GetVectorValue(lightLinkDiffuse, 0), GetVectorValue(lightLinkDiffuse, 1),
                        GetVectorValue(lightLinkDiffuse, 2), light.Diffuse.a);
  light.Attenuation0 = GetVectorValue(lightLinkAttenuation, 0);
  light.Attenuation1 = GetVectorValue(lightLinkAttenuation, 1);
  light.Attenuation2 = GetVectorValue(lightLinkAttenuation, 2);
  light.Range = GetChannelValue(lightLinkRange);
  light.Falloff = GetChannelValue(lightLinkFalloff);
  light.Theta = GetChannelValue(lightLinkTheta);
  light.Phi = GetChannelValue(lightLinkPhi);
  light.Specular = Color(GetVectorValue(lightLinkSpecular, 0), GetVectorValue(lightLinkSpecular, 1),
                         GetVectorValue(lightLinkSpecular, 2), light.Specular.a);
  light.Ambient = Color(GetVectorValue(lightLinkAmbient, 0), GetVectorValue(lightLinkAmbient, 1),
                        GetVectorValue(lightLinkAmbient, 2), light.Ambient.a);

  switch (GetLightType()) {
    case 0: light.Type = D3DLIGHT_DIRECTIONAL; break;
    case 1: light.Type = D3DLIGHT_SPOT; break;
    case 2: light.Type = D3DLIGHT_POINT; break;
    default: break;  // an unknown type keeps the previous one
  }

  D3DXVECTOR3 ahead(0.0f, 0.0f, 1.0f);
  D3DXVECTOR3 origin(0.0f, 0.0f, 0.0f);
  if (Hux_MatrixChannel* matrix = AsMatrixChannel(GetChildFromLinkPosition(lightLinkPosition, 0))) {
    const D3DXMATRIX m = matrix->GetMatrix();
    D3DXVec3TransformCoord(&ahead, &ahead, &m);
    D3DXVec3TransformCoord(&origin, &origin, &m);
  }
  // Not normalised: a scaled matrix gives the direction its length.
  const D3DXVECTOR3 direction = ahead - origin;
  light.Direction = direction;
  light.Position = origin;

  if (!positionKnown) {
    lastPosition = origin;
    positionKnown = true;
  }
  deltaMovement = origin - lastPosition;
  lastPosition = origin;
}

D3DLIGHT8 Hux_DX8_LightInstanceChannel::GetLightInfo() {
  Calculate();
  return light;
}

D3DXVECTOR3 Hux_DX8_LightInstanceChannel::GetPosition() {
  if (!positionKnown) {
    if (Hux_MatrixChannel* matrix = AsMatrixChannel(GetChildFromLinkPosition(lightLinkPosition, 0))) {
      const D3DXMATRIX m = matrix->GetMatrix();
      return D3DXVECTOR3(m._41, m._42, m._43);
    }
  }
  return lastPosition;
}

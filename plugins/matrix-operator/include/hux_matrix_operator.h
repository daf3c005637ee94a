// Hux_MatrixOperator: a matrix computed from the children by one of 28 numbered, saved
// operations (products, inverses, frames, projections, device transforms, following).
#pragma once

#include <cstdint>

#include "hux_matrix_channel.h"

class Hux_DX8_DirectGraphicsChannel;

class Hux_MatrixOperator : public Hux_MatrixChannel {
 public:
  // The operation numbers, as saved.
  enum Operation : int32_t {
    opIdentity = 0,
    opMultiply = 1,
    opInverse = 2,
    opTranslationPart = 3,
    opRotationPart = 4,
    opDeviceView = 5,
    opOrthoZoom = 6,
    opLookAt = 7,
    opReflect = 8,
    opShadow = 9,
    opTranspose = 10,
    opDeviceProjection = 11,
    opIdentity2 = 12,
    opDeviceWorld = 13,
    opViewportScaling = 14,
    opScaling = 15,
    opYawPitchRoll = 16,
    opAxisRotation = 17,
    opTranslation = 18,
    opScaleExtraction = 19,
    opTranslationToThirdRow = 20,
    opBasisFromVectors = 21,
    opIndexedMatrix = 22,
    opDirection = 23,
    opSmoothFollow = 24,
    opGatedSmoothFollow = 25,
    opInterpolate = 26,
    opObjectWorld = 27,
  };
  static constexpr int operandsLink = 0;

  Hux_MatrixOperator();
  ~Hux_MatrixOperator() override;

  void CallChannel() override;
  bool SaveChannel(ZylFileSaver& saver) override;
  bool LoadChannel(ZylFileLoader& loader, Zyl_ChannelGroup* group) override;
  void DoDependencyInit(Zyl_List* dependencies) override;
  D3DXMATRIX GetMatrix() override;
  void SetMatrix(D3DXMATRIX matrix) override;

  virtual D3DXMATRIX CalculateMatrix();
  virtual void SetOperationType(int type);
  virtual int GetOperationType();
  virtual D3DXMATRIX GetMatrixMultiply();
  virtual D3DXMATRIX GetMatrixInverse();
  virtual D3DXMATRIX GetMatrixMovement();
  // Rows 1 to 3 normalised (a zero row kept), no translation.
  virtual D3DXMATRIX GetMatrixRotation(D3DXMATRIX matrix);
  virtual D3DXMATRIX GetMatrixRotation();
  virtual D3DXMATRIX GetCameraMatrix();
  virtual D3DXMATRIX GetOrthoLHWithZoom();
  virtual bool Valid3DDevice();
  // One step from the cached output toward `target`; factor clamped to [0, 1], then scaled.
  virtual D3DXMATRIX BlendMatrix(D3DXMATRIX target, float factor);
  virtual D3DXMATRIX InterpolateMatrix(D3DXMATRIX a, D3DXMATRIX b, float factor);
  // Lengths of rows 1, 2 and 3.
  virtual D3DXVECTOR3 GetMatrixSize(D3DXMATRIX matrix);

  // The owned blend scale channel (a float channel), for whoever sets the scale.
  Zyl_Channel* GetBlendScaleChannel() const { return blendScaleChannel; }

 private:
  D3DXMATRIX DeviceTransform(int state);
  D3DXMATRIX LookAt();
  D3DXMATRIX Reflect();
  D3DXMATRIX Shadow();
  D3DXMATRIX BasisFromVectors();
  D3DXMATRIX IndexedMatrix();
  D3DXMATRIX Direction();
  D3DXMATRIX SmoothFollow(bool gated);
  D3DXMATRIX Interpolate();
  D3DXMATRIX ObjectWorld();
  // Scale, rotation and translation of `from` moved toward `to` by `factor`.
  D3DXMATRIX Blend(const D3DXMATRIX& from, const D3DXMATRIX& to, float factor);
  bool GateOpen();
  float BlendScale();

  int32_t operationType = opMultiply;
  D3DXMATRIX identityMatrix;
  Hux_DX8_DirectGraphicsChannel* graphicsDevice = nullptr;
  // Starts as the identity: the followers blend from it and the gated one returns it.
  D3DXMATRIX cachedOutput;
  Zyl_Channel* blendScaleChannel = nullptr;  // owned
  bool firstEvaluation = true;
  Zyl_Channel* updateGateChannel = nullptr;
};

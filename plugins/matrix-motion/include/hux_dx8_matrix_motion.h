// Hux_DX8_MatrixMotion: a keyframed animation of whole matrices, sampled at the time of a
// float child or of the shared timer, nearest key or interpolated.
#pragma once

#include <cstdint>
#include <memory>

#include "hux_matrix_channel.h"
#include "matrix_key_interpolator.h"

class Hux_DX8_MatrixMotion : public Hux_MatrixChannel {
 public:
  static constexpr int timeLink = 0;

  Hux_DX8_MatrixMotion();
  ~Hux_DX8_MatrixMotion() override;

  bool SaveChannel(ZylFileSaver& saver) override;
  bool LoadChannel(ZylFileLoader& loader, Zyl_ChannelGroup* group) override;
  void DoDependencyInit(Zyl_List* dependencies) override;
  D3DXMATRIX GetMatrix() override;

  // Copies `count` keys (ascending times; the last is the animation's length).
  virtual void SetMatrixFrames(SMatrixKey2* keys, unsigned long count, bool interpolate,
                               bool invertRotation);
  // The keys around `time` (seconds) and how far between them it lies.
  virtual void CalculateMatrixNr(float& fraction, int& earlier, int& later, float time);

  uint32_t GetKeyCount() const { return keyCount; }
  bool GetInterpolate() const { return interpolate; }
  bool GetInvertRotation() const { return invertRotation; }
  const SMatrixKey2* GetKeys() const { return keys.get(); }

 private:
  float CurrentTime();
  void RebuildInterpolator();

  std::unique_ptr<SMatrixKey2[]> keys;
  uint32_t keyCount = 0;
  bool interpolate = false;
  bool invertRotation = false;
  std::unique_ptr<MatrixKeyInterpolator> keyInterpolator;
  Zyl_Channel* timerChannel = nullptr;
};

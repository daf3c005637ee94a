// The matrix value base and the constant matrix.
#include "hux_matrix_channel.h"

#include "sdk/record.h"

namespace {
// Tag of a constant's matrix: 16 floats, row by row.
constexpr const char* constantMatrixTag = "MAVA";
}  // namespace

// valueMatrix points at the channel's own storage, which starts as the identity, so a new channel
// reads as the identity until a value is set.
Hux_MatrixChannel::Hux_MatrixChannel() {
  D3DXMatrixIdentity(&matrixStorage);
  valueMatrix = &matrixStorage;
}

Hux_MatrixChannel::~Hux_MatrixChannel() = default;

// Evaluation calls GetMatrix and drops the result, so overriding GetMatrix is how a deriving
// channel computes its value.
void Hux_MatrixChannel::CallChannel() { GetMatrix(); }

bool Hux_MatrixChannel::SaveChannel(ZylFileSaver& saver) { return Zyl_Channel::SaveChannel(saver); }

bool Hux_MatrixChannel::LoadChannel(ZylFileLoader& loader, Zyl_ChannelGroup* group) {
  return Zyl_Channel::LoadChannel(loader, group);
}

D3DXMATRIX Hux_MatrixChannel::GetMatrix() { return *valueMatrix; }

// Writes into whatever valueMatrix points at, which is matrixStorage as set by the constructor.
void Hux_MatrixChannel::SetMatrix(D3DXMATRIX matrix) { *valueMatrix = matrix; }

bool Hux_MatrixConstant::SaveChannel(ZylFileSaver& saver) {
  if (!Hux_MatrixChannel::SaveChannel(saver)) return false;
  return SaveValue(saver, constantMatrixTag, *valueMatrix);
}

// The matrix is loaded into a copy of the current value, so the stored matrix is left unchanged
// when the loaded one cannot be used.
bool Hux_MatrixConstant::LoadChannel(ZylFileLoader& loader, Zyl_ChannelGroup* group) {
  if (!Hux_MatrixChannel::LoadChannel(loader, group)) return false;
  D3DXMATRIX loaded = *valueMatrix;
  if (!Usable(LoadValue(loader, constantMatrixTag, loaded))) return false;
  *valueMatrix = loaded;
  return true;
}

// The plain value channels of the matrix, float and vector libraries keep their values
// through a save and a load of their record; a block of the wrong size fails the load.
#include <string>
#include <vector>

#include "sdk/record.h"
#include "support/staged_engine.h"
#include "hux_float_channel.h"
#include "hux_matrix_channel.h"
#include "hux_vector_channel.h"

namespace {

// Channels made by the staged value libraries, owned by the test group.
class ValueConstantTest : public StagedEngineTest {};

TEST_F(ValueConstantTest, MatrixSurvivesSaveAndLoad) {
  auto* saved = Make<Hux_MatrixChannel>(matrixValueGuid);
  D3DXMATRIX value;
  D3DXMatrixRotationY(&value, 0.7f);
  value._41 = -3.5f;
  saved->SetMatrix(value);
  auto* loaded = Make<Hux_MatrixChannel>(matrixValueGuid);
  ASSERT_TRUE(LoadRecord(*loaded, SaveRecord(*saved)));
  EXPECT_EQ(loaded->GetMatrix(), value);
}

TEST_F(ValueConstantTest, FloatSurvivesSaveAndLoad) {
  auto* saved = Make<Hux_FloatChannel>(floatValueGuid);
  saved->SetFloat(-12.625f);
  auto* loaded = Make<Hux_FloatChannel>(floatValueGuid);
  ASSERT_TRUE(LoadRecord(*loaded, SaveRecord(*saved)));
  EXPECT_EQ(loaded->GetFloat(), -12.625f);
}

TEST_F(ValueConstantTest, VectorSurvivesSaveAndLoad) {
  auto* saved = Make<Hux_VectorChannel>(vectorValueGuid);
  saved->SetVector(D3DXVECTOR3(1.5f, -2.25f, 1e6f));
  auto* loaded = Make<Hux_VectorChannel>(vectorValueGuid);
  ASSERT_TRUE(LoadRecord(*loaded, SaveRecord(*saved)));
  D3DXVECTOR3 v = loaded->GetVector();
  EXPECT_EQ(v.x, 1.5f);
  EXPECT_EQ(v.y, -2.25f);
  EXPECT_EQ(v.z, 1e6f);
}

TEST_F(ValueConstantTest, ARecordWithoutValueKeepsTheCurrentValue) {
  auto* plain = Make<Hux_FloatChannel>(floatValueGuid);
  ZylFileSaver saver(engine);
  saver.OpenMemory();
  plain->Zyl_Channel::SaveChannel(saver);
  std::vector<char> bytes(saver.GetBuffer(), saver.GetBuffer() + saver.GetBufferSize());
  plain->SetFloat(3.0f);
  ASSERT_TRUE(LoadRecord(*plain, bytes));
  EXPECT_EQ(plain->GetFloat(), 3.0f);
}


TEST_F(ValueConstantTest, AValueBlockOfTheWrongSizeFailsTheLoad) {
  auto* m = Make<Hux_MatrixChannel>(matrixValueGuid);
  auto* f = Make<Hux_FloatChannel>(floatValueGuid);
  auto* v = Make<Hux_VectorChannel>(vectorValueGuid);
  struct Case {
    Zyl_Channel* channel;
    const char* tag;
    unsigned long size;
  };
  const Case cases[] = {{m, "MAVA", 63}, {m, "MAVA", 65}, {f, "FLVA", 8},
                        {v, "VEVA", 4},  {v, "VEVA", 0}};
  for (const Case& c : cases) {
    capture->messages.clear();
    EXPECT_FALSE(LoadRecord(*c.channel, RecordWithBlock(*c.channel, c.tag, c.size)))
        << c.tag << c.size;
    EXPECT_TRUE(
        capture->Contains(errorMessageType, std::string("Block of the wrong size: ") + c.tag));
  }
  D3DXMATRIX identity;
  D3DXMatrixIdentity(&identity);
  EXPECT_EQ(m->GetMatrix(), identity);
  EXPECT_EQ(f->GetFloat(), 0.0f);
}

// The base classes themselves save only the channel record: a deriving channel that keeps
// the matrix base's SaveChannel writes no value block.
TEST_F(ValueConstantTest, TheMatrixBaseSavesOnlyTheChannelRecord) {
  Hux_MatrixChannel base;
  ZylFileSaver plainSaver(engine);
  plainSaver.OpenMemory();
  base.Zyl_Channel::SaveChannel(plainSaver);
  EXPECT_EQ(SaveRecord(base), std::vector<char>(plainSaver.GetBuffer(),
                                                plainSaver.GetBuffer() + plainSaver.GetBufferSize()));
}

}  // namespace

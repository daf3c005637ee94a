// The matrix operator's operations with operands present and missing, each against a
// matrix computed by hand; the device transforms; evaluation once per pass; the record.
#include <gtest/gtest.h>

#include <functional>
#include <numbers>
#include <vector>

#include "hux_dx8_direct_graphics_channel.h"
#include "hux_dx8_object_data_channel.h"
#include "hux_indexed_matrix_source.h"
#include "matrix_operator_fixture.h"

namespace {

constexpr float halfPi = std::numbers::pi_v<float> / 2.0f;
using Op = Hux_MatrixOperator;

class MatrixOperatorTest : public MatrixOperatorFixture {
 protected:
  // Each given matrix becomes a value channel, linked in order as the source's children. The
  // indexed cases below show that the first matrix is index 0.
  Zyl_Channel* Source(std::initializer_list<D3DXMATRIX> matrices) {
    auto* source = Make<Hux_IndexedMatrixSource>(indexedMatrixSourceGuid);
    if (source == nullptr) return nullptr;
    for (const D3DXMATRIX& m : matrices) source->SetChild(Matrix(m), -1, 0);
    return source;
  }
};

// Defaults: the operation is multiply, the blend-scale channel exists from creation, and operands
// of any channel type link without error.
TEST_F(MatrixOperatorTest, TypeRecordLinkAndDefaults) {
  Hux_MatrixOperator* op = Make<Hux_MatrixOperator>(matrixOperatorGuid);
  ASSERT_NE(op, nullptr);
  const ChannelType type = op->GetChannelType();
  EXPECT_STREQ(type.name, "MatrixOperator");
  EXPECT_TRUE(IsEqualGuid(type.guid, matrixOperatorGuid));
  EXPECT_TRUE(IsEqualGuid(type.baseGuid, matrixValueGuid));
  EXPECT_STREQ(op->GetChannelName(), "MatrixOperator");
  EXPECT_EQ(op->GetOperationType(), Op::opMultiply);
  EXPECT_TRUE(op->Valid3DDevice());
  ASSERT_NE(op->GetBlendScaleChannel(), nullptr);
  EXPECT_TRUE(IsEqualGuid(op->GetBlendScaleChannel()->GetChannelType().guid, blendScaleGuid));
  // A fresh channel, no operands, Multiply: the identity.
  EXPECT_TRUE(MatrixNear(Evaluate(*op), Identity()));
  // Any kind of operand is accepted.
  EXPECT_GE(op->SetChild(Vector(1, 2, 3), -1, Op::operandsLink), 0);
  EXPECT_GE(op->SetChild(Float(1), -1, Op::operandsLink), 0);
}

// Each case makes a fresh operator, links the lambda's new channels in list order and compares one
// evaluation within 1e-4. Unknown types such as 28, 1000 and -1 give the identity. Missing
// operands, or operands of the wrong kind, also give the identity, except where a case shows
// otherwise: multiply skips a leading vector, interpolate without B returns A, and a zero
// direction returns only the position.
TEST_F(MatrixOperatorTest, EveryOperationByHand) {
  const D3DXMATRIX a = Translation(1, 2, 3);
  const D3DXMATRIX b = Scaling(2, 2, 2);
  // A y quarter turn with x scaled by 3, y by 2 and z by 4 (row 3 is (-4,0,0)), placed at (7,8,9).
  // The translation-part, rotation-part and scale-extraction cases all read it; the scales are the
  // row lengths 3, 2 and 4.
  const D3DXMATRIX turned = Rows(0, 0, 3, 0, 0, 2, 0, 0, -4, 0, 0, 0, 7, 8, 9, 1);
  // Entries 1 to 16 make any moved entry recognisable. In the third-row case, row 3 becomes (-13,
  // 14, 11, 12): its first two entries are replaced by -_41 and _42, and row 4 is reset to
  // (0,0,0,1).
  const D3DXMATRIX counting = Rows(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16);
  struct Case {
    const char* name;
    int type;
    std::function<std::vector<Zyl_Channel*>()> operands;
    D3DXMATRIX expected;
  };
  // With no operands, ortho uses zoom 1, reflect uses the plane y = 0, and shadow uses a light at
  // the origin with w = 1 on that same plane.
  const auto none = [] { return std::vector<Zyl_Channel*>{}; };
  // Indexed 1.7 selects index 1 (b) and -0.5 selects index 0 (a), while 5 and 1e20 lie past the
  // two entries and give the identity. Reflecting in the plane z = 5 maps z to 10 - z, hence _33 =
  // -1 and _43 = 10. For the shadow with the light at (0,10,0), P.L is 10, so the diagonal is 10
  // except _22, where 10 - 10 leaves 0, and _24 is -1. Rotating about z by a quarter turn takes x
  // to y, hence row 1 is (0,1,0).
  const Case cases[] = {
      {"identity", Op::opIdentity, [&] { return std::vector<Zyl_Channel*>{Matrix(a)}; }, Identity()},
      {"identity 12", Op::opIdentity2, [&] { return std::vector<Zyl_Channel*>{Matrix(a)}; }, Identity()},
      {"type 28", 28, [&] { return std::vector<Zyl_Channel*>{Matrix(a), Matrix(b)}; }, Identity()},
      {"type 1000", 1000, [&] { return std::vector<Zyl_Channel*>{Matrix(a), Matrix(b)}; }, Identity()},
      {"type -1", -1, [&] { return std::vector<Zyl_Channel*>{Matrix(a), Matrix(b)}; }, Identity()},
      {"multiply none", Op::opMultiply, none, Identity()},
      {"multiply A", Op::opMultiply, [&] { return std::vector<Zyl_Channel*>{Vector(5, 5, 5), Matrix(a)}; }, a},
      // A x B: translated first, then scaled.
      {"multiply A B", Op::opMultiply, [&] { return std::vector<Zyl_Channel*>{Matrix(a), Matrix(b)}; },
       Rows(2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 2, 4, 6, 1)},
      {"inverse", Op::opInverse, [&] { return std::vector<Zyl_Channel*>{Matrix(a)}; }, Translation(-1, -2, -3)},
      {"inverse singular", Op::opInverse, [&] { return std::vector<Zyl_Channel*>{Matrix(Scaling(0, 1, 1))}; },
       Identity()},
      {"inverse first not a matrix", Op::opInverse,
       [&] { return std::vector<Zyl_Channel*>{Vector(1, 1, 1), Matrix(a)}; }, Identity()},
      {"inverse none", Op::opInverse, none, Identity()},
      {"translation part", Op::opTranslationPart, [&] { return std::vector<Zyl_Channel*>{Matrix(turned)}; },
       Translation(7, 8, 9)},
      {"translation part none", Op::opTranslationPart, none, Identity()},
      {"rotation part", Op::opRotationPart, [&] { return std::vector<Zyl_Channel*>{Matrix(turned)}; },
       Rows(0, 0, 1, 0, 0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 0, 1)},
      {"rotation part zero row", Op::opRotationPart,
       [&] { return std::vector<Zyl_Channel*>{Matrix(Rows(0, 0, 0, 0, 0, 2, 0, 0, 0, 0, 5, 0, 1, 1, 1, 1))}; },
       Rows(0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1)},
      // zoom 1: s = 5, width 1 / 1.611, height 1 / 2.154333; _11 = 2 / width ...
      {"ortho no child", Op::opOrthoZoom, none,
       Rows(3.222f, 0, 0, 0, 0, 4.308666f, 0, 0, 0, 0, 1.0f / 9800.0f, 0, 0, 0, -200.0f / 9800.0f, 1)},
      {"ortho zoom 2", Op::opOrthoZoom, [&] { return std::vector<Zyl_Channel*>{Float(2)}; },
       Rows(1.611f, 0, 0, 0, 0, 2.154333f, 0, 0, 0, 0, 1.0f / 9800.0f, 0, 0, 0, -200.0f / 9800.0f, 1)},
      {"look at one vector", Op::opLookAt, [&] { return std::vector<Zyl_Channel*>{Vector(0, 0, 0)}; }, Identity()},
      // Looking along +x from the origin: view axes x = (0,0,-1), y = (0,1,0), z = (1,0,0) as columns.
      {"look at", Op::opLookAt, [&] { return std::vector<Zyl_Channel*>{Vector(0, 0, 0), Vector(1, 0, 0)}; },
       Rows(0, 0, 1, 0, 0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 0, 1)},
      {"reflect default plane y = 0", Op::opReflect, none, Scaling(1, -1, 1)},
      {"reflect plane z = 5", Op::opReflect, [&] { return std::vector<Zyl_Channel*>{Matrix(Translation(0, 0, 5))}; },
       Rows(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, -1, 0, 0, 0, 10, 1)},
      // Light at the origin (w = 1) on the plane y = 0: P.L = 0, so only -p_r l_c is left.
      {"shadow defaults", Op::opShadow, none, Rows(0, 0, 0, 0, 0, 0, 0, -1, 0, 0, 0, 0, 0, 0, 0, 0)},
      {"shadow light above", Op::opShadow, [&] { return std::vector<Zyl_Channel*>{Vector(0, 10, 0)}; },
       Rows(10, 0, 0, 0, 0, 0, 0, -1, 0, 0, 10, 0, 0, 0, 0, 10)},
      {"transpose", Op::opTranspose, [&] { return std::vector<Zyl_Channel*>{Matrix(a)}; },
       Rows(1, 0, 0, 1, 0, 1, 0, 2, 0, 0, 1, 3, 0, 0, 0, 1)},
      {"transpose none", Op::opTranspose, none, Identity()},
      {"scaling", Op::opScaling, [&] { return std::vector<Zyl_Channel*>{Vector(2, 3, 4)}; }, Scaling(2, 3, 4)},
      {"scaling none", Op::opScaling, none, Identity()},
      // Yaw about y: (1,0,0) goes to (0,0,-1).
      {"yaw pitch roll", Op::opYawPitchRoll, [&] { return std::vector<Zyl_Channel*>{Vector(halfPi, 0, 0)}; },
       Rows(0, 0, -1, 0, 0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 0, 1)},
      {"axis rotation about z", Op::opAxisRotation,
       [&] { return std::vector<Zyl_Channel*>{Vector(0, 0, 1), Float(halfPi)}; },
       Rows(0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1)},
      {"axis rotation without angle", Op::opAxisRotation,
       [&] { return std::vector<Zyl_Channel*>{Vector(0, 0, 1)}; }, Identity()},
      {"translation", Op::opTranslation, [&] { return std::vector<Zyl_Channel*>{Vector(1, 2, 3)}; }, a},
      {"translation first not a vector", Op::opTranslation,
       [&] { return std::vector<Zyl_Channel*>{Matrix(b), Vector(1, 2, 3)}; }, Identity()},
      {"scale extraction", Op::opScaleExtraction, [&] { return std::vector<Zyl_Channel*>{Matrix(turned)}; },
       Scaling(3, 2, 4)},
      {"translation to third row", Op::opTranslationToThirdRow,
       [&] { return std::vector<Zyl_Channel*>{Matrix(counting)}; },
       Rows(1, 2, 3, 4, 5, 6, 7, 8, -13, 14, 11, 12, 0, 0, 0, 1)},
      {"basis from vectors", Op::opBasisFromVectors,
       [&] {
         // The first vector becomes the position row and the next three become the x, y and z
         // rows. With only three vectors, the case below gives the identity.
         return std::vector<Zyl_Channel*>{Vector(1, 2, 3), Vector(4, 5, 6), Vector(7, 8, 9), Vector(10, 11, 12)};
       },
       Rows(4, 5, 6, 0, 7, 8, 9, 0, 10, 11, 12, 0, 1, 2, 3, 1)},
      {"basis from three vectors", Op::opBasisFromVectors,
       [&] { return std::vector<Zyl_Channel*>{Vector(1, 2, 3), Vector(4, 5, 6), Vector(7, 8, 9)}; }, Identity()},
      {"indexed 1.7", Op::opIndexedMatrix, [&] { return std::vector<Zyl_Channel*>{Float(1.7f), Source({a, b})}; }, b},
      {"indexed -0.5", Op::opIndexedMatrix, [&] { return std::vector<Zyl_Channel*>{Float(-0.5f), Source({a, b})}; }, a},
      {"indexed past the end", Op::opIndexedMatrix,
       [&] { return std::vector<Zyl_Channel*>{Float(5), Source({a, b})}; }, Identity()},
      {"indexed huge", Op::opIndexedMatrix,
       [&] { return std::vector<Zyl_Channel*>{Float(1e20f), Source({a, b})}; }, Identity()},
      {"indexed without source", Op::opIndexedMatrix, [&] { return std::vector<Zyl_Channel*>{Float(0)}; }, Identity()},
      {"direction down", Op::opDirection, [&] { return std::vector<Zyl_Channel*>{Vector(1, 2, 3), Vector(0, -1, 0)}; },
       Rows(0, 0, 1, 0, 1, 0, 0, 0, 0, 1, 0, 0, 1, 2, 3, 1)},
      // D = +z: X = normalise(-D.z, 0, D.x) = (-1,0,0), Y = D x X = (0,-1,0).
      {"direction ahead", Op::opDirection, [&] { return std::vector<Zyl_Channel*>{Vector(1, 2, 3), Vector(0, 0, 2)}; },
       Rows(-1, 0, 0, 0, 0, -1, 0, 0, 0, 0, 1, 0, 1, 2, 3, 1)},
      {"direction zero", Op::opDirection, [&] { return std::vector<Zyl_Channel*>{Vector(1, 2, 3), Vector(0, 0, 0)}; },
       a},
      {"direction without direction", Op::opDirection, [&] { return std::vector<Zyl_Channel*>{Vector(1, 2, 3)}; },
       Identity()},
      {"smooth follow without factor", Op::opSmoothFollow, [&] { return std::vector<Zyl_Channel*>{Matrix(a)}; },
       Identity()},
      {"gated follow without factor", Op::opGatedSmoothFollow, [&] { return std::vector<Zyl_Channel*>{Matrix(a)}; },
       Identity()},
      {"interpolate without B", Op::opInterpolate, [&] { return std::vector<Zyl_Channel*>{Matrix(a), Float(0.5f)}; },
       a},
      {"interpolate without factor", Op::opInterpolate,
       [&] { return std::vector<Zyl_Channel*>{Matrix(a), Matrix(b)}; }, Identity()},
      {"object world none", Op::opObjectWorld, none, Identity()},
  };
  // Operators start without operands, so list order is operand order.
  for (const Case& c : cases) {
    Hux_MatrixOperator* op = Operator(c.type);
    ASSERT_NE(op, nullptr);
    for (Zyl_Channel* operand : c.operands()) {
      // A null operand here means a channel could not be made, reported before it could surface as
      // a wrong matrix.
      ASSERT_NE(operand, nullptr) << c.name;
      ASSERT_GE(op->SetChild(operand, -1, Op::operandsLink), 0) << c.name;
    }
    // The 1e-4 tolerance covers rounded constants such as 4.308666 in the ortho rows.
    EXPECT_TRUE(MatrixNear(Evaluate(*op), c.expected, 1e-4f)) << c.name;
  }
}

// The result is the world matrix of the object-data operand. The scale matrix linked before it is
// passed over, so the result is the (4,5,6) translation and not a scale of 2.
TEST_F(MatrixOperatorTest, ObjectWorldIsTheObjectDatasWorldMatrix) {
  auto* object = Make<Hux_DX8_ObjectDataChannel>(objectDataGuid);
  ASSERT_NE(object, nullptr);
  object->SetWorldMatrix(Translation(4, 5, 6));
  Hux_MatrixOperator* op = Operator(Op::opObjectWorld, {Matrix(Scaling(2, 2, 2)), object});
  ASSERT_NE(op, nullptr);
  EXPECT_TRUE(MatrixNear(Evaluate(*op), Translation(4, 5, 6)));
}

// View, projection and world are read from whatever was last set on the Direct3D device. The
// viewport scaling is checked against the identity first, so an operator returning the identity
// could not pass by coincidence.
TEST_F(MatrixOperatorTest, DeviceTransformsComeFromTheDevice) {
  IDirect3DDevice8* d3d = device->GetDirect3dDevice();
  const D3DXMATRIX view = Translation(1, 2, 3), projection = Scaling(2, 3, 4), world = Translation(-5, 0, 1);
  d3d->SetTransform(D3DTS_VIEW, &view);
  d3d->SetTransform(D3DTS_PROJECTION, &projection);
  d3d->SetTransform(D3DTS_WORLD, &world);
  // Each Operator call makes a new operator with no operands.
  EXPECT_TRUE(MatrixNear(Evaluate(*Operator(Op::opDeviceView)), view));
  EXPECT_TRUE(MatrixNear(Evaluate(*Operator(Op::opDeviceProjection)), projection));
  EXPECT_TRUE(MatrixNear(Evaluate(*Operator(Op::opDeviceWorld)), world));
  D3DXMATRIX scaling;
  device->GetViewPortScalingMatrix(scaling);
  EXPECT_FALSE(MatrixNear(scaling, Identity()));
  EXPECT_TRUE(MatrixNear(Evaluate(*Operator(Op::opViewportScaling)), scaling));
}

// Every type from 0 to 27 gets zero vectors, zero matrices, a zero float and a source of one zero
// matrix. Each must give finite entries on every pass.
TEST_F(MatrixOperatorTest, ZeroOperandsNeverGiveNaN) {
  D3DXMATRIX zero;
  for (int k = 0; k < 16; ++k) zero.m[k / 4][k % 4] = 0.0f;
  // 28 appears among the cases above as a type that yields the identity.
  for (int type = 0; type < 28; ++type) {
    Hux_MatrixOperator* op = Operator(type, {Vector(0, 0, 0), Vector(0, 0, 0), Vector(0, 0, 0), Vector(0, 0, 0),
                                             Matrix(zero), Matrix(zero), Float(0), Source({zero})});
    ASSERT_NE(op, nullptr);
    // Three passes let the following operations run beyond their first evaluation.
    for (int frame = 0; frame < 3; ++frame) EXPECT_TRUE(AllFinite(Evaluate(*op))) << "type " << type;
  }
}

// GetMatrix computes once per pass, so an operand changed mid-pass is not seen until the next
// pass. There, CallChannel alone recomputes and writes the stored value matrix, which is read
// through the qualified base call that bypasses the operator's own GetMatrix.
TEST_F(MatrixOperatorTest, ComputesOncePerPassAndCopiesToTheValueMatrix) {
  Hux_MatrixChannel* operand = Matrix(Translation(1, 0, 0));
  Hux_MatrixOperator* op = Operator(Op::opTranslationPart, {operand});
  ASSERT_NE(op, nullptr);
  EXPECT_TRUE(MatrixNear(Evaluate(*op), Translation(1, 0, 0)));
  operand->SetMatrix(Translation(2, 0, 0));
  EXPECT_TRUE(MatrixNear(op->GetMatrix(), Translation(1, 0, 0)));
  NextFrame();
  op->CallChannel();
  EXPECT_TRUE(MatrixNear(op->Hux_MatrixChannel::GetMatrix(), Translation(2, 0, 0)));
  // SetMatrix replaces the cached output until the next pass.
  op->SetMatrix(Translation(9, 9, 9));
  EXPECT_TRUE(MatrixNear(op->GetMatrix(), Translation(9, 9, 9)));
}

// The saved record is the plain channel record followed by one 12-byte block holding the
// operation. Loading it into a multiply operator restores axis rotation.
TEST_F(MatrixOperatorTest, RecordHoldsTheOperationAfterThePlainRecord) {
  Hux_MatrixOperator* op = Operator(Op::opAxisRotation);
  ASSERT_NE(op, nullptr);
  const std::string bytes = SaveBytes(*op);
  const std::string plain = PlainRecord(*op);
  // Exactly 12 extra bytes means the block is the only addition.
  ASSERT_EQ(bytes.size(), plain.size() + 12);
  EXPECT_EQ(bytes.substr(0, plain.size()), plain);
  EXPECT_EQ(bytes.substr(plain.size()), std::string("MAOT\x04\0\0\0\x11\0\0\0", 12));
  Hux_MatrixOperator* loaded = Operator(Op::opMultiply);
  ASSERT_TRUE(LoadBytes(*loaded, bytes));
  EXPECT_EQ(loaded->GetOperationType(), Op::opAxisRotation);
}

// A record without the block loads and keeps the current operation. A block of the operator's tag
// with a stated size of 2, 8 or 0 fails the load, leaves the operation unchanged and produces a
// message naming the tag. Half of a full record also fails.
TEST_F(MatrixOperatorTest, DamagedRecords) {
  Hux_MatrixOperator* source = Operator(Op::opMultiply);
  ASSERT_NE(source, nullptr);
  // Without the block the operation stays.
  Hux_MatrixOperator* missing = Operator(Op::opInverse);
  EXPECT_TRUE(LoadBytes(*missing, PlainRecord(*source)));
  EXPECT_EQ(missing->GetOperationType(), Op::opInverse);
  struct Case {
    const char* name;
    unsigned long size;
  };
  // Each size gets its own fresh operator so one failed load cannot affect the next.
  for (const Case c : {Case{"short", 2}, Case{"long", 8}, Case{"empty", 0}}) {
    Hux_MatrixOperator* target = Operator(Op::opInverse);
    EXPECT_FALSE(LoadRecord(*target, RecordWithBlock(*target, "MAOT", c.size))) << c.name;
    EXPECT_EQ(target->GetOperationType(), Op::opInverse) << c.name;
  }
  EXPECT_TRUE(Reported("MAOT"));
  const std::string whole = SaveBytes(*source);
  Hux_MatrixOperator* cut = Operator(Op::opInverse);
  EXPECT_FALSE(LoadBytes(*cut, whole.substr(0, whole.size() / 2)));
}

}  // namespace

// The collision response channel: links, the evaluation flow (adopt, sweep, teleport),
// friction, speed and vertical penalty, and the triangles it gathers.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

#include "collision_scene.h"
#include "hux_dx8_collision_response.h"
#include "hux_float_channel.h"

namespace {

// The query box of the last gathering, for the tests.
class ResponseProbe : public Hux_DX8_CollisionResponce {
 public:
  D3DXVECTOR3 QueryMin() const { return queryMin; }
  D3DXVECTOR3 QueryMax() const { return queryMax; }
  void Prepare(const D3DXVECTOR3& at, const D3DXVECTOR3& move, const D3DXVECTOR3& size) {
    movementPosition = at;
    movement = move;
    radius = size;
  }
};

class ResponseTest : public CollisionScene {
 protected:
  Hux_DX8_CollisionResponce* MakeResponse() {
    auto* response = Make<Hux_DX8_CollisionResponce>(collisionResponseGuid);
    if (response == nullptr) return nullptr;
    for (int i = 0; i < responseLinkObjects; ++i) {
      if (response->GetChild(i) == nullptr) return nullptr;
    }
    return response;
  }
  static Hux_VectorChannel* VectorChild(Zyl_Channel* c, int i) { return AsVector(c->GetChild(i)); }
  static Hux_VectorChannel* AsVector(Zyl_Channel* c) { return dynamic_cast<Hux_VectorChannel*>(c); }
  static Hux_FloatChannel* FloatChild(Zyl_Channel* c, int i) { return dynamic_cast<Hux_FloatChannel*>(c->GetChild(i)); }

  // One evaluation in a new frame.
  D3DXVECTOR3 Step(Hux_DX8_CollisionResponce* response) {
    NextFrame();
    return response->GetVector();
  }
};

TEST_F(ResponseTest, TypeAndLinks) {
  Hux_DX8_CollisionResponce* response = MakeResponse();
  ASSERT_NE(response, nullptr);
  const ChannelType type = response->GetChannelType();
  EXPECT_STREQ(type.name, "DX8 CollisionResponse");
  EXPECT_TRUE(IsEqualGuid(type.guid, collisionResponseGuid));
  EXPECT_TRUE(IsEqualGuid(type.baseGuid, vectorValueGuid));
  EXPECT_STREQ(response->GetChannelName(), "DX8 CollisionResponse");
  // Auto-created value children; the radius starts at (1, 1, 1).
  EXPECT_TRUE(VectorNear(VectorChild(response, responseLinkRadius)->GetVector(), {1, 1, 1}));
  EXPECT_NE(FloatChild(response, responseLinkFriction), nullptr);
  EXPECT_NE(FloatChild(response, responseLinkSpeed), nullptr);
  EXPECT_EQ(response->GetChildLinkPositionCount(responseLinkObjects), 0);
}

TEST_F(ResponseTest, FirstEvaluationAdoptsThenSweepsAndTeleports) {
  Hux_DX8_CollisionResponce* response = MakeResponse();
  ASSERT_NE(response, nullptr);
  Hux_VectorChannel* place = VectorChild(response, responseLinkPosition);
  VectorChild(response, responseLinkMovement)->SetVector({0.5f, 0, 0});
  place->SetVector({1, 2, 3});
  FloatChild(response, responseLinkSpeed)->SetFloat(-7);
  EXPECT_EQ(Step(response), D3DXVECTOR3(1, 2, 3));
  EXPECT_EQ(FloatChild(response, responseLinkSpeed)->GetFloat(), -7);  // no sweep yet
  EXPECT_EQ(Step(response), D3DXVECTOR3(1.5f, 2, 3));
  EXPECT_EQ(place->GetVector(), D3DXVECTOR3(1.5f, 2, 3));
  EXPECT_EQ(response->GetVector(), D3DXVECTOR3(1.5f, 2, 3));  // same frame: no new move
  EXPECT_FLOAT_EQ(FloatChild(response, responseLinkSpeed)->GetFloat(), 0.5f);
  EXPECT_EQ(FloatChild(response, responseLinkPenalty)->GetFloat(), 0);
  // Moved from outside: taken over without a sweep, then moving on from there.
  place->SetVector({10, 0, 0});
  EXPECT_EQ(Step(response), D3DXVECTOR3(10, 0, 0));
  EXPECT_EQ(Step(response), D3DXVECTOR3(10.5f, 0, 0));
  response->CallChannel();  // same frame: nothing moves
  EXPECT_EQ(place->GetVector(), D3DXVECTOR3(10.5f, 0, 0));
}

TEST_F(ResponseTest, FrictionCarriesTheResidualMotion) {
  struct Case {
    float friction;
    float expected[4];  // x after each evaluation, starting at 0 with a displacement of 1
  };
  for (const Case& c : {Case{1.7f, {0, 1, 3, 6}}, Case{1, {0, 1, 3, 6}}, Case{0.5f, {0, 1, 2.5f, 4.25f}},
                        Case{-0.2f, {0, 1, 2, 3}}, Case{std::numeric_limits<float>::quiet_NaN(), {0, 1, 2, 3}}}) {
    Hux_DX8_CollisionResponce* response = MakeResponse();
    ASSERT_NE(response, nullptr);
    VectorChild(response, responseLinkMovement)->SetVector({1, 0, 0});
    FloatChild(response, responseLinkFriction)->SetFloat(c.friction);
    for (float x : c.expected) EXPECT_FLOAT_EQ(Step(response).x, x) << c.friction;
  }
}

TEST_F(ResponseTest, SpeedAndVerticalPenaltyAfterACollision) {
  Hux_DX8_CollisionResponce* response = MakeResponse();
  ASSERT_NE(response, nullptr);
  ASSERT_GE(response->SetChild(Object({Mesh(Floor(-20, -20, 20, 20, 0))}), -1, responseLinkObjects), 0);
  VectorChild(response, responseLinkPosition)->SetVector({0.5f, 2, -1});
  Hux_VectorChannel* move = VectorChild(response, responseLinkMovement);
  move->SetVector({0, -3, 0});
  Step(response);
  // Straight down: stops on the floor; nothing is left to slide.
  EXPECT_TRUE(VectorNear(Step(response), {0.5f, 1, -1}, 1e-4f));
  EXPECT_NEAR(FloatChild(response, responseLinkPenalty)->GetFloat(), 3, 1e-4f);
  EXPECT_NEAR(FloatChild(response, responseLinkSpeed)->GetFloat(), 0, 1e-4f);
  EXPECT_FALSE(response->GetPolygonList().empty());
  // Down and sideways: the slide remains.
  move->SetVector({1, -3, 0});
  EXPECT_TRUE(VectorNear(Step(response), {1.5f, 1, -1}, 1e-4f));
  EXPECT_NEAR(FloatChild(response, responseLinkPenalty)->GetFloat(), 3, 1e-4f);
  EXPECT_NEAR(FloatChild(response, responseLinkSpeed)->GetFloat(), 1, 1e-4f);
}

TEST_F(ResponseTest, GatheredTriangles) {
  // Near: a floor; far: a second floor beyond the query box; a line list; a placed object.
  const D3DXMATRIX moved = ScaleMove(1, 1, 1, 100, 0, 0);
  Hux_DX8_CollisionResponce* response = MakeResponse();
  ASSERT_NE(response, nullptr);
  for (Hux_DX8_ObjectChannel* object : {Object({Mesh(Floor(-5, -5, 5, 5, 0)), Mesh(Floor(50, 50, 60, 60, 0))}),
                                        Object({Mesh(Floor(-5, -5, 5, 5, -1), 2)}),
                                        Object({Mesh(Floor(-105, -5, -95, 5, -2))}, &moved)}) {
    ASSERT_GE(response->SetChild(object, -1, responseLinkObjects), 0);
  }
  // The query box reaches 2 x 1 + 1 around the position: y from -2.2 to 3.8.
  VectorChild(response, responseLinkPosition)->SetVector({0.5f, 0.8f, -1});
  VectorChild(response, responseLinkMovement)->SetVector({0, 1, 0});
  Step(response);
  Step(response);
  // The near floor and the placed one (in world space), nothing else.
  const std::vector<CollisionPolygon>& polygons = response->GetPolygonList();
  ASSERT_EQ(polygons.size(), 4u);
  EXPECT_EQ(polygons[0].vertices[0], D3DXVECTOR3(-5, 0, -5));
  EXPECT_EQ(polygons[2].vertices[0], D3DXVECTOR3(-5, -2, -5));
  EXPECT_EQ(polygons[2].plane.UnitVector(), D3DXVECTOR3(0, 1, 0));
}

TEST_F(ResponseTest, QueryBoxInTheObjectsSpace) {
  auto probe = std::make_unique<ResponseProbe>();
  const D3DXVECTOR3 at(1, 2, 3), move(0, 0, 2), size(1, 2, 3);
  probe->Prepare(at, move, size);
  probe->CalculateSphereBounds();  // identity object matrix: the box as it is
  EXPECT_EQ(probe->QueryMin(), D3DXVECTOR3(1 - 4 - 1, 2 - 4 - 2, 3 - 4 - 3));
  EXPECT_EQ(probe->QueryMax(), D3DXVECTOR3(1 + 4 + 1, 2 + 4 + 2, 3 + 4 + 3));
  const D3DXMATRIX moved = ScaleMove(2, 2, 2, 10, 0, 0);
  ASSERT_GE(probe->SetChild(Object({Mesh(Floor(-5, -5, 5, 5, 0))}, &moved), -1, responseLinkObjects), 0);
  NextFrame();
  probe->CalculateCollisionList();
  EXPECT_TRUE(VectorNear(probe->QueryMin(), D3DXVECTOR3((-4 - 10) / 2.0f, -4 / 2.0f, -4 / 2.0f)));
  EXPECT_TRUE(VectorNear(probe->QueryMax(), D3DXVECTOR3((6 - 10) / 2.0f, 8 / 2.0f, 10 / 2.0f)));
  D3DXVECTOR3 v(-1, 2, -3);
  probe->AbsVec(v);
  EXPECT_EQ(v, D3DXVECTOR3(1, 2, 3));
}

TEST_F(ResponseTest, SlidesEndWithinTheGatheredTriangles) {
  Hux_DX8_CollisionResponce* response = MakeResponse();
  ASSERT_NE(response, nullptr);
  // A floor, a 30-degree ramp up along +x from x = 3.85 - sqrt(3), and a wall at x = 3.3
  // facing -x, outside the query box (x up to 2 x |(1, -0.1, 0)| + 1 = 3.009975).
  const float x0 = 3.85f - std::sqrt(3.0f);
  for (Hux_DX8_ObjectChannel* object :
       {Object({Mesh(Floor(-20, -20, 20, 20, 0))}), Object({Mesh({{{x0, 0, -10}, {x0, 0, 10}, {3.85f, 1, 0}}})}),
        Object({Mesh({{{3.3f, -10, -10}, {3.3f, -10, 10}, {3.3f, 10, 0}}})})}) {
    ASSERT_GE(response->SetChild(object, -1, responseLinkObjects), 0);
  }
  VectorChild(response, responseLinkPosition)->SetVector({0, 1.09f, 0});
  VectorChild(response, responseLinkMovement)->SetVector({1, -0.1f, 0});
  Step(response);
  // Floor, slide, ramp, slide up the ramp by (0.75, 0.433013, 0): that would end at x = 2.6,
  // 0.3 into the wall that was never gathered. The sweep stops where the query box's
  // triangles end: x = 2 sqrt(1.01) = 2.009975, after 0.213300 of the last slide.
  EXPECT_TRUE(VectorNear(Step(response), {2.009975f, 1 + 0.213300f * 0.433013f, 0}, 1e-4f));
  EXPECT_EQ(response->GetPolygonList().size(), 3u);  // the floor's two and the ramp
}

TEST_F(ResponseTest, UnusableValuesNeverReachThePosition) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  Hux_DX8_CollisionResponce* response = MakeResponse();
  ASSERT_NE(response, nullptr);
  ASSERT_GE(response->SetChild(Object({Mesh(Floor(-20, -20, 20, 20, 0))}), -1, responseLinkObjects), 0);
  Hux_VectorChannel* place = VectorChild(response, responseLinkPosition);
  Hux_VectorChannel* move = VectorChild(response, responseLinkMovement);
  Hux_VectorChannel* size = VectorChild(response, responseLinkRadius);
  place->SetVector({0.5f, 3, -1});
  move->SetVector({1, 0, 0});
  Step(response);
  size->SetVector({0, 1, 1});  // no ellipsoid: the position stays, nothing carries over
  FloatChild(response, responseLinkFriction)->SetFloat(1);
  EXPECT_EQ(Step(response), D3DXVECTOR3(0.5f, 3, -1));
  EXPECT_EQ(FloatChild(response, responseLinkSpeed)->GetFloat(), 0);
  size->SetVector({1, 1, 1});
  move->SetVector({nan, 0, 0});  // ignored: the last displacement stays
  EXPECT_EQ(Step(response), D3DXVECTOR3(1.5f, 3, -1));
  place->SetVector({nan, nan, 0});  // ignored: no teleport to nowhere
  const D3DXVECTOR3 after = Step(response);
  EXPECT_TRUE(std::isfinite(after.x) && std::isfinite(after.y) && std::isfinite(after.z));
}

}  // namespace

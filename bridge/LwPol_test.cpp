#include "bridge/LwPol.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>

#include "bridge/LWChunkString.h"
#include "bridge/MeshEditOpLwPol.h"
#include "geometry/surfaces/TypeAccessLWPol.h"
#include "modeler/Host.h"
#include "modeler/PolygonTypes.h"

namespace {

constexpr std::uint32_t kTag = kTagNKNT;
constexpr std::uint32_t kBase = kChainNKNT;

std::uint32_t Piece(int i) { return LwPol::ChainPiece(kBase, i); }

class LwPolTest : public ::testing::Test {
 protected:
  void SetUp() override {
    static const double ring[3][3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    modeler::Polygon p;
    p.type = kPolyCUR2;
    p.surface = "Default";
    for (const auto& pos : ring) p.points.push_back(host.scene.AddPoint(0, 1, pos).id);
    host.scene.SurfaceNamed(0, "Default");
    id = host.scene.AddPolygon(0, 1, p).id;
  }

  st_GCorePolygon* Handle() const {
    return reinterpret_cast<st_GCorePolygon*>(static_cast<std::uintptr_t>(id));
  }
  modeler::PolygonTags& Tags() { return host.scene.FindPolygon(id)->tags; }

  // Writes text inside a mesh edit of its own, as a writer does.
  void Write(const std::string& text) {
    st_MeshEditOp* op = host.BeginEdit(OPSEL_USER, modeler::EditKind::kCommand);
    ASSERT_NE(op, nullptr);
    LwPol::WritePolTag(op, Handle(), kTag, kBase, text.c_str());
    op->done(op->state, EDERR_NONE, 0);
  }

  // What a reader over the polygon-type access gets, or "(none)".
  std::string Read() {
    TypeAccessLWPol reader(modeler::PolygonTypes::Access());
    LWChunkString text;
    if (!LwPol::ReadPolTag(text, reader, Handle(), 0, 0, kTag, kBase)) return "(none)";
    return text.Text();
  }

  modeler::Host host;
  modeler::Id id = 0;
};

TEST_F(LwPolTest, ChainIdentifiersKeepTheBasesLettersAndTheIndex) {
  EXPECT_EQ(LwPol::ChainPiece(kChainNURB, 0), SDK_ID4('Q', 'N', 0, 0));
  EXPECT_EQ(LwPol::ChainPiece(SDK_ID4('Q', 'W', 9, 9), 258), SDK_ID4('Q', 'W', 1, 2));
}

TEST_F(LwPolTest, TextsUpTo255AreOneTagLongerOnesAChain) {
  const std::string short255(255, 'a');
  std::string long256(255, 'b');
  long256 += 'c';

  Write(long256);
  EXPECT_EQ(Tags().count(kTag), 0u);
  ASSERT_EQ(Tags().count(Piece(0)), 1u);
  EXPECT_EQ(Tags()[Piece(0)], std::string(255, 'b'));
  EXPECT_EQ(Tags()[Piece(1)], "c");
  EXPECT_EQ(Tags().count(Piece(2)), 0u);
  EXPECT_EQ(Read(), long256);

  // The plain write removes the chain.
  Write(short255);
  EXPECT_EQ(Tags()[kTag], short255);
  EXPECT_EQ(Tags().count(Piece(0)), 0u);
  EXPECT_EQ(Tags().count(Piece(1)), 0u);
  EXPECT_EQ(Read(), short255);

  // An empty text is a plain tag too.
  Write("");
  ASSERT_EQ(Tags().count(kTag), 1u);
  EXPECT_EQ(Tags()[kTag], "");
}

// A polygon made from a template carries the template's chain; a shorter
// chain written over it must not leave the old higher pieces, which a
// reader would append.
TEST_F(LwPolTest, ChainedWriteRemovesTheStalePiecesOfALongerChain) {
  const std::string longer(3 * 255 + 10, 'x');
  const std::string shorter(300, 'y');
  Write(longer);
  ASSERT_EQ(Tags().count(Piece(3)), 1u);
  Tags()[kTag] = "plain";  // and a plain tag the chain must replace
  Write(shorter);
  EXPECT_EQ(Tags().count(kTag), 0u);
  EXPECT_EQ(Tags().count(Piece(2)), 0u);
  EXPECT_EQ(Tags().count(Piece(3)), 0u);
  EXPECT_EQ(Read(), shorter);
}

TEST_F(LwPolTest, ThePlainTagWinsAndAChainReadStopsAtAGap) {
  Tags()[Piece(0)] = "one";
  Tags()[Piece(1)] = "two";
  Tags()[Piece(3)] = "four";
  EXPECT_EQ(Read(), "onetwo");
  Tags()[kTag] = "plain";
  EXPECT_EQ(Read(), "plain");
  Tags().erase(kTag);
  Tags().erase(Piece(0));
  EXPECT_EQ(Read(), "(none)");  // no piece 0: no chain
}

TEST_F(LwPolTest, ClearingAChainStopsAtItsFirstMissingPiece) {
  Tags()[Piece(0)] = "a";
  Tags()[Piece(1)] = "b";
  Tags()[Piece(5)] = "f";
  st_MeshEditOp* op = host.BeginEdit(OPSEL_USER, modeler::EditKind::kCommand);
  LwPol::ClearPolTagChain(op, Handle(), kBase);
  op->done(op->state, EDERR_NONE, 0);
  EXPECT_EQ(Tags().count(Piece(0)), 0u);
  EXPECT_EQ(Tags().count(Piece(1)), 0u);
  EXPECT_EQ(Tags().count(Piece(5)), 1u);
}

TEST_F(LwPolTest, ReadsThroughTheMeshEditOperationAppendAndGrowAhead) {
  Tags()[kTag] = "DEF";
  Tags()[SDK_ID4('Q', 'N', 0, 0)] = "chained";
  st_MeshEditOp* op = host.BeginEdit(OPSEL_USER, modeler::EditKind::kCommand);
  MeshEditOpLwPol reader(op);
  LWChunkString text;
  text.SetString("abc");
  // The first of 100 polygons read into one text: room for the rest grows
  // ahead of the appends.
  ASSERT_TRUE(LwPol::ReadPolTag(text, reader, Handle(), 0, 100, kTag, kBase));
  EXPECT_STREQ(text.Text(), "abcDEF");
  EXPECT_GT(text.str.capacity, 100);
  ASSERT_TRUE(LwPol::ReadPolTag(text, reader, Handle(), 1, 100, kTagNURB, kChainNURB));
  EXPECT_STREQ(text.Text(), "abcDEFchained");
  EXPECT_FALSE(LwPol::ReadPolTag(text, reader, Handle(), 2, 100, kTagNWGT, kChainNWGT));
  EXPECT_STREQ(text.Text(), "abcDEFchained");
  op->done(op->state, EDERR_NONE, 0);
  MeshEditOpLwPol none(nullptr);
  EXPECT_EQ(none.GetPolTag(Handle(), kTag), nullptr);
}

TEST(LWChunkString, ResetEmptiesTheTextAndPositionAndKeepsTheBuffer) {
  LWChunkString t;
  t.SetString("hello");
  t.pos = 3;
  const int capacity = t.str.capacity;
  DynamicString<char>& base = t;
  base.Reset();
  EXPECT_EQ(t.Count(), 0);
  EXPECT_EQ(t.pos, 0);
  EXPECT_EQ(t.str.capacity, capacity);
}

}  // namespace

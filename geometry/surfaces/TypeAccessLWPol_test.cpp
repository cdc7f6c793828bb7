/*
 * Checks the tag reader against the modeler's real access record and against hand-made ones. The
 * fixture adds tagged triangles to a host scene and hands back their handles. The hand-made
 * records show which arguments reach the query and what happens when the record or its query is
 * absent.
 */
#include "geometry/surfaces/TypeAccessLWPol.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "modeler/Host.h"
#include "modeler/PolygonTypes.h"
#include "sdk/PolygonType.h"

namespace {

constexpr unsigned int kData = SDK_ID4('Q', 'N', 0, 1);
constexpr unsigned int kNote = SDK_ID4('N', 'O', 'T', 'E');

class TypeAccessLWPolTest : public ::testing::Test {
 protected:
  st_GCorePolygon* AddTriangle(const std::map<unsigned int, std::string>& tags) {
    static const double ring[3][3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    modeler::Polygon p;
    p.type = POLY_FACE;
    p.surface = "Default";
    for (const auto& pos : ring) p.points.push_back(host.scene.AddPoint(0, 1, pos).id);
    for (const auto& [tag, text] : tags) p.tags[tag] = text;
    host.scene.SurfaceNamed(0, "Default");
    const modeler::Id id = host.scene.AddPolygon(0, 1, p).id;
    // The handle is the polygon's numeric id cast to a pointer, not the address of an object.
    return reinterpret_cast<st_GCorePolygon*>(static_cast<std::uintptr_t>(id));
  }

  modeler::Host host;
};

TEST_F(TypeAccessLWPolTest, ReturnsTheHostsTextUnchangedAndNullForAMissingTag) {
  // Control characters, quotes and a backslash would expose any escaping or trimming on the way.
  const std::string data = "chain\x7f piece \"quoted\" \\ \t\n";
  st_GCorePolygon* tagged = AddTriangle({{kData, data}, {kNote, ""}});
  st_GCorePolygon* bare = AddTriangle({});
  TypeAccessLWPol reader(modeler::PolygonTypes::Access());
  // Calling through the base reference tests the virtual override.
  LwPolRead& read = reader;

  const char* text = read.GetPolTag(tagged, kData);
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(std::string(text), data);
  const char* empty = read.GetPolTag(tagged, kNote);
  ASSERT_NE(empty, nullptr);  // an empty tag is still a tag
  EXPECT_STREQ(empty, "");
  EXPECT_EQ(read.GetPolTag(tagged, SDK_ID4('N', 'O', 'N', 'E')), nullptr);
  EXPECT_EQ(read.GetPolTag(bare, kData), nullptr);
  EXPECT_EQ(read.GetPolTag(nullptr, kData), nullptr);
}

TEST_F(TypeAccessLWPolTest, PassesTheRecordPolygonAndTagToTheQuery) {
  struct Seen {
    void* data = nullptr;
    st_GCorePolygon* polygon = nullptr;
    unsigned int tag = 0;
  };
  // Static, because a lambda must capture nothing to convert to the plain function pointer in the
  // record, and statics can be used without capture.
  static Seen seen;
  static int marker;
  st_LWPolygonTypeAccess record{};
  record.data = &marker;
  record.polyTag = [](void* data, st_GCorePolygon* polygon, unsigned int tag) -> const char* {
    seen = {data, polygon, tag};
    return "answer";
  };
  // An arbitrary value that is only compared, never dereferenced.
  auto* polygon = reinterpret_cast<st_GCorePolygon*>(std::uintptr_t{42});
  TypeAccessLWPol reader(&record);
  EXPECT_STREQ(reader.GetPolTag(polygon, kData), "answer");
  EXPECT_EQ(seen.data, &marker);
  EXPECT_EQ(seen.polygon, polygon);
  EXPECT_EQ(seen.tag, kData);
}

TEST_F(TypeAccessLWPolTest, WithoutARecordOrQueryAnswersNull) {
  st_GCorePolygon* tagged = AddTriangle({{kData, "x"}});
  TypeAccessLWPol none(nullptr);
  EXPECT_EQ(none.GetPolTag(tagged, kData), nullptr);
  // Value initialization leaves polyTag null.
  st_LWPolygonTypeAccess noQuery{};
  TypeAccessLWPol blank(&noQuery);
  EXPECT_EQ(blank.GetPolTag(tagged, kData), nullptr);
}

}  // namespace

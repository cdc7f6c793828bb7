/*
 * Checks the scene text format from both ends: scenes built in memory are saved, loaded and
 * compared, and hand-written text is spoiled to see that the reader refuses it with the right
 * message. A shared sample scene feeds the round-trip, removal, comparison and writer tests, while
 * the reader and number tests mostly start from literal text. Equality is judged in two ways, by
 * SameScene on the records and by comparing saved text. Changing the sample's layers, polygons or
 * point order means updating the indexes and messages that later tests take from it.
 */
#include "modeler/SceneFile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <sstream>

#include "foundation/platform/TempHome_testutil.h"
#include "sdk/MeshEdit.h"

namespace modeler {
namespace {

// Two layers, surfaces, tags with bytes that need escaping, both kinds of
// vertex-map values, selection flags and a removed element left from an edit.
Scene SampleScene() {
  Scene s;
  Object& o = s.CurrentObject();
  o.name = "Sample \"one\"";
  // The primary layer has to be one of the foreground layers, or the reader refuses the file.
  // Background layer 5 gets no layer record here, so the round trip also covers an active number
  // without a layer.
  o.primary = 2;
  o.foreground = {1, 2};
  o.background = {5};
  s.SurfaceNamed(0, "Default");
  s.SurfaceNamed(0, "Red Brick").color[0] = 0.25;
  // 0.1 and -2.5e-7 have no exact binary form, so they come back equal only if the writer prints
  // enough digits.
  const double a[3] = {0, 0, 0}, b[3] = {1, 0, 0}, c[3] = {1, 1, 0.1}, d[3] = {-2.5e-7, 1, 3};
  const Id p0 = s.AddPoint(0, 1, a).id;
  const Id p1 = s.AddPoint(0, 1, b).id;
  const Id p2 = s.AddPoint(0, 1, c).id;
  s.AddPoint(0, 1, d).selected = true;
  Polygon face;
  face.type = POLY_FACE;
  face.surface = "Red Brick";
  face.points = {p0, p1, p2};
  face.selected = true;
  face.tags[SDK_ID4('C', 'O', 'L', 'R')] = "Red";
  // The code holds bytes 0 and 1, which cannot be printed, so it is written in hex as 0x514E0001.
  // The text needs every kind of escape: \x7F, a quote, a backslash, a tab and a newline.
  face.tags[SDK_ID4('Q', 'N', 0, 1)] = "chain\x7f piece \"quoted\" \\ \t\n";
  const Id f = s.AddPolygon(0, 1, face).id;
  Polygon curve;
  curve.type = SDK_ID4('C', 'U', 'R', '2');
  curve.surface = "Default";
  // The curve visits p2 twice. With the face's one use that makes three, the count the handle test
  // expects, so uses are counted per vertex and not per polygon.
  curve.points = {p2, p0, p2};
  s.AddPolygon(0, 1, curve);
  // A polygon without points is valid and must survive the round trip.
  Polygon empty;
  empty.type = POLY_FACE;
  empty.surface = "Default";
  s.AddPolygon(0, 1, empty);
  // This reference is last used before layers 2 and 7 are added below. Keep it so: if the layer
  // list has to grow, its elements may move and leave the reference dangling.
  Layer& l = *o.FindLayer(1);
  VMap uv;
  uv.type = VMAP_TXUV;
  uv.name = "UV";
  uv.dim = 2;
  uv.values[p0] = {0.5f, 0.25f};
  // The key is a point and a polygon that uses it; the reader refuses a pair where the polygon
  // does not. One third checks the digits printed for a float, and the NaN requires SameScene to
  // treat two NaNs as equal although == does not.
  uv.polyValues[{p1, f}] = {1.0f / 3, NAN};
  l.vmaps.push_back(uv);
  const double e[3] = {9, 9, 9};
  s.AddPoint(0, 2, e);
  o.LayerNumber(7).name = "empty layer";
  s.Reindex();
  return s;
}

std::string Saved(const Scene& s) {
  std::ostringstream out;
  SaveScene(s, out);
  return out.str();
}

TEST(SceneFile, SaveThenLoadGivesAnEqualScene) {
  const Scene s = SampleScene();
  const std::string text = Saved(s);
  Scene back;
  std::string error;
  std::istringstream in(text);
  ASSERT_TRUE(LoadScene(in, back, error)) << error << "\n" << text;
  std::string why;
  EXPECT_TRUE(SameScene(s, back, &why)) << why;
  // Saving the loaded scene must give the same bytes, which also catches differences in order or
  // formatting that a comparison of records could miss.
  EXPECT_EQ(Saved(back), text);
}

TEST(SceneFile, LoadedHandlesAreFreshAndIndexed) {
  Scene target;
  // Taken before the load, so that the loaded points can be shown to get handles from the target's
  // own counter and not numbers stored in the text.
  const Id before = target.NextId();
  std::istringstream in(Saved(SampleScene()));
  std::string error;
  ASSERT_TRUE(LoadScene(in, target, error)) << error;
  const Layer& l = *target.CurrentObject().FindLayer(1);
  EXPECT_GE(l.points[0].id, before);
  // Comparing addresses shows that the index leads to the element stored in the layer, not to a
  // copy or to something left from before the load.
  EXPECT_EQ(target.FindPoint(l.points[2].id), &l.points[2]);
  EXPECT_EQ(l.points[2].uses, 3);  // the face once, the curve twice
  EXPECT_EQ(l.points[3].uses, 0);
}

TEST(SceneFile, RemovedElementsAreLeftOut) {
  Scene s = SampleScene();
  Layer& l = *s.CurrentObject().FindLayer(1);
  // Without the curve, p2 is used once, by the face, instead of three times.
  l.polygons[1].removed = true;  // the curve
  l.points[3].removed = true;    // unused: goes
  l.points[0].removed = true;    // still used by the face: stays
  s.Reindex();
  // The compacted copy is the expected result, while s is saved with its removed flags still set.
  // The writer must therefore leave elements out by itself.
  Scene compacted = s;
  compacted.Compact();
  std::string why;
  Scene back;
  std::string error;
  std::istringstream in(Saved(s));
  ASSERT_TRUE(LoadScene(in, back, error)) << error;
  EXPECT_TRUE(SameScene(compacted, back, &why)) << why;
  // Fixed counts guard against Compact and the writer being wrong in the same way. Of four points
  // only the unused one goes, leaving 3; of three polygons the curve goes, leaving 2.
  EXPECT_EQ(compacted.CurrentObject().FindLayer(1)->points.size(), 3u);
  EXPECT_EQ(compacted.CurrentObject().FindLayer(1)->polygons.size(), 2u);
}

TEST(SceneFile, SameSceneNamesTheFirstDifference) {
  const Scene a = SampleScene();
  Scene b = a;
  b.CurrentObject().FindLayer(1)->polygons[0].tags[SDK_ID4('C', 'O', 'L', 'R')] = "Blue";
  std::string why;
  EXPECT_FALSE(SameScene(a, b, &why));
  EXPECT_NE(why.find("polygon 0 tags differ"), std::string::npos) << why;
  // Start again from an equal scene, or the tag difference would still be there to be reported
  // first.
  b = a;
  // The curve p2, p0, p2 becomes p0, p2, p2: the same points in another order, so vertex order
  // must count as a difference.
  std::swap(b.CurrentObject().FindLayer(1)->polygons[1].points[0],
            b.CurrentObject().FindLayer(1)->polygons[1].points[1]);
  EXPECT_FALSE(SameScene(a, b, &why));
  EXPECT_NE(why.find("vertex 0 differs"), std::string::npos) << why;
}

// Each case replaces one line of a valid file; the reader must refuse it
// and name the problem.
TEST(SceneFile, ReaderRefusesBadInput) {
  // A small valid file that the cases below spoil. Point 3 is used by no polygon, which the "vp 3"
  // case relies on. In the "active" line the fields are the primary layer, the foreground count
  // and its layers, then the background count; in a "poly" line the vertex count stands before the
  // vertices and the tag count after them.
  const std::string good =
      "ZARVO-SCENE 1\n"
      "state 0 \"Default\" \"\"\n"
      "objects 1\n"
      "object \"o\"\n"
      "active 1 1 1 0\n"
      "surfaces 1\n"
      "surface \"Default\" 1 1 1\n"
      "layers 1\n"
      "layer 1 \"\"\n"
      "points 4\n"
      "p 0 0 0 0\n"
      "p 1 0 0 0\n"
      "p 0 1 0 0\n"
      "p 5 5 5 0\n"
      "polygons 1\n"
      "poly \"FACE\" \"Default\" 0 3 0 1 2 1\n"
      "tag 0x514E0001 \"x\"\n"
      "vmaps 1\n"
      "vmap \"TXUV\" \"UV\" 2 1 1\n"
      "v 0 0 0\n"
      "vp 1 0 1 0\n"
      "end\n";
  {
    // The unspoiled text must load, otherwise a refusal below could come from a fault in the base
    // text and prove nothing.
    Scene s;
    std::string error;
    std::istringstream in(good);
    ASSERT_TRUE(LoadScene(in, s, error)) << error;
  }
  struct Case {
    const char* find;
    const char* replace;
    const char* message;
  } cases[] = {
      {"ZARVO-SCENE 1", "ZARVO-SCENE 2", "version"},
      {"ZARVO-SCENE 1", "hello", "not a scene file"},
      {"points 4", "points 1000000000", "exceeds"},
      {"points 4", "points -1", "outside"},
      {"points 4", "points 4x", "not a whole number"},
      {"poly \"FACE\" \"Default\" 0 3 0 1 2 1", "poly \"FACE\" \"Default\" 0 3 0 1 4 1",
       "vertex"},
      {"poly \"FACE\" \"Default\" 0 3 0 1 2 1", "poly \"FACE\" \"Default\" 0 4 0 1 2 1",
       "lists 4 vertices"},
      {"poly \"FACE\" \"Default\" 0 3 0 1 2 1", "poly \"FACE\" \"Stone\" 0 3 0 1 2 1",
       "not among the object's surfaces"},
      {"poly \"FACE\"", "poly \"FAC\"", "not four characters"},
      {"poly \"FACE\"", "poly 0x00000000", "must not be 0"},
      {"tag 0x514E0001", "tag 0x514G0001", "bad hex digit"},
      {"tag 0x514E0001 \"x\"", "tag 0x514E0001 \"x", "not closed"},
      {"tag 0x514E0001 \"x\"", "tag 0x514E0001 \"\\q\"", "unknown escape"},
      {"p 1 0 0 0", "p 1 0 zero 0", "not a decimal number"},
      // Decimal numbers only, though strtod reads these.
      {"p 1 0 0 0", "p 1 0 0x1p3 0", "not a decimal number"},
      {"p 1 0 0 0", "p 1 0 infinity 0", "not a decimal number"},
      {"p 1 0 0 0", "p 1 0 nan(1) 0", "not a decimal number"},
      {"p 1 0 0 0", "p 1 0 1e 0", "not a decimal number"},
      {"p 1 0 0 0", "p 1 0 . 0", "not a decimal number"},
      {"p 1 0 0 0", "p 1 0 \v1 0", "not a decimal number"},
      {"points 4", "points 0x4", "not a whole number"},
      {"p 1 0 0 0", "p 1 0 0 2", "outside 0 to 1"},
      {"p 1 0 0 0", "p 1 0 0", "takes 4 values"},
      {"vmap \"TXUV\" \"UV\" 2 1 1", "vmap \"TXUV\" \"UV\" 65 1 1", "dimension"},
      {"vmap \"TXUV\" \"UV\" 2 1 1", "vmap \"TXUV\" \"UV\" 2 9 1", "exceeds"},
      {"vp 1 0 1 0", "vp 3 0 1 0", "does not use point"},
      {"vp 1 0 1 0", "vp 1 1 1 0", "polygon number"},
      {"vp 1 0 1 0", "vp 1 0 1 0\nvp 1 0 1 0", "\"end\" expected"},
      {"v 0 0 0", "v 0 0", "takes 3 values"},
      {"v 0 0 0", "v 0 1e39 0", "too large"},
      {"active 1 1 1 0", "active 2 1 1 0", "primary layer is not among"},
      {"active 1 1 1 0", "active 1 2 1 1 0", "listed twice"},
      {"active 1 1 1 0", "active 1 5 1 0", "outside"},
      {"layer 1 \"\"", "layer 10000 \"\"", "outside"},
      {"objects 1", "objects 0", "at least one object"},
      {"state 0", "state 1", "current object"},
      {"end\n", "end\nextra\n", "goes on after"},
      {"end\n", "", "ends where \"end\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.replace);
    std::string text = good;
    // Only the first match is replaced, so a search text must first occur at the line it is meant
    // to spoil. The assertion catches a case whose text is no longer in the file.
    const std::size_t at = text.find(c.find);
    ASSERT_NE(at, std::string::npos);
    text.replace(at, std::strlen(c.find), c.replace);
    Scene s;
    // The saved text of the fresh scene stands for its whole state, so a partly applied load would
    // show up in the comparison after the refusal.
    const std::string before = Saved(s);
    std::string error;
    std::istringstream in(text);
    EXPECT_FALSE(LoadScene(in, s, error));
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
    EXPECT_EQ(Saved(s), before);  // untouched on refusal
  }
}

// A NUL byte inside a number ends strtod's reading, not the token: the
// number is refused. The words the writer uses for values that are not
// finite read back to the same values.
TEST(SceneFile, NumbersAreDecimalOrTheWriterNonFiniteWords) {
  const std::string head =
      "ZARVO-SCENE 1\nstate 0 \"Default\" \"\"\nobjects 1\nobject \"\"\nactive 1 1 1 0\n"
      "surfaces 0\nlayers 1\nlayer 1 \"\"\npoints 1\n";
  const std::string tail = "polygons 0\nvmaps 0\nend\n";
  {
    Scene s;
    std::string error;
    // The explicit length of 12 is needed because the string constructor would otherwise stop at
    // the NUL. The literal is split because "\05" would be read as one octal escape, byte 5,
    // instead of a NUL followed by the digit 5.
    std::istringstream in(head + std::string("p 1\0" "5 0 0 0\n", 12) + tail);
    EXPECT_FALSE(LoadScene(in, s, error));
    EXPECT_NE(error.find("line 10: a coordinate is not a decimal number"), std::string::npos) << error;
  }
  const std::string text = head + "p -nan inf -inf 1\n" + tail;
  Scene s;
  std::string error;
  std::istringstream in(text);
  ASSERT_TRUE(LoadScene(in, s, error)) << error;
  const Point& p = s.CurrentObject().FindLayer(1)->points[0];
  // A NaN equals nothing, itself included, so it is tested with isnan; signbit checks that the
  // minus sign of "-nan" was kept.
  EXPECT_TRUE(std::isnan(p.pos[0]) && std::signbit(p.pos[0]));
  EXPECT_EQ(p.pos[1], std::numeric_limits<double>::infinity());
  EXPECT_EQ(p.pos[2], -std::numeric_limits<double>::infinity());
  std::ostringstream out;
  SaveScene(s, out);
  EXPECT_NE(out.str().find("    p -nan inf -inf 1\n"), std::string::npos) << out.str();
}

// Short decimals take a quicker way than long ones: both must give strtod's
// double to the bit, on either side of where the quick way stops (2^53, 19
// digits, 22 decimals), with signs, zeros and exponents.
TEST(SceneFile, DecimalsReadAsStrtodReadsThem) {
  // The bytes are compared because == would accept 0 for -0. A failed ASSERT_TRUE returns from the
  // lambda only, so the remaining texts are still tried.
  auto same = [](const std::string& text) {
    double got = 0;
    ASSERT_TRUE(ParseDecimal(text, got)) << text;
    const double want = std::strtod(text.c_str(), nullptr);
    EXPECT_EQ(std::memcmp(&got, &want, sizeof got), 0) << text << ": " << got << " and " << want;
  };
  // 9007199254740993 is 2^53 + 1, halfway between two doubles, and rounds to the even one,
  // 9007199254740992. The list also holds the smallest subnormal and the largest finite double.
  for (const char* text :
       {"0", "-0", "-0.0", "+0.5", "1.", ".5", "-.25", "0.001000", "0.1", "0.3", "2.675", "123.456",
        "9007199254740992", "9007199254740993", "-9007199254740993.0", "900719925474099.3",
        "1234567890123456789", "12345678901234567890", "0.0000000000000000000001",
        "0.00000000000000000000001", "4.9406564584124654e-324", "1.7976931348623157e308", "1e22", "1e23",
        "-2.5e-7", "00000000000000000000000000001.5", "0.30000000000000004"})
    same(text);
  // A sweep of mantissas and point positions.
  std::uint64_t x = 88172645463325252u;
  // The generator starts from a fixed value, so each run tries the same 20000 numbers and a
  // failure can be repeated.
  for (int n = 0; n < 20000; ++n) {
    x ^= x << 13, x ^= x >> 7, x ^= x << 17;
    // Shifting by 0 to 59 bits varies the length, from a single digit up to the 20 digits of a
    // full 64-bit value.
    std::string digits = std::to_string(x >> (x % 60));
    // This is the number of decimals, from 0 to 23 more than there are digits. With the digits
    // 1234, a value of 2 gives "12.34" and 6 gives "0.001234", two zeros being put in after the
    // point.
    const std::size_t point = (x >> 8) % (digits.size() + 24);
    if (point < digits.size()) digits.insert(digits.size() - point, ".");
    else digits = "0." + std::string(point - digits.size(), '0') + digits;
    same(((x >> 20) & 1 ? "-" : "") + digits);
  }
  double ignored;
  // strtod converts as much as it can and ignores the rest, reading "1.2.3" as 1.2 and "1e" as 1.
  // ParseDecimal must use up the whole text or refuse it.
  for (const char* bad : {"", "-", "+", ".", "-.", "1e", "e5", "1.2.3", " 1", "1 ", "0x10", "1,5", "--1"})
    EXPECT_FALSE(ParseDecimal(bad, ignored)) << bad;
}

// The writer prints the largest float as 3.40282347e+38, a little above it;
// the reader refused that, so such a scene could not be read back.
TEST(SceneFile, RegressionTheLargestFloatReadsBack) {
  Scene s;
  const double at[3] = {0, 0, 0};
  const Id p = s.AddPoint(0, 1, at).id;
  VMap m;
  m.type = SDK_ID4('W', 'G', 'H', 'T');
  m.name = "w";
  m.dim = 1;
  // The largest float is about 3.40282346639e38, below its printed form. The printed form still
  // rounds to it, so the reader has to judge the range by the rounded float and not by comparing
  // the decimal with the limit.
  m.values[p] = {std::numeric_limits<float>::max()};
  s.CurrentObject().LayerNumber(1).vmaps.push_back(m);
  std::ostringstream out;
  SaveScene(s, out);
  Scene back;
  std::string error;
  std::istringstream in(out.str());
  ASSERT_TRUE(LoadScene(in, back, error)) << error;
  EXPECT_EQ(back.CurrentObject().FindLayer(1)->vmaps[0].values.begin()->second[0],
            std::numeric_limits<float>::max());
  // Half a float step above it would be infinite as a float: refused.
  std::string text = out.str();
  // 14 is the length of "3.40282347e+38". If the writer printed the value differently, find would
  // give npos and replace would throw, so the test cannot pass unnoticed.
  text.replace(text.find("3.40282347e+38"), 14, "3.4028235677973366e38");
  std::istringstream big(text);
  EXPECT_FALSE(LoadScene(big, back, error));
  EXPECT_NE(error.find("too large for a float"), std::string::npos) << error;
}

TEST(SceneFile, ErrorsNameTheLine) {
  Scene s;
  std::string error;
  // A comment line is skipped whole, an unclosed quote in it too.
  std::istringstream in("ZARVO-SCENE 1\n# a comment\n\n  # the user's \"first\nstate 0 \"a\" \"\"\nobjects x\n");
  EXPECT_FALSE(LoadScene(in, s, error));
  EXPECT_EQ(error.rfind("line 6: ", 0), 0u) << error;
}

// The writer refuses what its reader would refuse, so a save never leaves a
// file that cannot be loaded: every fault here breaks one rule of the reader
// (checked by loading what SaveScene writes anyway), and the file save
// writes nothing and keeps the file that was there.
TEST(SceneFile, TheWriterRefusesWhatTheReaderWould) {
  // Each spoil function gets its own fresh sample and relies on its layout: layers 1, 2 and 7 in
  // that order, and in layer 1 the face, the curve and the empty polygon as polygons 0, 1 and 2.
  // The lambdas capture nothing, so they convert to plain function pointers.
  struct Case {
    const char* name;
    void (*spoil)(Scene&);
    const char* message;
  } cases[] = {
      {"layer 10000", [](Scene& s) { s.CurrentObject().layers.back().number = 10000; },
       "the layer number 10000 is outside 1 to 9999"},
      {"layer 0", [](Scene& s) { s.CurrentObject().layers.front().number = 0; },
       "the layer number 0 is outside"},
      {"layers out of order", [](Scene& s) { std::swap(s.CurrentObject().layers[0], s.CurrentObject().layers[1]); },
       "layer 1 does not follow layer 2"},
      {"primary layer", [](Scene& s) { s.CurrentObject().primary = 3; },
       "the primary layer is not among the foreground layers"},
      {"active layer twice", [](Scene& s) { s.CurrentObject().background = {5, 5}; },
       "layer 5 is listed twice as active"},
      {"surface twice", [](Scene& s) { s.CurrentObject().surfaces.push_back(s.CurrentObject().surfaces[0]); },
       "surface \"Default\" is there twice"},
      {"unlisted surface", [](Scene& s) { s.CurrentObject().layers[0].polygons[0].surface = "Glass"; },
       "layer 1: polygon 0's surface \"Glass\" is not among the object's surfaces"},
      {"point of another layer",
       [](Scene& s) { s.CurrentObject().layers[0].polygons[1].points[0] = s.CurrentObject().layers[1].points[0].id; },
       "layer 1: polygon 1 uses a point that is not in its layer"},
      {"type 0", [](Scene& s) { s.CurrentObject().layers[0].polygons[2].type = 0; }, "polygon 2 has type 0"},
      {"map value size", [](Scene& s) { s.CurrentObject().layers[0].vmaps[0].values.begin()->second.push_back(1); },
       "vertex map TXUV \"UV\" has a value of 3 numbers"},
      {"map dimension", [](Scene& s) { s.CurrentObject().layers[0].vmaps[0].dim = 65; }, "has dimension 65"},
      {"value on a polygon not using the point",
       [](Scene& s) {
         // Point 3 belongs to the layer but not to the face, so both handles are valid and only
         // their pairing breaks the rule.
         Layer& l = s.CurrentObject().layers[0];
         l.vmaps[0].polyValues[{l.points[3].id, l.polygons[0].id}] = {0, 0};
       },
       "a value of a point on a polygon that does not use it"},
  };
  TempHome temp("scenewriter");
  ASSERT_TRUE(temp.Ready());
  const std::string path = temp.Root() + "/kept.scene";
  std::string error;
  // A good file is put in place first; every refused save below must leave it as it is.
  ASSERT_TRUE(SaveSceneFile(SampleScene(), path, error)) << error;
  const std::string kept = Saved(SampleScene());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Scene s = SampleScene();
    c.spoil(s);
    Scene loaded;
    // SaveScene does not refuse the faulty scene, so its text can be given to the reader to show
    // that the writer's check and the reader's rule agree.
    std::istringstream written(Saved(s));
    EXPECT_FALSE(LoadScene(written, loaded, error));  // the reader's rule
    EXPECT_FALSE(SceneWritable(s, -1, error));
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
    EXPECT_NE(error.find("the scene file cannot hold it"), std::string::npos) << error;
    EXPECT_FALSE(SaveSceneFile(s, path, error));
    EXPECT_NE(error.find("cannot save \"" + path + "\": object \"Sample \\\"one\\\"\""), std::string::npos) << error;
    // A path with no file yet must stay empty too, so a refused save may not leave a new or
    // partial file.
    EXPECT_FALSE(SaveSceneFile(s, temp.Root() + "/new.scene", error));
    EXPECT_FALSE(std::filesystem::exists(temp.Root() + "/new.scene"));
    // Binary mode keeps line ends untranslated, so the comparison with the saved text is byte for
    // byte.
    std::ifstream in(path, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()), kept);
  }
  std::string why;
  // The unspoiled sample passes the check, so the refusals above come from the faults put in.
  EXPECT_TRUE(SceneWritable(SampleScene(), -1, why)) << why;
}

TEST(SceneFile, CodesPrintAsTextOrHex) {
  EXPECT_EQ(CodeText(SDK_ID4('F', 'A', 'C', 'E')), "FACE");
  // A code with a byte that does not print becomes hex, the first character in the highest byte. A
  // space has the same effect, so 'a', ' ', 'b', 'c' gives 0x61206263 and not bare text with a
  // gap.
  EXPECT_EQ(CodeText(SDK_ID4('Q', 'N', 0, 2)), "0x514E0002");
  EXPECT_EQ(CodeText(SDK_ID4('a', ' ', 'b', 'c')), "0x61206263");
  EXPECT_EQ(QuoteText("a\"b\\c\x01"), "\"a\\\"b\\\\c\\x01\"");
}

}  // namespace
}  // namespace modeler

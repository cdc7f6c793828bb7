// The NURBS file commands over the headless host: the save-name rule, a
// layer saved and loaded back, and the files a load refuses.

#include "tools/nurbs/NurbsFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "cells/gates/HddGate.h"
#include "cells/values/ScalarCells.h"
#include "foundation/platform/FullDisk_testutil.h"
#include "foundation/streams/MemBlock.h"
#include "modeler/SceneFile.h"
#include "tools/nurbs/NurbsTool_testutil.h"

namespace {

// Two unselected curves meeting at (1,0,0), the first one red.
constexpr const char* kTwoCurves =
    "  points 4\n    p 0 0 0 0\n    p 1 0 0 0\n    p 1 0 0 0\n    p 1 1 0 0\n"
    "  polygons 2\n    poly \"CUR2\" \"Nurbs Curve\" 0 2 0 1 4\n"
    "      tag \"COLR\" \"Red\"\n      tag \"NKNT\" \"A  !!\"\n      tag \"NURB\" \"AB\"\n      tag \"NWGT\" \"!!\"\n"
    "    poly \"CUR2\" \"Nurbs Curve\" 0 2 2 3 3\n"
    "      tag \"NKNT\" \"A  !!\"\n      tag \"NURB\" \"AB\"\n      tag \"NWGT\" \"!!\"\n";

// A selected quadratic curve over three points.
constexpr const char* kArc =
    "  points 3\n    p 0 0 0 1\n    p 1 2 0 1\n    p 2 0 0 1\n"
    "  polygons 1\n    poly \"CUR2\" \"Nurbs Curve\" 1 3 0 1 2 3\n"
    "      tag \"NKNT\" \"B   !!!\"\n      tag \"NURB\" \"AC\"\n      tag \"NWGT\" \"!!!\"\n";

class NurbsFilesTest : public NurbsToolTest {
 protected:
  std::string File(const std::string& name) const { return home.Home() + "/" + name; }

  // Layer 1 as the scene file prints it, from its points to its maps.
  std::string LayerText() {
    host.SyncToScene();
    std::ostringstream out;
    modeler::SaveScene(host.scene, out);
    const std::string s = out.str();
    const std::size_t from = s.find("  points");
    const std::size_t to = s.find("  vmaps");
    return from == std::string::npos || to == std::string::npos ? s : s.substr(from, to - from);
  }

  void Save(const std::string& answer) {
    host.script.AnswerFile(answer);
    EXPECT_EQ(Run(&Activate_SaveNurbsSel), ACTIVATE_OK);
  }
  void Load(const std::string& answer) {
    host.script.AnswerFile(answer);
    EXPECT_EQ(Run(&Activate_LoadNurbsToLyr), ACTIVATE_OK);
  }
};

TEST(NurbsFileName, CutsAnExtensionOfTheLastNameOnlyThenAppendsNurbs) {
  struct Case {
    const char* chosen;
    const char* written;
  } cases[] = {
      {"curves.x", "curves.nurbs"},
      {"/tmp/a/curves.tar.gz", "/tmp/a/curves.tar.nurbs"},
      {"/tmp/a.d/curves", "/tmp/a.d/curves.nurbs"},  // the only dot is in a folder
      {"curves", "curves.nurbs"},
      {"curves.", "curves.nurbs"},
      {"dir/curves.nurbs", "dir/curves.nurbs"},
      {"a\\b.c", "a\\b.nurbs"},  // only '/' separates folders
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.chosen);
    Path<char> p(c.chosen);
    NurbsFileName(p);
    EXPECT_STREQ(p.Text(), c.written);
  }
}

// The file is one chunk of class "NURBSD"; loaded into a fresh scene it
// gives the same curves, their points, tags and sketch colour.
TEST_F(NurbsFilesTest, SavedLayerLoadsBackAsTheSameCurves) {
  Layer(kTwoCurves);
  const std::string before = LayerText();
  Save(File("curves.x"));
  EXPECT_EQ(LayerText(), before);  // saving changes nothing
  ASSERT_TRUE(std::filesystem::is_regular_file(File("curves.nurbs")));
  EXPECT_FALSE(std::filesystem::exists(File("curves.x")));
  {
    HddGate gate(DynamicString<char>(File("curves.nurbs").c_str()));
    Container<Chunk> chunks;
    ASSERT_TRUE(gate.LoadChunks(chunks));
    ASSERT_EQ(chunks.count, 1);
    EXPECT_EQ(chunks.items[0]->key, Crc64Const("NURBSD"));
    EXPECT_STREQ(chunks.items[0]->version.Text(), "2020.0100");
  }

  Layer("  points 0\n  polygons 0\n");
  const int begins = editBegins;
  Load(File("curves.nurbs"));
  EXPECT_EQ(editBegins, begins + 1);
  EXPECT_EQ(LayerText(), before);
  EXPECT_TRUE(Messages().empty());
}

// Every polygon of the foreground layers goes, selected or not; a load adds
// to what the layer holds.
TEST_F(NurbsFilesTest, SaveTakesEveryPolygonAndLoadAddsToTheLayer) {
  // The arc selected, a line beside it not.
  Layer("  points 5\n    p 0 0 0 1\n    p 1 2 0 1\n    p 2 0 0 1\n    p 5 0 0 0\n    p 6 0 0 0\n"
        "  polygons 2\n    poly \"CUR2\" \"Nurbs Curve\" 1 3 0 1 2 3\n"
        "      tag \"NKNT\" \"B   !!!\"\n      tag \"NURB\" \"AC\"\n      tag \"NWGT\" \"!!!\"\n"
        "    poly \"CUR2\" \"Nurbs Curve\" 0 2 3 4 3\n"
        "      tag \"NKNT\" \"A  !!\"\n      tag \"NURB\" \"AB\"\n      tag \"NWGT\" \"!!\"\n");
  Save(File("arc"));
  Layer(kTwoCurves);
  Load(File("arc.nurbs"));
  const std::vector<Corners> want = {
      {{0, 0, 0}, {1, 0, 0}}, {{1, 0, 0}, {1, 1, 0}}, {{0, 0, 0}, {1, 2, 0}, {2, 0, 0}}, {{5, 0, 0}, {6, 0, 0}}};
  EXPECT_EQ(CurvePoints(), want);
  EXPECT_EQ(PointCount(), 9);
}

TEST_F(NurbsFilesTest, EmptyLayerSavesAFileThatLoadsNothing) {
  Layer("  points 0\n  polygons 0\n");
  Save(File("empty.nurbs"));
  ASSERT_TRUE(std::filesystem::is_regular_file(File("empty.nurbs")));
  Layer(kArc);
  const std::string before = LayerText();
  Load(File("empty.nurbs"));
  EXPECT_EQ(LayerText(), before);
}

// A cancelled requester opens no edit and writes no file; a foreign
// version is refused before anything.
TEST_F(NurbsFilesTest, CancelledRequesterOrForeignVersionDoesNothing) {
  Layer(kArc);
  const std::string before = LayerText();
  const int begins = editBegins;
  host.script.CancelFile();
  EXPECT_EQ(Run(&Activate_SaveNurbsSel), ACTIVATE_OK);
  host.script.CancelFile();
  EXPECT_EQ(Run(&Activate_LoadNurbsToLyr), ACTIVATE_OK);
  EXPECT_EQ(Run(&Activate_SaveNurbsSel, 2), ACTIVATE_BAD_VERSION);
  EXPECT_EQ(Run(&Activate_LoadNurbsToLyr, 4), ACTIVATE_BAD_VERSION);
  EXPECT_EQ(editBegins, begins);
  EXPECT_EQ(LayerText(), before);
  for (const auto& e : std::filesystem::recursive_directory_iterator(home.Home()))
    EXPECT_NE(e.path().extension(), ".nurbs") << e.path();
  EXPECT_TRUE(host.script.Empty());
}

// Files that are not one NURBS chunk that imports change nothing and say
// nothing.
TEST_F(NurbsFilesTest, LoadRefusesFilesThatAreNotOneNurbsChunk) {
  Layer(kArc);
  Save(File("good.nurbs"));
  const Bytes good = ReadBytes(File("good.nurbs"));
  ASSERT_GT(good.size(), 60u);
  IntCell other;
  ASSERT_TRUE(HddGate(DynamicString<char>(File("int.nurbs").c_str())).SaveCell(other));
  {
    Container<Chunk> two;
    for (int k = 0; k < 2; ++k) {
      auto* c = new Chunk(Crc64Const("NURBSD"), kGateVersion, 0, 0);
      MemBlockW w(c->data);
      Nurbs<double> n;
      n.Export(w);
      two.items = MoveItemToCont(two.items, two.count, two.capacity, c, 2);
    }
    ASSERT_TRUE(HddGate(DynamicString<char>(File("two.nurbs").c_str())).SaveChunks(two));
    ASSERT_TRUE(HddGate(DynamicString<char>(File("none.nurbs").c_str())).SaveChunks(Container<Chunk>()));
  }
  // The chunk's data cut by its last byte, its size and CRC made to match.
  {
    HddGate gate(DynamicString<char>(File("good.nurbs").c_str()));
    Container<Chunk> chunks;
    ASSERT_TRUE(gate.LoadChunks(chunks));
    Bytes data(chunks.items[0]->data.GetSize());
    MemBlockR r(chunks.items[0]->data);
    r.ReadNextRaw(data.data(), data.size());
    Container<Chunk> cut;
    auto* c = new Chunk(chunks.items[0]->key, chunks.items[0]->version, 0, 0);
    MemBlockW cw(c->data);
    cw.WriteNextRaw(data.data(), data.size() - 1);
    cut.items = MoveItemToCont(cut.items, cut.count, cut.capacity, c, 1);
    ASSERT_TRUE(HddGate(DynamicString<char>(File("cut.nurbs").c_str())).SaveChunks(cut));
  }
  WriteBytes(File("bytes.nurbs"), Bytes(good.begin(), good.end() - 3));
  std::filesystem::create_directories(File("folder.nurbs"));

  Layer(kTwoCurves);
  const std::string before = LayerText();
  for (const char* name : {"missing.nurbs", "int.nurbs", "two.nurbs", "none.nurbs", "cut.nurbs", "bytes.nurbs",
                           "folder.nurbs"}) {
    SCOPED_TRACE(name);
    Load(File(name));
    EXPECT_EQ(LayerText(), before);
  }
  EXPECT_TRUE(Messages().empty());
  Load(File("good.nurbs"));
  EXPECT_EQ(CurvePoints().size(), 3u);
}

// A file that cannot be written is reported with its path; what stood at
// the target stays as it was.
TEST_F(NurbsFilesTest, FailedSaveShowsTheFileAndKeepsWhatWasThere) {
  Layer(kArc);
  WriteBytes(File("plain"), Bytes{1, 2, 3});
  std::filesystem::create_directories(File("taken.nurbs"));
  Save(File("plain/curves.x"));
  Save(File("taken"));
  const std::vector<std::string> messages = Messages();
  ASSERT_EQ(messages.size(), 2u);
  for (const std::string& m : messages) EXPECT_EQ(m.rfind("error: Cannot write NURBS file! | ", 0), 0u) << m;
  EXPECT_NE(messages[0].find(File("plain/curves.nurbs")), std::string::npos) << messages[0];
  EXPECT_NE(messages[1].find(File("taken.nurbs")), std::string::npos) << messages[1];
  EXPECT_EQ(ReadBytes(File("plain")), (Bytes{1, 2, 3}));
  EXPECT_TRUE(std::filesystem::is_directory(File("taken.nurbs")));
  EXPECT_TRUE(std::filesystem::is_empty(File("taken.nurbs")));
}

// A disk that fills up while the file is written: the error names the file,
// the old file keeps its bytes and nothing else is left beside it.
TEST_F(NurbsFilesTest, SaveOntoAFullDiskKeepsTheOldFileWhole) {
  std::string layer = "  points 400\n";
  for (int k = 0; k < 200; ++k) layer += "    p " + std::to_string(k) + " 0 0 0\n    p " + std::to_string(k) + " 1 0 0\n";
  layer += "  polygons 200\n";
  for (int k = 0; k < 200; ++k)
    layer += "    poly \"CUR2\" \"Nurbs Curve\" 0 2 " + std::to_string(2 * k) + " " + std::to_string(2 * k + 1) +
             " 3\n      tag \"NKNT\" \"A  !!\"\n      tag \"NURB\" \"AB\"\n      tag \"NWGT\" \"!!\"\n";
  Layer(layer);
  FullDisk disk(4096);
  ASSERT_TRUE(disk.Ready());
  const std::string file = disk.Folder() + "/big.nurbs";
  WriteBytes(file, Bytes{1, 2, 3});
  Save(file);
  const std::vector<std::string> messages = Messages();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].rfind("error: Cannot write NURBS file! | ", 0), 0u) << messages[0];
  EXPECT_NE(messages[0].find(file), std::string::npos) << messages[0];
  EXPECT_EQ(ReadBytes(file), (Bytes{1, 2, 3}));
  std::vector<std::string> left;
  for (const auto& e : std::filesystem::directory_iterator(disk.Folder())) left.push_back(e.path().filename().string());
  EXPECT_EQ(left, std::vector<std::string>{"big.nurbs"});
}

}  // namespace

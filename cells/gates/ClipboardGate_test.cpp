#include "cells/gates/ClipboardGate.h"

#include <gtest/gtest.h>

#include "cells/CellRegistry.h"
#include "cells/Tag.h"
#include "cells/TestTrees_testutil.h"
#include "cells/gates/GateTests_testutil.h"
#include "cells/gates/HddGate.h"
#include "cells/values/ScalarCells.h"

namespace {

// The toolkit's window stands above the gates: the tests bring a window of
// their own with an in-memory clipboard.
class TestWindow : public ClipboardWindow {
 public:
  using ClipboardWindow::ClipboardWindow;
  bool GetClipboardText(DynamicString<char>& text) override {
    text.SetString(clip);
    return true;
  }
  void SetClipboardText(const DynamicString<char>& text) override { clip.SetString(text); }

 private:
  DynamicString<char> clip;
};

std::string Base64(const Bytes& b) {
  DynamicString<char> s;
  s.ImportBase64(b.data(), b.size());
  return s.Text();
}

// Every test has a main window and starts from a known clipboard.
class ClipboardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!ClipboardWindow::MainWindow()) new TestWindow(HddGateKey(DynamicString<char>(ClipboardWindow::kWindowFile)));
    SetClipboard("before");
  }
  static void SetClipboard(const std::string& text) {
    ClipboardWindow::MainWindow()->SetClipboardText(DynamicString<char>(text.c_str()));
  }
  static std::string Clipboard() {
    DynamicString<char> t;
    ClipboardWindow::MainWindow()->GetClipboardText(t);
    return t.Text();
  }
  // Pastes into a fresh master; the cell's class key and, for a
  // StringCell, its text.
  static bool Paste(SMaster<Cell>& m) {
    ClipboardGate g;
    if (!g.Open(RW_READ)) return false;
    const bool ok = g.ReadCell(m);
    g.Close();
    return ok;
  }
  static std::string TextOf(const SMaster<Cell>& m) {
    const auto* s = dynamic_cast<const StringCell*>(m.Obj());
    return s ? s->value.Text() : "<not a StringCell>";
  }
};

TEST_F(ClipboardTest, TextComesBackAsAStringCell) {
  StringCell hello;
  hello.value.SetString("hello");
  ClipboardGate g;
  ASSERT_TRUE(g.Open(RW_WRITE));
  g.WriteCell(hello);
  EXPECT_TRUE(g.IsOpen());
  EXPECT_TRUE(g.Close());
  EXPECT_EQ(Clipboard(), "hello");

  SMaster<Cell> m;
  ASSERT_TRUE(Paste(m));
  EXPECT_EQ(m->CellSKey(), StringCell::kCellSKey);
  EXPECT_EQ(TextOf(m), "hello");
}

TEST_F(ClipboardTest, ClipboardTextThatIsNoChunkStreamArrivesAsText) {
  const char* texts[] = {
      "abcd",       // valid Base64 of 3 bytes: too short for a stream
      "TQ==",       // one byte
      "ab=c",       // '=' in the middle
      "abcd abc",   // a space
      "abcd\nabc",  // a line break
      "abc",        // not a multiple of 4
      "a===",       // three padding characters
      "plain words, nothing encoded",
  };
  for (const char* t : texts) {
    SCOPED_TRACE(t);
    SetClipboard(t);
    SMaster<Cell> m;
    ASSERT_TRUE(Paste(m));
    EXPECT_EQ(TextOf(m), t);
  }
}

TEST_F(ClipboardTest, AValueCellTravelsAsBase64ChunkStream) {
  IntCell seven;
  seven.value = 7;
  ClipboardGate g;
  ASSERT_TRUE(g.Open(RW_WRITE));
  g.WriteCell(seven);
  EXPECT_FALSE(g.IsOpen());

  StreamWriter w;
  w.I32(1);
  w.Chunk(IntCell::kCellSKey, 0, {7, 0, 0, 0}, "0.0000");
  EXPECT_EQ(Clipboard(), Base64(w.b));

  SMaster<Cell> m;
  ASSERT_TRUE(Paste(m));
  ASSERT_NE(m.Obj(), nullptr);
  EXPECT_TRUE(m->IsEqual(seven));
}

TEST_F(ClipboardTest, AHierarchicalCellTravelsToo) {
  TestLeaf leaf;
  static_cast<IntCell*>(leaf.TagAt(0)->GetM())->value = 3;
  ClipboardGate g;
  ASSERT_TRUE(g.Open(RW_WRITE));
  g.WriteCell(leaf);
  SMaster<Cell> m;
  ASSERT_TRUE(Paste(m));
  Cell* pasted = m.Obj();
  ASSERT_NE(pasted, nullptr);
  EXPECT_TRUE(pasted->IsEqual(leaf));
  m = nullptr;
  delete pasted;  // observable: a master does not delete it
}

TEST_F(ClipboardTest, OnlyTheFirstOfSeveralChunksIsDelivered) {
  StreamWriter w;
  w.I32(2);
  w.Chunk(IntCell::kCellSKey, 0, {5, 0, 0, 0});
  w.Chunk(IntCell::kCellSKey, 0, {6, 0, 0, 0});
  SetClipboard(Base64(w.b));
  SMaster<Cell> m;
  ASSERT_TRUE(Paste(m));
  auto* i = dynamic_cast<IntCell*>(m.Obj());
  ASSERT_NE(i, nullptr);
  EXPECT_EQ(i->value, 5);
}

TEST_F(ClipboardTest, AStreamThatCannotBecomeACellArrivesAsItsText) {
  struct Case {
    const char* name;
    std::uint64_t key;
    Bytes data;
  };
  const Case cases[] = {
      {"class without factory", GateKey::kCellSKey, {}},
      {"import fails", IntCell::kCellSKey, {1, 2}},
      {"unregistered class", 0x0BADC0DE0BADC0DEull, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StreamWriter w;
    w.I32(1);
    w.Chunk(c.key, 0, c.data);
    const std::string text = Base64(w.b);
    SetClipboard(text);
    SMaster<Cell> m;
    ASSERT_TRUE(Paste(m));
    EXPECT_EQ(TextOf(m), text);
  }
}

TEST_F(ClipboardTest, ClosingWithNothingWrittenLeavesTheClipboard) {
  ClipboardGate g;
  ASSERT_TRUE(g.Open(RW_WRITE));
  EXPECT_TRUE(g.Close());
  EXPECT_EQ(Clipboard(), "before");
  EXPECT_TRUE(g.Close());
}

TEST_F(ClipboardTest, AFailedExportPublishesNothing) {
  TestNoExport bad;
  ClipboardGate g;
  ASSERT_TRUE(g.Open(RW_WRITE));
  g.WriteCell(bad);
  EXPECT_FALSE(g.IsOpen());
  g.Close();
  EXPECT_EQ(Clipboard(), "before");
}

TEST_F(ClipboardTest, ModesAndReads) {
  SetClipboard(Base64({1, 2, 3, 4, 5, 6}));
  ClipboardGate g;
  EXPECT_EQ(g.Key().CellSKey(), ClipboardGateKey::kCellSKey);
  EXPECT_EQ(ClipboardGate::s_key.GateNameShortKey(), ClipboardGate::kCellSKey);
  ASSERT_TRUE(g.Open(RW_READ));
  EXPECT_FALSE(g.Open(RW_READ));
  EXPECT_FALSE(g.Write("x", 1));
  std::uint8_t b[6] = {};
  EXPECT_EQ(g.Remaining(), 6u);
  EXPECT_TRUE(g.Read(b, 4));
  EXPECT_EQ(b[3], 4);
  EXPECT_FALSE(g.Read(b, 3));
  EXPECT_TRUE(g.Read(b, 2));
  EXPECT_EQ(b[1], 6);
  g.Close();
  ASSERT_TRUE(g.Open(RW_WRITE));
  EXPECT_FALSE(g.Read(b, 1));
  EXPECT_TRUE(g.Write("\x01\x02\x03", 3));
  g.Close();
  EXPECT_EQ(Clipboard(), "AQID");
}

TEST_F(ClipboardTest, WithoutAWindowNothingOpensOrArrives) {
  ClipboardGate g;
  // The window goes: a plain root takes its place in the table.
  new GCell(HddGateKey(DynamicString<char>(ClipboardWindow::kWindowFile)));
  ASSERT_EQ(ClipboardWindow::MainWindow(), nullptr);
  EXPECT_FALSE(g.Open(RW_READ));
  SMaster<Cell> m;
  EXPECT_FALSE(g.ReadCell(m));
  EXPECT_EQ(m.Obj(), nullptr);
  IntCell c;
  g.WriteCell(c);
  ClipboardGate late;
  EXPECT_FALSE(late.Open(RW_WRITE));
}

}  // namespace

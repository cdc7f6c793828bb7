// The least shape library: its records, the factory start-up installs, and
// a plain library that finds no shape.

#include <gtest/gtest.h>

#include <memory>

#include "options/OptLeg.h"
#include "tools/framework/BShapeLibrary.h"

namespace {

TEST(BShapeLibrary, RecordSelection) {
  st_LIB_OPTIONS recs[3];
  BShapeLibrary lib;
  lib.ChangeLibIndex_LOCK(1, true);
  EXPECT_EQ(lib.recordIndex, -1);
  EXPECT_EQ(lib.CurRecord(), nullptr);
  for (auto& r : recs) lib.records.Add(&r, 4);
  struct Case {
    int asked, chosen;
  } cases[] = {{0, 0}, {2, 2}, {3, 0}, {7, 1}, {-1, 0}, {-5, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.asked);
    lib.ChangeLibIndex_LOCK(c.asked, false);
    EXPECT_EQ(lib.recordIndex, c.chosen);
    EXPECT_EQ(lib.CurRecord(), &recs[c.chosen]);
  }
}

TEST(BShapeLibrary, PlainLibraryFindsNoShape) {
  BShapeLibrary lib;
  lib.IniElemRootPathNotify(nullptr, "/presets", nullptr);
  EXPECT_STREQ(lib.rootFolder.Text(), "/presets");
  lib.IniElemRootPathNotify(nullptr, nullptr, nullptr);
  EXPECT_STREQ(lib.rootFolder.Text(), "");
  EXPECT_EQ(lib.FileCount(), 0);
  EXPECT_EQ(lib.DirCount(), 0);
  EXPECT_FALSE(lib.IsPresetValid(0));
  EXPECT_EQ(lib.ShapeM(), nullptr);
  EXPECT_EQ(lib.ShapeCurs(), nullptr);
  lib.SetCurrentIndex(-3);
  EXPECT_FALSE(lib.WrapCurrentIndex());
  EXPECT_EQ(lib.CurrentIndex(), -3);
}

class Counted : public BShapeLibrary {
 public:
  int FileCount() const override { return 4; }
};

TEST(BShapeLibrary, CreateUsesTheInstalledFactory) {
  std::unique_ptr<BShapeLibrary> plain(BShapeLibrary::Create());
  EXPECT_EQ(plain->FileCount(), 0);
  BShapeLibrary::InstallFactory([]() -> BShapeLibrary* { return new Counted; });
  std::unique_ptr<BShapeLibrary> made(BShapeLibrary::Create());
  EXPECT_EQ(made->FileCount(), 4);
  // A factory that makes nothing still leaves the caller a library.
  BShapeLibrary::InstallFactory([]() -> BShapeLibrary* { return nullptr; });
  std::unique_ptr<BShapeLibrary> fallback(BShapeLibrary::Create());
  EXPECT_EQ(fallback->FileCount(), 0);
  BShapeLibrary::InstallFactory(nullptr);

  made->SetCurrentIndex(-2);
  EXPECT_TRUE(made->WrapCurrentIndex());
  EXPECT_EQ(made->CurrentIndex(), 2);
}

}  // namespace

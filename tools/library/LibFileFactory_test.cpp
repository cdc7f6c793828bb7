// What the library-file factory makes for every library type once the
// tools' maker is installed, and what it makes without it.

#include "tools/library/LibFileFactory.h"

#include <gtest/gtest.h>

#include <memory>

#include "geometry/mesh/FakeElements_testutil.h"
#include "tools/library/ParamPreset.h"
#include "tools/library/Shape1D.h"
#include "tools/library/Shape2D.h"
#include "tools/library/Shape3D.h"
#include "tools/library/TestPreset_testutil.h"

namespace {

using mesh_test::FakeElements;

ParamPreset* MakeTestPreset() { return new TestPreset; }

// The factory with the tools' maker, put back as it was after the test.
class Factory : public ::testing::Test {
 protected:
  void SetUp() override {
    before = OldLibFile::InstalledMaker();
    OldLibFile::InstallMaker(&MakeLibFile);
  }
  void TearDown() override {
    OldLibFile::InstallMaker(before);
    InstallPresetMaker(nullptr);
  }
  std::unique_ptr<OldLibFile> Make(int type) { return std::unique_ptr<OldLibFile>(OldLibFile::FactoryLibFile(el, e_LibType(type))); }
  OldLibFile::Maker before = nullptr;
  FakeElements el;
};

TEST_F(Factory, EveryKindItKnows) {
  for (int t = -1; t <= kLibTypeCount; ++t) {
    SCOPED_TRACE(t);
    std::unique_ptr<OldLibFile> f = Make(t);
    const int kind = IsLibType(t) ? libDesc[t].kind : -1;
    if (kind == 0) {
      ASSERT_NE(dynamic_cast<Shape1D*>(f.get()), nullptr);
    } else if (kind == 1) {
      ASSERT_NE(dynamic_cast<Shape2D*>(f.get()), nullptr);
    } else if (kind == 2) {
      ASSERT_NE(dynamic_cast<Shape3D*>(f.get()), nullptr);
    } else {
      // Presets need their maker; other types (11 and -1) have no row.
      EXPECT_EQ(f, nullptr);
      continue;
    }
    EXPECT_EQ(f->id.type, t);
    EXPECT_STREQ(f->Ext(), libDesc[t].ext);
    EXPECT_TRUE(f->IsGeometry());
    EXPECT_FALSE(f->isLoaded);
    EXPECT_FALSE(f->IsPresetValid());
    EXPECT_EQ(&static_cast<Shape*>(f.get())->elements, &el);
    EXPECT_EQ(static_cast<Shape*>(f.get())->getShapeID(), kind);
  }
}

TEST_F(Factory, PresetsThroughTheirMaker) {
  InstallPresetMaker(&MakeTestPreset);
  std::unique_ptr<OldLibFile> f = Make(10);
  ASSERT_NE(dynamic_cast<TestPreset*>(f.get()), nullptr);
  EXPECT_FALSE(f->IsGeometry());
  EXPECT_EQ(Make(11), nullptr);
}

TEST_F(Factory, NothingBeforeStartUpInstallsTheMaker) {
  OldLibFile::InstallMaker(nullptr);
  for (int t = 0; t < kLibTypeCount; ++t) EXPECT_EQ(Make(t), nullptr) << t;
}

}  // namespace

/*
 * Saves and loads the two options files in a temporary home folder and checks both the bytes on
 * disk and the objects in memory. The tests work on the global holders options, g_opt and g_lib,
 * which the fixture fills or empties around each test. Tree values are reached by name through
 * Member, Set and Field, and damage is made either by writing raw bytes or by saving unusable
 * values, since a save repairs nothing. SplitPayload, JoinPayload and IntField take a saved tree
 * apart and rebuild it with other members. A typical test saves, alters the files, puts fresh
 * objects into the holders and loads again, so that what it then finds came from disk.
 */
#include "options/OptionsFiles.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <linux/fs.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "cells/Tag.h"
#include "cells/values/ScalarCells.h"
#include "foundation/platform/TempHome_testutil.h"
#include "foundation/streams/MemBlock.h"
#include "host/LwSysIO.h"
#include "host/ModuleGlobals.h"
#include "modeler/Host.h"
#include "options/GlobalOpt.h"
#include "options/Opt.h"
#include "options/OptLeg.h"
#include "options/sets/SnapOpt.h"
#include "options/sets/library/Lib.h"

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<std::uint8_t>;

// Copies the bytes instead of casting the pointer, because a stored number may start at any
// offset. Four bytes from that offset on must exist.
std::int32_t ReadI32(const Bytes& b, std::size_t at) {
  std::int32_t v;
  std::memcpy(&v, b.data() + at, 4);
  return v;
}

// HOME at a fresh temporary folder, the headless host as the host (system
// number 7), and fresh option objects in the two holders.
class OptionsFilesTest : public ::testing::Test {
 protected:
  // The system number and the host pointer are set before the path is asked for, because the file
  // name carries that number.
  void SetUp() override {
    ASSERT_TRUE(temp.Ready());
    host.settings.systemId = 7;
    // Differs from the 1033 that the tests find after a load, so a stored 1031 shows that the save
    // took it from the host.
    host.settings.localeInfo = 1031;
    globalm = &modeler::Host::Global;
    options = new OptLeg;
    g_opt = new Opt;
    Path<char> p;
    // Asks for the path without making the folders; a save or Write makes them later.
    ASSERT_TRUE(sys.ObjDefer()->PathToOptionsCfg(p, false));
    legacyPath = p.Text();
    treePath = legacyPath + "g";
    folder = fs::path(legacyPath).parent_path();
  }
  void TearDown() override {
    // Comes first so that a test which stopped half-way leaves no immutable folder behind. The
    // holders are globals and outlive the fixture, so they are emptied here too.
    Unprotect();
    options.ResetObj();
    g_opt.ResetObj();
    g_lib.ResetObj();
    globalm = nullptr;
  }

  // A missing file reads as empty, so comparing it with a saved file's bytes fails instead of
  // throwing.
  static Bytes Read(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(f), {});
  }
  static void Write(const std::string& path, const Bytes& b) {
    // A test may write a damaged file before any save has made the options folder.
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream f(path, std::ios::binary);
    f.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
  }
  static double F64(const Bytes& b, int at) {
    double v;
    std::memcpy(&v, b.data() + at, 8);
    return v;
  }
  static std::int32_t I32(const Bytes& b, int at) {
    std::int32_t v;
    std::memcpy(&v, b.data() + at, 4);
    return v;
  }
  static void PutF64(Bytes& b, int at, double v) { std::memcpy(b.data() + at, &v, 8); }
  static void PutI32(Bytes& b, int at, std::int32_t v) { std::memcpy(b.data() + at, &v, 4); }

  // The name must be a member of the root, as the index is used unchecked. The reference belongs
  // to the root held now: after g_opt gets another root, it has to be fetched again.
  Tag& Member(const char* name) {
    int serial = 0;
    return *static_cast<Tag*>(g_opt->TagAt(Opt::StatTagFind980(name, serial)));
  }
  // Fits just those members whose value is itself a set of fields, such as "SnapData"; a plain
  // number such as "Fix" goes through Member.
  HCell& Set(const char* name) { return *static_cast<HCell*>(Member(name).GetM()); }
  Tag& Field(HCell& set, const char* name) { return *static_cast<Tag*>(set.TagAt(set.FindTag(name))); }

  // Makes the options folder refuse new files, also for root (an immutable
  // folder); false when this machine allows neither that nor permissions.
  bool Protect() {
    // The immutable flag is tried first because permission bits do not hold back root.
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd >= 0) {
      int attr = 0;
      if (::ioctl(fd, FS_IOC_GETFLAGS, &attr) == 0) {
        // Added to the flags just read, so the folder's other attributes stay as they were.
        attr |= FS_IMMUTABLE_FL;
        if (::ioctl(fd, FS_IOC_SETFLAGS, &attr) == 0) immutable = true;
      }
      ::close(fd);
    }
    if (!immutable) fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
    // Whether the folder really refuses a new file.
    const std::string probe = (folder / "probe").string();
    // Neither step above proves anything by itself: root passes permission bits, and some file
    // systems have no such flag. Trying to make a file settles it.
    const int p = ::open(probe.c_str(), O_WRONLY | O_CREAT, 0644);
    if (p >= 0) {
      ::close(p);
      ::unlink(probe.c_str());
      // The probe is gone again, and the caller skips its test. TearDown gives the folder its
      // permissions back.
      return false;
    }
    return true;
  }
  void Unprotect() {
    // The flag has to go before the permissions, since the mode of an immutable folder cannot be
    // changed.
    if (immutable) {
      const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
      int attr = 0;
      if (fd >= 0 && ::ioctl(fd, FS_IOC_GETFLAGS, &attr) == 0) {
        attr &= ~FS_IMMUTABLE_FL;
        ::ioctl(fd, FS_IOC_SETFLAGS, &attr);
      }
      if (fd >= 0) ::close(fd);
      immutable = false;
    }
    // The error_code forms keep clean-up from throwing, and the folder may not exist if nothing
    // was saved.
    std::error_code ec;
    if (fs::exists(folder, ec)) fs::permissions(folder, fs::perms::owner_all, ec);
  }

  modeler::Host host;
  TempHome temp{"options"};
  // Initialised from temp, so it must stay declared after it.
  const std::string home = temp.Home();
  std::string legacyPath;
  std::string treePath;
  fs::path folder;
  // True just when the flag was really set, so Unprotect does not touch attributes it did not
  // change.
  bool immutable = false;
};

TEST_F(OptionsFilesTest, FilesAreNamedAfterTheSystemNumber) {
  EXPECT_EQ(fs::path(legacyPath).filename(), "options_hw7.cfg");
  EXPECT_EQ(fs::path(treePath).filename(), "options_hw7.cfgg");
  EXPECT_EQ(folder, fs::path(home) / "Library/Preferences/Quenmark/LightWave/ver2020.0");
}

TEST_F(OptionsFilesTest, NoFilesGiveTheLegacyDefaultsAndKeepTheTree) {
  Opt* before = g_opt.Obj();
  *Member("Fix").IntM() = 1;
  // Neither the default of 16 nor anything stored, so the check below shows that the defaults were
  // applied over it.
  options->NurbsDivisions = 99;
  EXPECT_FALSE(LoadOptions(options, g_opt));
  EXPECT_EQ(options->Version, 2020.01);
  EXPECT_EQ(options->NurbsDivisions, 16);
  EXPECT_EQ(g_opt.Obj(), before);
  EXPECT_FALSE(g_opt->IsLoaded());
  EXPECT_EQ(Member("Fix").Int(), 1);
  // The library tree is made all the same, for the root's preset folder.
  ASSERT_NE(g_lib.Obj(), nullptr);
  // A load asks for the path without making folders and writes no fresh files.
  EXPECT_FALSE(fs::exists(legacyPath));
}

TEST_F(OptionsFilesTest, SavedFilesAndTheirFormat) {
  options->NurbsDivisions = 32;
  ASSERT_EQ(SaveOptions(options, g_opt), 1);
  const Bytes leg = Read(legacyPath);
  ASSERT_EQ(leg.size(), 3000u);
  // The version is the loader's to set: a block never loaded is written
  // with the value it holds.
  EXPECT_EQ(F64(leg, 0), 0.0);
  EXPECT_EQ(I32(leg, 36), 1031);  // the host's locale, taken before saving
  // NurbsDivisions lies at byte 468 of the block; moving it would break files already stored.
  EXPECT_EQ(I32(leg, 468), 32);
  const Bytes tree = Read(treePath);
  ASSERT_GE(tree.size(), 4u);
  // The payload opens with the root's field count as a 32-bit integer.
  EXPECT_EQ(I32(tree, 0), 97);
  // The whole tree file is the root's payload.
  MemBlock m;
  MemBlockW w(m);
  ASSERT_TRUE(g_opt->Export(w));
  // Equal sizes mean that the file has no header or trailer around the payload.
  EXPECT_EQ(tree.size(), m.GetSize());

  // After a load the block carries its version.
  EXPECT_TRUE(LoadOptions(options, g_opt));
  ASSERT_EQ(SaveOptions(options, g_opt), 1);
  const Bytes again = Read(legacyPath);
  ASSERT_EQ(again.size(), 3000u);
  EXPECT_EQ(F64(again, 0), 2020.01);
  std::uint64_t bits;
  std::memcpy(&bits, again.data(), 8);
  EXPECT_EQ(bits, 0x409F900A3D70A3D7ull);
}

TEST_F(OptionsFilesTest, SettingsTravelThroughTheFiles) {
  LoadOptions(options, g_opt);  // as every activation does first
  options->NurbsDivisions = 40;
  options->RandSelRatio = 0.75;
  std::strcpy(options->DxfDir, "/drawings");
  *Member("Fix").IntM() = 1;
  static_cast<DblCell*>(Member("FreezeErr").GetM())->value = 0.125;
  *Field(Set("SnapData"), "DeltaWeightPrec").IntM() = 3;
  *Field(Set("ElementLOpt"), "LType").IntM() = 5;
  ASSERT_EQ(SaveOptions(options, g_opt), 1);

  // Fresh objects take the place of the changed ones, so the values checked below can come from
  // nowhere but the files.
  options = new OptLeg;
  g_opt = new Opt;
  Opt* root = g_opt.Obj();
  EXPECT_TRUE(LoadOptions(options, g_opt));
  EXPECT_EQ(g_opt.Obj(), root);  // read into the root in place
  EXPECT_TRUE(g_opt->IsLoaded());
  EXPECT_EQ(options->NurbsDivisions, 40);
  EXPECT_EQ(options->RandSelRatio, 0.75);
  EXPECT_STREQ(options->DxfDir, "/drawings");
  EXPECT_EQ(Member("Fix").Int(), 1);
  EXPECT_EQ(static_cast<DblCell*>(Member("FreezeErr").GetM())->value, 0.125);
  // 3 is the top of the range 0 to 3 for this field, so the repair after the import must leave it
  // alone.
  EXPECT_EQ(Field(Set("SnapData"), "DeltaWeightPrec").Int(), 3);
  EXPECT_EQ(Field(Set("ElementLOpt"), "LType").Int(), 5);
  // The loaded tree is refreshed: nothing left marked.
  EXPECT_FALSE(g_opt->IsDirty());
}

TEST_F(OptionsFilesTest, EveryLoadRebuildsTheLibraryTree) {
  ASSERT_EQ(SaveOptions(options, g_opt), 1);
  LoadOptions(options, g_opt);
  const Lib* first = g_lib.Obj();
  ASSERT_NE(first, nullptr);
  LoadOptions(options, g_opt);
  EXPECT_NE(g_lib.Obj(), nullptr);
  // The new Lib is made before the holder lets go of the old one, so the two addresses cannot
  // coincide. The old pointer is compared but not followed.
  EXPECT_NE(g_lib.Obj(), first);
}

// Each case gives the file's bytes and what a load must make of them. Ten bytes are under the 32
// needed, so Reserved8 becomes 0. Forty bytes give their first 32, which hold the version and
// Reserved8 (4.5), while NurbsDivisions takes its default of 16. A file that is too long counts as
// whole, and the surplus is ignored.
TEST_F(OptionsFilesTest, LegacyFilesOfOtherSizesAndVersions) {
  OptLeg custom;
  custom.Version = 2020.01;
  custom.NurbsDivisions = 64;
  custom.Reserved8 = 4.5;
  std::uint8_t image[OptLeg::kSize];
  custom.ToBytes(image);
  const Bytes whole(image, image + OptLeg::kSize);
  struct {
    const char* what;
    Bytes file;
    bool result;
    int divisions;
    double reserved8;
  } cases[] = {
      {"whole block", whole, true, 64, 4.5},
      {"other version", whole, true, 16, 4.5},
      {"NaN version", whole, true, 16, 4.5},
      {"ten bytes", Bytes(whole.begin(), whole.begin() + 10), false, 16, 0.0},
      {"forty bytes", Bytes(whole.begin(), whole.begin() + 40), false, 16, 4.5},
      {"longer file", whole, true, 64, 4.5},
      {"empty file", Bytes(), false, 16, 0.0},
  };
  // These three lines address the cases by position, so a new case belongs at the end or the
  // indices must follow.
  PutF64(cases[1].file, 0, 2020.0);
  // NaN equals nothing, itself included, so the version test must reject it like any foreign
  // number.
  PutF64(cases[2].file, 0, std::nan(""));
  cases[5].file.resize(3500, 0xCD);
  for (auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The save at the end of the previous case left a tree file. Reading it would make the load
    // answer true whatever the legacy file held.
    fs::remove(treePath);
    Write(legacyPath, c.file);
    options = new OptLeg;
    // 3 is neither the default nor the stored 64, so a load that left the field alone would show.
    options->NurbsDivisions = 3;
    EXPECT_EQ(LoadOptions(options, g_opt), c.result);
    EXPECT_EQ(options->Version, 2020.01);
    EXPECT_EQ(options->NurbsDivisions, c.divisions);
    EXPECT_EQ(options->Reserved8, c.reserved8);
    EXPECT_EQ(options->LocaleInfo, 1033);
    // The next save writes exactly one block.
    ASSERT_EQ(SaveOptions(options, g_opt), 1);
    EXPECT_EQ(Read(legacyPath).size(), 3000u);
  }
}

TEST_F(OptionsFilesTest, DamagedLegacyValuesAreClamped) {
  OptLeg custom;
  custom.Version = 2020.01;
  custom.NurbsDivisions = -5;
  custom.RandSurfCount = 1000;
  custom.ArchLibType = 40;
  custom.Lib1D.LibType = 77;
  // Fills the whole field and leaves no terminator. Clamping has to put one in, which gives the
  // 259 characters expected below.
  std::memset(custom.DxfDir, 'a', sizeof custom.DxfDir);
  std::uint8_t image[OptLeg::kSize];
  custom.ToBytes(image);
  Write(legacyPath, Bytes(image, image + OptLeg::kSize));
  // The result tells whether a file was read whole, not whether its values were usable.
  EXPECT_TRUE(LoadOptions(options, g_opt));
  EXPECT_EQ(options->NurbsDivisions, 1);
  EXPECT_EQ(options->RandSurfCount, 5);
  EXPECT_EQ(options->ArchLibType, 6);
  EXPECT_EQ(options->Lib1D.LibType, 0);
  EXPECT_EQ(std::strlen(options->DxfDir), 259u);
}

TEST_F(OptionsFilesTest, DamagedTreeFileGivesAFreshRoot) {
  ASSERT_EQ(SaveOptions(options, g_opt), 1);
  Bytes junk(5000);
  // A fixed seed gives the same junk in every run, so a failure can be repeated.
  std::uint32_t x = 12345;
  for (auto& b : junk) {
    x = x * 1103515245u + 12345u;
    b = static_cast<std::uint8_t>(x >> 24);
  }
  PutI32(junk, 0, 97);  // a plausible count, then nonsense
  // The second file is shorter than the four-byte count itself, so the import fails at its first
  // read.
  for (const Bytes& file : {junk, Bytes{1, 2, 3}}) {
    Write(treePath, file);
    *Member("Fix").IntM() = 1;
    Opt* before = g_opt.Obj();
    // Still true: the legacy file was read whole, and a tree replaced by a fresh root counts as
    // read as well.
    EXPECT_TRUE(LoadOptions(options, g_opt));
    ASSERT_NE(g_opt.Obj(), nullptr);
    EXPECT_NE(g_opt.Obj(), before);
    EXPECT_EQ(Member("Fix").Int(), 0);
    EXPECT_FALSE(g_opt->IsLoaded());
    ASSERT_NE(g_lib.Obj(), nullptr);
  }
}

TEST_F(OptionsFilesTest, KeepingTheRootADamagedTreeChangesNothingAGoodOneLoads) {
  *Member("Fix").IntM() = 2;
  ASSERT_EQ(SaveOptions(options, g_opt), 1);
  const Bytes good = Read(treePath);
  Bytes junk(5000, 0xA5);
  PutI32(junk, 0, 97);  // a plausible count, then nonsense
  Write(treePath, junk);
  *Member("Fix").IntM() = 1;
  Opt* live = g_opt.Obj();
  // The counter runs for the whole process, so the checks compare with this value and not with
  // zero.
  const unsigned loads = LoadOptionsCount();
  bool damaged = false;
  EXPECT_TRUE(LoadOptionsKeepRoot(options, g_opt, damaged));  // the legacy file was read whole
  EXPECT_TRUE(damaged);
  // The junk was tried on a scratch root, so the live root keeps its address, its Fix of 1 and its
  // unloaded state.
  EXPECT_EQ(g_opt.Obj(), live);
  EXPECT_EQ(Member("Fix").Int(), 1);
  EXPECT_FALSE(g_opt->IsLoaded());
  EXPECT_EQ(LoadOptionsCount(), loads + 1);

  Write(treePath, good);
  EXPECT_TRUE(LoadOptionsKeepRoot(options, g_opt, damaged));
  EXPECT_FALSE(damaged);
  // A good payload passes the trial and is then imported into the live root itself, so links into
  // it still hold.
  EXPECT_EQ(g_opt.Obj(), live);
  EXPECT_EQ(Member("Fix").Int(), 2);
  EXPECT_TRUE(g_opt->IsLoaded());
  EXPECT_EQ(LoadOptionsCount(), loads + 2);

  // Without holders nothing is loaded or counted.
  SObject<Opt> none;
  EXPECT_FALSE(LoadOptionsKeepRoot(options, none, damaged));
  // The flag is cleared before the holders are checked, so even a refused load leaves no old value
  // in it.
  EXPECT_FALSE(damaged);
  EXPECT_EQ(LoadOptionsCount(), loads + 2);
}

TEST_F(OptionsFilesTest, EmptyOrMissingTreeFileKeepsTheTree) {
  ASSERT_EQ(SaveOptions(options, g_opt), 1);
  Write(treePath, Bytes());
  *Member("Fix").IntM() = 1;
  Opt* before = g_opt.Obj();
  EXPECT_TRUE(LoadOptions(options, g_opt));  // the legacy file was read whole
  // A size of zero counts as nothing to read, so no import is tried that could fail and replace
  // the root.
  EXPECT_EQ(g_opt.Obj(), before);
  EXPECT_EQ(Member("Fix").Int(), 1);
  EXPECT_FALSE(g_opt->IsLoaded());
}

TEST_F(OptionsFilesTest, TreeFileThatIsAFolderEndsTheLoad) {
  fs::create_directories(treePath);
  EXPECT_FALSE(LoadOptions(options, g_opt));
  // A path that is no regular file ends the load before the library tree is made, unlike a missing
  // file. The legacy half has run by then, so the block still has its version.
  EXPECT_EQ(g_lib.Obj(), nullptr);
  EXPECT_EQ(options->Version, 2020.01);
}

// The stored fields of a root payload: name, key and the bytes from the size
// on.
struct StoredField {
  std::string name;
  Bytes header;  // name and key as stored
  Bytes rest;    // size, version, value, end
};

// Walks a payload as SaveOptions writes it: a 32-bit count, then for each field a 32-bit name
// length, the name in two-byte characters, an 8-byte key, an 8-byte size and that many bytes. It
// trusts these numbers, so it suits intact files and not damaged ones.
std::vector<StoredField> SplitPayload(const Bytes& tree) {
  std::vector<StoredField> out;
  std::size_t p = 4;
  const std::int32_t count = ReadI32(tree, 0);
  for (int k = 0; k < count; ++k) {
    StoredField f;
    const std::size_t start = p;
    std::int32_t n;
    std::memcpy(&n, tree.data() + p, 4);
    p += 4;
    // Takes the low byte of each two-byte character, which is enough for plain ASCII names.
    for (int c = 0; c < n; ++c) f.name += static_cast<char>(tree[p + 2 * c]);
    // Steps over the name and the key. For "Fix" the header is 4 + 6 + 8 = 18 bytes.
    p += 2 * static_cast<std::size_t>(n) + 8;
    f.header.assign(tree.begin() + static_cast<long>(start), tree.begin() + static_cast<long>(p));
    std::uint64_t size;
    std::memcpy(&size, tree.data() + p, 8);
    // The size does not count its own 8 bytes, hence the 8 added here and in the step below.
    f.rest.assign(tree.begin() + static_cast<long>(p), tree.begin() + static_cast<long>(p + 8 + size));
    p += 8 + size;
    out.push_back(f);
  }
  return out;
}

// The count comes from the vector, so adding or removing fields still gives a consistent payload.
Bytes JoinPayload(const std::vector<StoredField>& fields) {
  Bytes out(4);
  const std::int32_t n = static_cast<std::int32_t>(fields.size());
  std::memcpy(out.data(), &n, 4);
  for (const auto& f : fields) {
    out.insert(out.end(), f.header.begin(), f.header.end());
    out.insert(out.end(), f.rest.begin(), f.rest.end());
  }
  return out;
}

// A stored int field of another name.
StoredField IntField(const char* name, unsigned long long key, std::int32_t value) {
  StoredField f;
  f.name = name;
  const std::int32_t n = static_cast<std::int32_t>(std::strlen(name));
  f.header.resize(4);
  std::memcpy(f.header.data(), &n, 4);
  for (int c = 0; c < n; ++c) {
    f.header.push_back(static_cast<std::uint8_t>(name[c]));
    f.header.push_back(0);
  }
  // The key is written with its lowest byte first, as are the numbers copied by memcpy on a
  // little-endian machine.
  for (int b = 0; b < 8; ++b) f.header.push_back(static_cast<std::uint8_t>(key >> (8 * b)));
  const char* ver = "2020.010000";
  // The body is 4 bytes of version length, 22 of version text, 4 of value and a closing zero byte:
  // 31 in all, which is the size stored before it.
  Bytes body(4);
  const std::int32_t vn = 11;
  std::memcpy(body.data(), &vn, 4);
  for (int c = 0; c < 11; ++c) {
    body.push_back(static_cast<std::uint8_t>(ver[c]));
    body.push_back(0);
  }
  for (int b = 0; b < 4; ++b) body.push_back(static_cast<std::uint8_t>(value >> (8 * b)));
  body.push_back(0);
  const std::uint64_t size = body.size();
  f.rest.resize(8);
  std::memcpy(f.rest.data(), &size, 8);
  f.rest.insert(f.rest.end(), body.begin(), body.end());
  return f;
}

TEST_F(OptionsFilesTest, TreeOfAnotherBuildLoadsMemberByMember) {
  *Member("Fix").IntM() = 1;
  *Member("SketchColor").IntM() = 3;
  *Field(Set("Global"), "ButtonSizePix").IntM() = 64;
  ASSERT_EQ(SaveOptions(options, g_opt), 1);
  auto fields = SplitPayload(Read(treePath));
  ASSERT_EQ(fields.size(), 97u);
  // One member fewer, two more (one of them of a class nobody knows).
  fields.erase(fields.begin() + 7);  // SketchColor
  fields.push_back(IntField("NewCount", Crc64Const("IntCell"), 5));
  // No class is registered under this key, so the reader can get past the field just by its stored
  // size.
  fields.insert(fields.begin() + 3, IntField("Gizmo", 0x123456789ull, 9));
  Write(treePath, JoinPayload(fields));

  g_opt = new Opt;
  *Member("SketchColor").IntM() = 11;
  Opt* root = g_opt.Obj();
  EXPECT_TRUE(LoadOptions(options, g_opt));
  EXPECT_EQ(g_opt.Obj(), root);
  EXPECT_TRUE(g_opt->IsLoaded());
  EXPECT_EQ(Member("Fix").Int(), 1);
  EXPECT_EQ(Member("SketchColor").Int(), 11);  // not stored: kept
  EXPECT_EQ(Field(Set("Global"), "ButtonSizePix").Int(), 64);
  // Foreign fields in the file must not be added to the root.
  EXPECT_EQ(g_opt->TagCount(), 97);
}

TEST_F(OptionsFilesTest, DamagedMemberIsSkippedAndTheRestLoads) {
  *Member("Fix").IntM() = 1;
  *Field(Set("Global"), "ButtonSizePix").IntM() = 64;
  ASSERT_EQ(SaveOptions(options, g_opt), 1);
  auto fields = SplitPayload(Read(treePath));
  ASSERT_EQ(fields[1].name, "SnapData");
  // The snapping options' own field count says far more than is there.
  auto& snap = fields[1].rest;
  // Where the value starts within the field: 8 bytes of size, 4 of version length and 22 of
  // version text, so offset 34. For a sub-object the value begins with its own field count.
  const std::size_t value = 8 + 4 + 2 * 11;
  // The field's stored size stays right, so the root's reader can still find the next member.
  PutI32(snap, static_cast<int>(value), 100000);
  Write(treePath, JoinPayload(fields));

  g_opt = new Opt;
  EXPECT_TRUE(LoadOptions(options, g_opt));
  EXPECT_TRUE(g_opt->IsLoaded());
  EXPECT_EQ(Member("Fix").Int(), 1);
  EXPECT_EQ(Field(Set("Global"), "ButtonSizePix").Int(), 64);
}

TEST_F(OptionsFilesTest, ZeroSensitivityAndForeignViewportAxesFallBack) {
  *Field(Set("SnapData"), "DeltaSens").IntM() = 0;
  *Field(*static_cast<HCell*>(Field(Set("Global"), "PickPortAxis").GetM()), "PortAxis").IntM() = 9;
  *Field(*static_cast<HCell*>(Field(Set("AutoRoof"), "ObjPortAxis").GetM()), "PortAxis").IntM() = -3;
  *Field(*static_cast<HCell*>(Field(Set("ExtendRoof"), "ObjPortAxis").GetM()), "PortAxis").IntM() = 5;
  // Saving checks no ranges, so the unusable values reach the file as they are.
  ASSERT_EQ(SaveOptions(options, g_opt), 1);
  g_opt = new Opt;
  EXPECT_TRUE(LoadOptions(options, g_opt));
  // A sensitivity of 0 falls back to the default of 1. The axes 9 and -3 lie outside 0 to 5 and
  // become 1, though they sit two levels below the root; 5 is the last valid axis and stays.
  EXPECT_EQ(Field(Set("SnapData"), "DeltaSens").Int(), 1);
  EXPECT_EQ(Field(*static_cast<HCell*>(Field(Set("Global"), "PickPortAxis").GetM()), "PortAxis").Int(), 1);
  EXPECT_EQ(Field(*static_cast<HCell*>(Field(Set("AutoRoof"), "ObjPortAxis").GetM()), "PortAxis").Int(), 1);
  EXPECT_EQ(Field(*static_cast<HCell*>(Field(Set("ExtendRoof"), "ObjPortAxis").GetM()), "PortAxis").Int(), 5);
}

// Choices and switches stored outside their items (a Line "Mode" of 9 left
// no line to draw in every later run), enumerations outside their values,
// a tree that cannot be read and a legacy block that is cut short: each
// load resets what it cannot use, says which file and what was wrong, and
// keeps the file beside as "<name>.damaged"; the same damage is said once.
TEST_F(OptionsFilesTest, DamagedFilesAreSaidAndKeptBeside) {
  // A block never loaded holds version 0. Saved like that, it would be reported as damaged too and
  // add a second message to each case.
  options->Version = OptLeg::kVersion;
  struct Case {
    const char* name;
    // Runs after a first good save and changes either the tree in memory or a file directly.
    std::function<void()> damage;
    bool legacy;  // the damaged file is the legacy one
    // The text between the brackets of the warning. It names the first bad value found and counts
    // the rest, so the two bad values of the second case read "and 1 more".
    std::string what;
    std::function<bool()> repaired;
  } cases[] = {
      {"line mode", [&] { *Field(Set("Line"), "Mode").IntM() = 9; }, false, "LineObjOpt Mode 9 out of range",
       [&] { return Field(Set("Line"), "Mode").Int() == 0; }},
      {"angle step and boolean mode",
       [&] {
         *Field(Set("SnapData"), "DeltaAnglePrec").IntM() = 9;
         *Field(Set("Prim"), "CurBoolean").IntM() = -2;
       },
       false, "SnapOpt DeltaAnglePrec 9 out of range and 1 more",
       [&] { return Field(Set("SnapData"), "DeltaAnglePrec").Int() == 0 && Field(Set("Prim"), "CurBoolean").Int() == 0; }},
      {"rectangle mode", [&] { *Field(Set("Rect"), "Mode").IntM() = 7; }, false, "RectObjOpt Mode 7 out of range",
       [&] { return Field(Set("Rect"), "Mode").Int() == 1; }},
      {"tree junk", [&] { Write(treePath, Bytes{1, 2, 3}); }, false, "not readable as options", [] { return true; }},
      {"short legacy block", [&] { Write(legacyPath, Bytes(100, 0)); }, true, "only 100 of 3000 bytes",
       [] { return true; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh root keeps the damage of one case out of the next.
    g_opt = new Opt;
    ASSERT_EQ(SaveOptions(options, g_opt), 1);
    c.damage();
    // Damage made in memory needs this second save to reach the file; damage written straight to a
    // file would be overwritten by it.
    if (c.what != "not readable as options" && !c.legacy) {
      ASSERT_EQ(SaveOptions(options, g_opt), 1);
    }
    const std::string path = c.legacy ? legacyPath : treePath;
    // Taken before the load, so the copy kept beside can be compared with exactly what was there.
    const Bytes damaged = Read(path);
    host.journal.messages.clear();
    g_opt = new Opt;
    LoadOptions(options, g_opt);
    // One message also shows that the other, intact file raised none. The cases damage their file
    // differently, so a copy kept from an earlier case does not silence this one.
    ASSERT_EQ(host.journal.messages.size(), 1u);
    const modeler::Message& m = host.journal.messages[0];
    EXPECT_EQ(m.kind, "warning");
    EXPECT_EQ(m.line1, "ZARVO options file damaged (" + c.what + "); fresh options replace it.");
    EXPECT_EQ(m.line2, path + " (kept as " + path + ".damaged)");
    EXPECT_EQ(Read(path + ".damaged"), damaged);
    EXPECT_TRUE(c.repaired());
    // Read again before a save: kept already, not said again.
    host.journal.messages.clear();
    g_opt = new Opt;
    LoadOptions(options, g_opt);
    EXPECT_TRUE(host.journal.messages.empty());
    options->Version = OptLeg::kVersion;
  }
}

TEST_F(OptionsFilesTest, UnwritableFolderFailsAndKeepsTheOldFiles) {
  options->NurbsDivisions = 20;
  ASSERT_EQ(SaveOptions(options, g_opt), 1);
  const Bytes oldLeg = Read(legacyPath);
  const Bytes oldTree = Read(treePath);
  // Skipping here is fine for clean-up, since TearDown runs all the same.
  if (!Protect()) GTEST_SKIP() << "this machine cannot protect a folder";
  options->NurbsDivisions = 30;
  *Member("Fix").IntM() = 1;
  EXPECT_EQ(SaveOptions(options, g_opt), 0);
  Unprotect();
  EXPECT_EQ(Read(legacyPath), oldLeg);
  EXPECT_EQ(Read(treePath), oldTree);
  // No temporary file is left behind.
  int files = 0;
  for (const auto& e : fs::directory_iterator(folder)) files += e.is_regular_file();
  // Just the two options files: neither a temporary file nor the probe remains.
  EXPECT_EQ(files, 2);
}

TEST_F(OptionsFilesTest, FailingWriteStopsTheSaveAndKeepsTheOldFiles) {
  ASSERT_EQ(SaveOptions(options, g_opt), 1);
  const Bytes oldLeg = Read(legacyPath);
  const Bytes oldTree = Read(treePath);
  // Files may grow to 1,000 bytes only: the block cannot be written whole.
  rlimit old;
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
  // Writing past the limit raises SIGXFSZ, which ends the process by default. Ignored, it lets the
  // write return an error that the save can report.
  auto oldHandler = signal(SIGXFSZ, SIG_IGN);
  rlimit small = old;
  // Lowers the soft limit alone; the hard limit stays, so the old value can be set again.
  small.rlim_cur = 1000;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  options->NurbsDivisions = 30;
  const int result = SaveOptions(options, g_opt);
  // Restored before the checks, so that the test's own output is not held to 1,000 bytes.
  setrlimit(RLIMIT_FSIZE, &old);
  signal(SIGXFSZ, oldHandler);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(Read(legacyPath), oldLeg);
  // The 3,000-byte block is written first and fails, so the save stops before it reaches the tree
  // file.
  EXPECT_EQ(Read(treePath), oldTree);
}

// A read-only options file stays as the user left it; a linked one is saved
// where the link points; a FIFO in the options' place is neither read (which
// would block) nor replaced.
TEST_F(OptionsFilesTest, ReadOnlyLinkedAndSpecialFilesAreLeftAsTheyAre) {
  // A block of this build's version, which a load reads without a word.
  options->Version = OptLeg::kVersion;
  ASSERT_EQ(SaveOptions(options, g_opt), 1);
  const Bytes oldLeg = Read(legacyPath);
  ::chmod(legacyPath.c_str(), 0444);
  options->NurbsDivisions = 30;
  EXPECT_EQ(SaveOptions(options, g_opt), 0);
  EXPECT_EQ(Read(legacyPath), oldLeg);
  struct stat st;
  ASSERT_EQ(::stat(legacyPath.c_str(), &st), 0);
  // The save must not loosen the mode to get its way.
  EXPECT_EQ(st.st_mode & 07777, 0444u);
  ::chmod(legacyPath.c_str(), 0644);

  // Lies outside the options folder, so the save has to follow the link to reach it.
  const std::string real = temp.Root() + "/kept/options.cfg";
  fs::create_directories(fs::path(real).parent_path());
  fs::rename(legacyPath, real);
  fs::create_symlink(real, legacyPath);
  EXPECT_EQ(SaveOptions(options, g_opt), 1);
  EXPECT_TRUE(fs::is_symlink(legacyPath));
  EXPECT_EQ(Read(real).size(), 3000u);
  // NurbsDivisions is still 30 from the refused save, so different bytes show that this one
  // arrived.
  EXPECT_NE(Read(real), oldLeg);

  fs::remove(treePath);
  ASSERT_EQ(::mkfifo(treePath.c_str(), 0644), 0);
  host.journal.messages.clear();
  LoadOptions(options, g_opt);
  // The legacy file, read through its link, is in order, so the one warning is about the FIFO.
  ASSERT_EQ(host.journal.messages.size(), 1u);
  EXPECT_EQ(host.journal.messages[0].kind, "warning");
  EXPECT_EQ(host.journal.messages[0].line1, "ZARVO options file is not a regular file; it was not read.");
  EXPECT_EQ(host.journal.messages[0].line2, treePath);
  // The legacy file is saved, but a save counts as done just when both files are written.
  EXPECT_EQ(SaveOptions(options, g_opt), 0);
  EXPECT_TRUE(fs::is_fifo(treePath));
}

TEST_F(OptionsFilesTest, NothingToSaveWithoutTheObjects) {
  g_opt.ResetObj();
  EXPECT_EQ(SaveOptions(options, g_opt), 0);
  // The holders are checked before the path is asked for, so not even the legacy half is written.
  EXPECT_FALSE(fs::exists(legacyPath));
  EXPECT_FALSE(LoadOptions(options, g_opt));
}

}  // namespace

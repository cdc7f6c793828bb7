// Library files on arbitrary bytes. The first byte picks the reader (its
// value modulo 3): 0 a 1D shape file (.s1d), 1 a 2D shape file (.s2d),
// 2 a preset's tool list (the version line "version %d", then the block of
// that version). The rest is the file, written into a library root made
// when the target starts (removed at exit) and loaded as the library store
// loads it.
//
// Beyond "no crash, no leak, no undefined behaviour": a shape that loads
// draws its thumbnail, and one that is saved again reads back with the same
// curves, segments and control-point counts; a tool list that loads is
// written as version 2 and reads back with the same entries and selection.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>

#include "bridge/LwElements.h"
#include "fuzz/LibraryRoot.h"
#include "foundation/platform/FileSave.h"
#include "foundation/text/BFile.h"
#include "foundation/text/QFormat.h"
#include "geometry/curves/Cur.h"
#include "tools/library/ParamPreset.h"
#include "tools/library/Shape1D.h"
#include "tools/library/Shape2D.h"

namespace {

const std::string& g_root = FuzzLibraryRoot();

void Check(bool ok) {
  if (!ok) std::abort();
}

class NullThumb : public BThumbDraw {
 public:
  void DRAW_LINE_SEG(const Vec3<double>&, const Vec3<double>&, int) override {}
  void DRAW_TEXT(const char*, const Vec3<double>&, int) override {}
};

class FuzzPreset : public ParamPreset {
 public:
  void Reset() override { ResetToolList(); }
  void Copy(ParamPreset*) override {}
  bool LoadFile(const char*, const char*, const char*) override { return false; }
  bool SaveFile(const char*) override { return false; }
};

void SameCurves(const Curs& a, const Curs& b) {
  Check(a.curs.count == b.curs.count);
  for (int c = 0; c < a.curs.count; ++c) {
    const Cur& x = *a.curs.items[c];
    const Cur& y = *b.curs.items[c];
    Check(x.segs.count == y.segs.count && x.closed == y.closed);
    for (int j = 0; j < x.segs.count; ++j) Check(x.segs.items[j]->Count() == y.segs.items[j]->Count());
  }
}

template <class S>
void LoadShape(int type, const std::string& name) {
  LwElements el;
  S s(el, e_LibType(type));
  if (!s.LoadFile(g_root.c_str(), "F", name.c_str())) return;
  NullThumb thumb;
  s.drawShapeThumb(thumb, false);
  const std::string again = g_root + libDesc[type].dir + "/F/again" + libDesc[type].ext;
  Check(s.SaveFile(again.c_str()));
  S back(el, e_LibType(type));
  Check(back.LoadFile(g_root.c_str(), "F", ("again" + std::string(libDesc[type].ext)).c_str()));
  Check(back.shapeType == s.shapeType);
  SameCurves(s.curs, back.curs);
}

void ToolList(const std::string& path) {
  std::FILE* f = OpenRegularFile(path.c_str(), nullptr);
  if (!f) return;
  FuzzPreset p;
  BFile b{f};
  int version = 0;
  const bool ok = QFScanf(f, "version %d\n", &version) == 1 && p.LoadToolList(b, version);
  std::fclose(f);
  if (!ok) return;
  std::FILE* out = std::tmpfile();
  if (!out) return;
  BFile w{out};
  p.SaveToolList(w);
  std::rewind(out);
  FuzzPreset back;
  Check(back.LoadToolList(w, 2));
  std::fclose(out);
  Check(back.toolList.count == p.toolList.count && back.SelIndex() == p.SelIndex());
  for (int i = 0; i < p.toolList.count; ++i) {
    Check(std::strcmp(back.toolList.items[i]->dir.Text(), p.toolList.items[i]->dir.Text()) == 0);
    Check(std::strcmp(back.toolList.items[i]->file.Text(), p.toolList.items[i]->file.Text()) == 0);
    Check(back.toolList.items[i]->type == 7);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0 || g_root.empty()) return 0;
  const int mode = data[0] % 3;
  const int type = mode == 2 ? 1 : mode;
  const std::string name = std::string("in") + (mode == 2 ? ".psr" : libDesc[type].ext);
  const std::string path = g_root + libDesc[type].dir + "/F/" + name;
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data + 1), static_cast<std::streamsize>(size - 1));
  }
  if (mode == 0) {
    LoadShape<Shape1D>(0, name);
  } else if (mode == 1) {
    LoadShape<Shape2D>(1, name);
  } else {
    ToolList(path);
  }
  return 0;
}

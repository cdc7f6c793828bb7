// Shingle preset files (".psr") on arbitrary bytes: the bytes are written as
// a file of the shingle preset library and loaded into a preset that held a
// known recipe.
//
// Beyond "no crash, no leak, no undefined behaviour": a load that fails
// leaves the preset as it was (no readable version 1 or 2 line) or reset;
// a load that succeeds leaves every value finite and every entry a shingle
// shape whose names are within the limits and stay below the library root,
// and saving it and loading the saved file gives the same preset.

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "fuzz/LibraryRoot.h"
#include "objects/roofs/ShinglesPreset.h"

namespace {

const std::string& g_root = FuzzLibraryRoot();

void Check(bool ok) {
  if (!ok) std::abort();
}

void Known(ShinglesPreset& p) {
  p.toolList.items =
      MoveItemToCont(p.toolList.items, p.toolList.count, p.toolList.capacity, new PFile("k", "k.s3d", e_LibType(7)), 4);
  p.SetSelIndex(0);
  p.flags = 1;
  for (int i = 0; i < ShinglesPreset::kValueCount; ++i) p.values[i] = i + 0.5;
}

bool Same(const ShinglesPreset& a, const ShinglesPreset& b) {
  if (a.toolList.count != b.toolList.count || a.SelIndex() != b.SelIndex() || a.flags != b.flags) return false;
  for (int i = 0; i < a.toolList.count; ++i) {
    const PFile& x = *a.toolList.items[i];
    const PFile& y = *b.toolList.items[i];
    if (std::strcmp(x.dir.Text(), y.dir.Text()) != 0 || std::strcmp(x.file.Text(), y.file.Text()) != 0 ||
        x.type != y.type)
      return false;
  }
  for (int i = 0; i < ShinglesPreset::kValueCount; ++i)
    if (std::memcmp(&a.values[i], &b.values[i], sizeof(double)) != 0) return false;
  return true;
}

bool IsReset(const ShinglesPreset& p) {
  if (p.toolList.count != 0 || p.SelIndex() != -1 || p.flags != 0) return false;
  for (double v : p.values)
    if (v != 0) return false;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (g_root.empty()) return 0;
  const std::string dir = g_root + libDesc[10].dir + "/F/";
  {
    std::ofstream out(dir + "in.psr", std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  ShinglesPreset before;
  Known(before);
  ShinglesPreset p;
  Known(p);
  if (!p.LoadFile(g_root.c_str(), "F", "in.psr")) {
    Check(Same(p, before) || IsReset(p));
    return 0;
  }
  for (double v : p.values) Check(std::isfinite(v));
  // The known entry stays first: entries read are appended.
  for (int i = 1; i < p.toolList.count; ++i) {
    const PFile& e = *p.toolList.items[i];
    Check(e.type == 7);
    Check(std::strlen(e.dir.Text()) < 260 && std::strlen(e.file.Text()) < 256);
    Check(e.dir.Text()[0] != '/' && e.file.Text()[0] != '/');
    Check(OldLibFile::IsSafeLibName(e.dir.Text(), nullptr));
  }
  Check(p.SaveFile((dir + "again.psr").c_str()));
  ShinglesPreset back;
  Check(back.LoadFile(g_root.c_str(), "F", "again.psr"));
  // Values come back as six decimals print them; a second round is exact.
  Check(back.SaveFile((dir + "again2.psr").c_str()));
  ShinglesPreset again;
  Check(again.LoadFile(g_root.c_str(), "F", "again2.psr"));
  Check(Same(back, again));
  Check(back.toolList.count == p.toolList.count && back.SelIndex() == p.SelIndex() && back.flags == p.flags);
  for (int i = 0; i < ShinglesPreset::kValueCount; ++i) Check(std::fabs(back.values[i] - p.values[i]) <= 5e-7 * (1 + std::fabs(p.values[i])));
  return 0;
}

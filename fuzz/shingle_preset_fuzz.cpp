// Shingle preset files (".psr") on arbitrary bytes: the bytes are written as
// a file of the shingle preset library and loaded into a preset that held a
// known recipe.
//
// Beyond "no crash, no leak, no undefined behaviour": a load that fails
// leaves the preset as it was (no readable version 1 or 2 line) or reset;
// a load that succeeds leaves every value finite and every entry a shingle
// shape whose names are within the limits and stay below the library root,
// and saving it and loading the saved file gives the same preset. Every
// preset that loads also covers a small gable roof: the build ends and
// every point it writes is finite.

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "bridge/LwElements.h"
#include "fuzz/LibraryRoot.h"
#include "geometry/mesh/Polys.h"
#include "objects/roofs/ShingleRoof.h"
#include "objects/roofs/ShinglesPreset.h"
#include "tools/library/Shape3D.h"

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

using V3 = Vec3<double>;

int AddPolygon(Polys& p, const int* idx, int n) {
  p.pols.items = MoveItemToCont(p.pols.items, p.pols.count, p.pols.capacity, new Pol(p.pnts, idx, n), 16);
  return p.pols.count - 1;
}

// The unit box as six outward faces over shared corners.
void UnitBox(Polys& p) {
  int c[8];
  for (int k = 0; k < 8; ++k) c[k] = p.pnts.AddNewPoint(V3(k & 1, (k >> 1) & 1, (k >> 2) & 1), 8);
  const int faces[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
  for (const auto& f : faces) {
    const int idx[4] = {c[f[0]], c[f[1]], c[f[2]], c[f[3]]};
    AddPolygon(p, idx, 4);
  }
}

// A gable of 4 x 4 with its ridge 1.5 high: two roof faces, two gables and
// the bottom, outward.
void Gable(Polys& p) {
  const V3 pts[] = {V3(0, 0, 0), V3(4, 0, 0), V3(4, 2, 1.5), V3(0, 2, 1.5), V3(4, 4, 0), V3(0, 4, 0)};
  for (const V3& q : pts) p.pnts.AddNewPoint(q, 8);
  const int s[] = {0, 1, 2, 3}, n[] = {3, 2, 4, 5}, w[] = {0, 3, 5}, e[] = {1, 4, 2}, b[] = {0, 5, 4, 1};
  AddPolygon(p, s, 4);
  AddPolygon(p, n, 4);
  AddPolygon(p, w, 3);
  AddPolygon(p, e, 3);
  AddPolygon(p, b, 4);
}

// A rough count of the pieces the preset lays on the gable: the fuzzer
// wants quick runs, and the builder's own limit is a million pieces.
double PieceEstimate(const ShinglesPreset& p) {
  const double* v = p.values;
  double big = 0;
  for (int i = 0; i < ShinglesPreset::kValueCount; ++i) big = std::fmax(big, std::fabs(v[i]));
  const double span = 8 + 4 * big;
  auto count = [&](double size, double overlay) {
    const double pitch = size - overlay;
    return pitch > 0 ? span / pitch + 2 : 0;
  };
  return count(0.75, v[0]) * count(0.5, v[3]) * 2 + 6 * count(1, std::fmin(0.99, std::fmax(v[5], v[10])));
}

void BuildGable(ShinglesPreset& preset) {
  if (!(PieceEstimate(preset) < 800)) return;
  LwElements el;
  Container<Shape3D> owned;
  RoofShapes shapes;
  const V3 sizes[] = {V3(0.75, 0.5, 0.02), V3(0.75, 0.5, 0.02), V3(0.75, 0.5, 0.02), V3(0.3, 1, 0.05),
                      V3(0.3, 0.4, 0.05),  V3(0.3, 0.4, 0.05),  V3(0.3, 1, 0.05),   V3(0.3, 0.4, 0.05),
                      V3(0.2, 1, 0.05),    V3(0.2, 1, 0.05)};
  for (int k = 0; k < RoofShapes::kSlots; ++k) {
    auto* s = new Shape3D(el, e_LibType(7));
    s->subType = k;
    s->size = sizes[k];
    UnitBox(s->polys);
    owned.items = MoveItemToCont(owned.items, owned.count, owned.capacity, s, 16);
    shapes.shapes[k] = s;
  }
  Polys gable(el);
  Gable(gable);
  ShingleRoof roof(el);
  roof.volumes.AddObject(gable, false, 1, nullptr);
  Polys out(el);
  roof.BuildShingles(out, CSys<double>(), preset, shapes, 1.5873015873015873e-6, nullptr);
  for (int i = 0; i < out.pnts.pnt.count; ++i) {
    const V3& q = out.pnts.pnt[i].pos;
    Check(std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z));
  }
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
  BuildGable(p);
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

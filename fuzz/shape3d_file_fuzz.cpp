// 3D library shape files (.s3d) on arbitrary bytes. The first byte picks
// the library type the file is read as (2 + its value modulo 8, so 2 to 9:
// the shingles, type 7, read the sub type and pivots of version 2); the
// rest is the file, written into a library root made when the target starts
// (removed at exit) and loaded as the library store loads it.
//
// Every shape that loads is also fitted, in the output modes 0 to 3, at a
// target size taken from the input's last three bytes, the last for the
// first axis (each (b mod 64) / 8 - 1, so -1 to 6.875 with 0 among them;
// the reader leaves bytes after the file's last line alone): placed by an
// instance carrying its pivots, hung on one and on two points, and its
// opening outline. A nested instance naming "F" and "in.s3d" of the same
// type is the file itself, so self-nesting reaches the fitting's guard.
// Mode 1 writes no polygon and at most one record, mode 0 no record, and
// every written corner names a written point.
//
// Beyond "no crash, no leak, no undefined behaviour": a shape that loads is
// saved (version 4) and read back into a fresh shape, which must hold the
// same points, polygons and their corners and materials, instances with
// their points, UV maps with their values and lists (those that have
// both: the writer leaves the others out), outline, pivots and marked
// intervals.

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "bridge/LwElements.h"
#include "fuzz/LibraryRoot.h"
#include "geometry/mesh/ShpInst.h"
#include "tools/library/Shape3D.h"

namespace {

const std::string& g_root = FuzzLibraryRoot();

void Check(bool ok) {
  if (!ok) std::abort();
}

const char* MaterialName(const Elements& el, int m) {
  return m >= 0 && m < el.materials.count && el.materials.items[m] ? el.materials.items[m]->value.Text() : nullptr;
}

void Same(const Shape3D& a, const Shape3D& b) {
  const Polys& p = a.polys;
  const Polys& q = b.polys;
  Check(p.pnts.pnt.count == q.pnts.pnt.count && p.pols.count == q.pols.count && p.insts.count == q.insts.count);
  for (int j = 0; j < p.pols.count; ++j) {
    const Pol& x = *p.pols.items[j];
    const Pol& y = *q.pols.items[j];
    Check(x.corners.count == y.corners.count && x.sketchColor == y.sketchColor && x.freezeMark == y.freezeMark);
    for (int c = 0; c < x.corners.count; ++c) Check(x.corners.items[c] == y.corners.items[c]);
    const char* mx = MaterialName(a.elements, x.material);
    const char* my = MaterialName(b.elements, y.material);
    Check((mx == nullptr) == (my == nullptr) && (!mx || std::strcmp(mx, my) == 0));
  }
  for (int k = 0; k < p.insts.count; ++k) {
    Check(p.insts.items[k]->IsEqual(*q.insts.items[k]));
    Check(p.insts.items[k]->pnts.count == q.insts.items[k]->pnts.count);
  }
  // Maps without values or without polygon lists are not written.
  int n = 0;
  for (int m = 0; m < p.uvMaps.count; ++m) {
    const auto& x = *p.uvMaps.items[m];
    if (x.values.count == 0 || x.pols.count == 0) continue;
    Check(n < q.uvMaps.count);
    const auto& y = *q.uvMaps.items[n++];
    Check(x.values.count == y.values.count && x.pols.count == y.pols.count);
    for (int j = 0; j < x.pols.count; ++j) {
      Check(x.pols.items[j]->count == y.pols.items[j]->count);
      for (int c = 0; c < x.pols.items[j]->count; ++c) Check(x.pols.items[j]->items[c] == y.pols.items[j]->items[c]);
    }
  }
  Check(n == q.uvMaps.count);
  Check(a.outline.count == b.outline.count && a.pivots.count == b.pivots.count);
  for (int axis = 0; axis < 3; ++axis) Check(a.intervals[axis].count == b.intervals[axis].count);
  Check(a.shapeType == b.shapeType && a.subType == b.subType);
}

void Written(const Polys& out, int mode) {
  if (mode == 0) Check(out.insts.count == 0);
  if (mode == 1) Check(out.pols.count == 0 && out.insts.count <= 1);
  for (int i = 0; i < out.pols.count; ++i) {
    const Pol* p = out.pols.items[i];
    if (!p) continue;
    for (int c = 0; c < p->corners.count; ++c)
      Check(p->corners.items[c] >= 0 && p->corners.items[c] < out.pnts.pnt.count);
  }
}

void Fit(Shape3D& s, const std::uint8_t* data, std::size_t size) {
  Vec3<double> target;
  for (int a = 0; a < 3; ++a) target[a] = (data[size - 1 - a] % 64) / 8.0 - 1.0;
  CSys<double> cs;
  cs.origin = Vec3<double>(1, 2, 3);
  VectorArray<Vec3<double>, double> pts;
  for (int k = 0; k < s.pivots.count && k < 2; ++k) {
    Vec3<double> p;
    cs.CalcPntCsToWorld(p, s.pivots.items[k].x * target.x, s.pivots.items[k].y * target.y,
                        s.pivots.items[k].z * target.z);
    pts.Add(p, 2);
  }
  const Vec4<double> corners(0.25, -0.5, 1.0, 3.0);
  const ShpInst inst(cs, target, pts.count ? &pts : nullptr, &corners, s.id.type, "F", "in.s3d");
  for (int mode = 0; mode <= 3; ++mode) {
    Polys out(s.elements);
    s.TransfShpInstPolysOut(out, inst, mode);
    Written(out, mode);
    Polys one(s.elements);
    s.TransfElement1P(one, cs.origin, cs, mode);
    Written(one, mode);
    Polys two(s.elements);
    s.TransfElement2P(two, cs.origin, cs.origin + target, cs, mode);
    Written(two, mode);
  }
  VectorArray<Vec3<double>, double> outline;
  s.CalculatePolyLineInt(outline, target);
  Check(outline.count == s.outline.count);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0 || g_root.empty()) return 0;
  const int type = 2 + data[0] % 8;
  const std::string folder = g_root + libDesc[type].dir + "/F/";
  {
    std::ofstream out(folder + "in.s3d", std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data + 1), static_cast<std::streamsize>(size - 1));
  }
  LwElements el;
  Shape3D s(el, e_LibType(type));
  if (!s.LoadFile(g_root.c_str(), "F", "in.s3d")) return 0;
  Check(s.isLoaded && s.state == 1);
  Check(s.SaveFile((folder + "again.s3d").c_str()));
  LwElements el2;
  Shape3D back(el2, e_LibType(type));
  Check(back.LoadFile(g_root.c_str(), "F", "again.s3d"));
  Same(s, back);
  if (size >= 4) Fit(s, data, size);
  return 0;
}

// Shape3D: writing the .s3d text file, version 4.

#include <algorithm>
#include <vector>

#include "foundation/platform/TextFileSave.h"
#include "foundation/text/BFile.h"
#include "foundation/text/QFormat.h"
#include "geometry/mesh/ShpInst.h"
#include "tools/library/Shape3D.h"

namespace {

// Also used for plain numbers such as types, colours and corner indices, since the format gives
// each of them its own line.
void WriteCount(BFile& f, int n) { QFPrintf(f.file, "%d\n", n); }

// The count goes first, so an empty array still writes its "0" line.
void WritePoints(BFile& f, const VectorArray<Vec3<double>, double>& pts) {
  WriteCount(f, pts.count);
  for (int k = 0; k < pts.count; ++k) f.WriteVEC3Duni(pts.items[k]);
}

}  // namespace

// The block order below is the format itself, so a change here needs the same change in the
// reader. The path is first used by Commit at the end.
bool Shape3D::SaveFile(const char* path) {
  TextFileSave save;
  BFile f{save.File()};
  if (!f.file) return false;
  // Empty polygon slots are not written; every per-polygon block below
  // walks the same slots.
  std::vector<int> pols;
  // The list keeps slot numbers, not pointers, because the UV lists are looked up by slot: slots
  // {p, null, p} give {0, 2} and a written count of 2.
  for (int j = 0; j < polys.pols.count; ++j)
    if (polys.pols.items[j]) pols.push_back(j);

  QFPrintf(f.file, "shape library 3D version %d\n", 4);
  WriteCount(f, shapeType);
  WriteCount(f, subType);
  f.WriteVEC3Duni(size);
  QFPrintf(f.file, "%lf %lf\n", patternRange.lo, patternRange.hi);
  WritePoints(f, outline);

  WriteCount(f, static_cast<int>(pols.size()));
  // All points are written, used or not, so the corner indices need no renumbering.
  WriteCount(f, polys.pnts.pnt.count);
  for (int k = 0; k < polys.pnts.pnt.count; ++k) f.WriteVEC3Duni(polys.pnts.pnt.items[k].pos);
  for (int j : pols) {
    const Pol& p = *polys.pols.items[j];
    WriteCount(f, p.sketchColor);
    WriteCount(f, p.corners.count);
    for (int c = 0; c < p.corners.count; ++c) WriteCount(f, p.corners.items[c]);
  }

  // The count precedes the records, so this test and the skip in the next loop have to agree.
  int insts = 0;
  for (int k = 0; k < polys.insts.count; ++k) insts += polys.insts.items[k] ? 1 : 0;
  WriteCount(f, insts);
  for (int k = 0; k < polys.insts.count; ++k) {
    const ShpInst* s = polys.insts.items[k];
    if (!s) continue;
    WriteCount(f, s->libType);
    f.WriteSTR(s->libDir);
    f.WriteSTR(s->libPart);
    f.WriteVEC3Duni(s->placement.origin);
    f.WriteVEC3Duni(s->placement.I);
    f.WriteVEC3Duni(s->placement.J);
    f.WriteVEC3Duni(s->placement.K);
    f.WriteVEC3Duni(s->size);
    WritePoints(f, s->pnts);
  }

  // The materials the polygons use, numbered densely in the order of their
  // element-model index.
  std::vector<int> used;
  // A negative material means none and gets no table entry.
  for (int j : pols)
    if (polys.pols.items[j]->material >= 0) used.push_back(polys.pols.items[j]->material);
  // unique drops only neighbouring repeats, and lower_bound below needs sorted input. Materials 5,
  // -1, 2 give the table {2, 5} and the polygon numbers 1, -1, 0.
  std::sort(used.begin(), used.end());
  used.erase(std::unique(used.begin(), used.end()), used.end());
  WriteCount(f, static_cast<int>(used.size()));
  const Container<CMaterial>& mats = elements.materials;
  for (int m : used) {
    // A material missing from the element model still gets an entry; skipping it would shift the
    // numbers of those after it.
    if (m < mats.count && mats.items[m]) {
      f.WriteSTR(mats.items[m]->value);
      f.WriteVEC3Duni(mats.items[m]->color);
    } else {
      QFPrintf(f.file, "%d %s\n", 7, "Default");
      f.WriteVEC3Duni(Vec3<double>(0.7, 0.7, 0.7));
    }
  }
  for (int j : pols) {
    const Pol& p = *polys.pols.items[j];
    const auto at = std::lower_bound(used.begin(), used.end(), p.material);
    const int dense = p.material >= 0 && at != used.end() && *at == p.material ? int(at - used.begin()) : -1;
    QFPrintf(f.file, "%d %d\n", dense, p.freezeMark);
  }

  // Maps with values and polygon lists; each polygon gets one index per
  // corner (-1 where its list has none), so the reader's count holds.
  int maps = 0;
  // Counted with the same conditions as the skip in the loop below.
  for (int k = 0; k < polys.uvMaps.count; ++k) {
    const auto* m = polys.uvMaps.items[k];
    maps += m && m->values.count > 0 && m->pols.count > 0 ? 1 : 0;
  }
  WriteCount(f, maps);
  for (int k = 0; k < polys.uvMaps.count; ++k) {
    const auto* m = polys.uvMaps.items[k];
    if (!m || m->values.count == 0 || m->pols.count == 0) continue;
    f.WriteSTR(m->name);
    WriteCount(f, m->values.count);
    for (int v = 0; v < m->values.count; ++v) QFPrintf(f.file, "%lf %lf\n", m->values.items[v].x, m->values.items[v].y);
    for (int j : pols) {
      const DynamicArray<int>* list = m->List(j);
      const int corners = polys.pols.items[j]->corners.count;
      for (int c = 0; c < corners; ++c) {
        const int idx = list && c < list->count ? list->items[c] : -1;
        // An index outside the map's values is written as -1, like a missing one.
        WriteCount(f, idx >= 0 && idx < m->values.count ? idx : -1);
      }
    }
  }

  // An axis without intervals still writes its zero count, which keeps the axes in place.
  for (const DynamicArray<Range<double>>& axis : intervals) {
    WriteCount(f, axis.count);
    for (const Range<double>& r : axis) QFPrintf(f.file, "%lf %lf\n", r.lo, r.hi);
  }
  WritePoints(f, pivots);
  return save.Commit(path);
}

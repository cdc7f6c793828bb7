// Shape3D: a new 3D library shape made from a scene object and the capture
// settings of the add-to-library tools, in normalised shape space.

#include <cmath>
#include <utility>

#include "geometry/cuts/CutEdgLeg.h"
#include "geometry/mesh/ShpInst.h"
#include "tools/framework/GObj.h"
#include "tools/library/Shape3D.h"
#include "tools/library/Shape3dSettings.h"

namespace {

// Component a of the box's corners.
double& Lo(BBox<double>& b, int a) { return b.min[a]; }
double& Hi(BBox<double>& b, int a) { return b.max[a]; }

// The first- and second-axis extents of world points in the frame.
bool ExtentXY(BBox<double>& box, const VectorArray<Vec3<double>, double>& pts, const CSys<double>& cs) {
  if (pts.count == 0) return false;
  BBox<double> b;
  cs.CalcBoxWorldToCs(b, pts);
  for (int a = 0; a < 2; ++a) {
    Lo(box, a) = b.min[a];
    Hi(box, a) = b.max[a];
  }
  return true;
}

}  // namespace

void Shape3D::outlinePolysBottom(VectorArray<Vec3<double>, double>& out, const Polys& p, const CSys<double>& cs) {
  BBox<double> b;
  p.CalcBoxCS(b, cs);
  cs.OutlineBOXbottom(out, b);
}

void Shape3D::outlinePolysTop(VectorArray<Vec3<double>, double>& out, const Polys& p, const CSys<double>& cs) {
  BBox<double> b;
  p.CalcBoxCS(b, cs);
  cs.OutlineBOXtop(out, b);
}

bool Shape3D::CreateFromScene(const char* rootFolder, GObj* obj, int* partIndex, int kind, int sub,
                              CSys<double>& placement, const CSys<double>& toolCS, Shape3dSettings& settings,
                              bool showMessage) {
  const Polys* all = obj ? obj->polys.Obj() : nullptr;
  const Container<CutEdgLeg>* parts = obj ? &obj->volumes.objects : nullptr;
  const int partCount = parts ? parts->count : 0;
  const bool anyPols = all && all->pols.count > 0;
  const int instCount = all ? all->insts.count : 0;
  if (!anyPols && instCount == 0 && partCount == 0) {
    if (showMessage) ShowError("No polygons in scene!");
    return false;
  }
  if (kind < 0 || kind > 2) return false;
  Reset();
  root = rootFolder;

  // Which geometry, and the shape type.
  const Polys* taken = all;
  int type = 2;
  if (kind == 0 && partIndex && partCount > 0) {
    const int i = WrapIndex(*partIndex, partCount);
    taken = parts->items[i];
    type = taken && taken->IsPolVolumeObj() ? 0 : 2;
    ++*partIndex;
  } else if (kind != 2) {
    type = partCount == 1 ? 0 : 1;
    for (int k = 0; k < partCount; ++k)
      if (parts->items[k] && !parts->items[k]->IsPolVolumeObj()) type = 2;
  }
  shapeType = type;
  subType = sub;

  BBox<double> b;
  b.SetEmpty();
  if (taken) taken->CalcBoxCS(b, toolCS);
  if (id.type > 9) return false;
  Vec3<double> o;  // the shape's origin in the tool frame
  switch (static_cast<int>(id.type)) {
    case 2:
    case 7:
    case 8:
    case 9:
      if (taken) outlinePolysBottom(outline, *taken, toolCS);
      o = Vec3<double>(b.min.x, b.min.y, settings.base_set ? settings.base_hi : b.min.z);
      break;
    case 3:
    case 4:
      if (settings.outline_pnts.count > 0) {
        outline = settings.outline_pnts;
        if (outline.count > 2 && !(outline.items[0] == outline.items[outline.count - 1]))
          outline.Add(outline.items[0], 4);
        ExtentXY(b, settings.outline_pnts, toolCS);
      } else if (taken) {
        outlinePolysTop(outline, *taken, toolCS);
      }
      ExtentXY(b, settings.toolrect_pnts, toolCS);
      if (settings.base_set) {
        b.max.z = settings.base_hi;
        if (sub == 1 && settings.base_lo < settings.base_hi) b.min.z = settings.base_lo;
      }
      o = Vec3<double>(b.min.x, b.min.y, b.max.z);
      break;
    case 5:
    case 6: {
      if (settings.startend_set) {
        b.min.x = settings.startend_min;
        b.max.x = settings.startend_max;
      }
      if (settings.ground_set) b.min.y = settings.ground;
      const double w = std::fabs(b.max.x - b.min.x);
      // A run without length has no fractions: the pattern stays (0, 1).
      if (settings.pattern_set && w > 0 && std::isfinite(w)) {
        double d = (settings.pattern_min - b.min.x) / w, f = (settings.pattern_max - b.min.x) / w;
        if (d > f) std::swap(d, f);
        patternRange = Range<double>(d < 0 ? 0 : d, f > 1 ? 1 : f);
      }
      o = Vec3<double>(b.min.x, b.min.y, settings.base_set ? settings.base_hi : (b.min.z + b.max.z) / 2);
      break;
    }
    default:
      return false;
  }
  size = Vec3<double>(b.max.x - b.min.x, b.max.y - b.min.y, b.max.z - b.min.z);

  // The normalising frame: the tool axes divided by the source size (an
  // axis without size keeps its length), at the shape's origin.
  CSys<double> norm = toolCS;
  toolCS.CalcPntCsToWorld(norm.origin, o);
  Vec3<double>* axes[3] = {&norm.I, &norm.J, &norm.K};
  for (int a = 0; a < 3; ++a)
    if (size[a] >= 1e-10) *axes[a] = *axes[a] / size[a];
  auto normalise = [&](const Vec3<double>& p) {
    Vec3<double> l;
    norm.CalcPntWorldToCs(l, p);
    return l;
  };

  if (taken) polys.AddPolysNurbsUV(*taken, true, false, false);
  polys.uvMaps.ResetUnused();
  for (int k = 0; k < instCount; ++k)
    if (all->insts.items[k])
      polys.insts.items = MoveItemToCont(polys.insts.items, polys.insts.count, polys.insts.capacity,
                                         all->insts.items[k]->Clone(), 4);

  const DynamicArray<Range<double>>* marks[3] = {&settings.int_x, &settings.int_y, &settings.int_z};
  const Vec3<double> toolAxes[3] = {toolCS.I, toolCS.J, toolCS.K};
  for (int a = 0; a < 3; ++a) {
    auto at = [&](double v) { return normalise(toolCS.origin + toolAxes[a] * v)[a]; };
    for (int k = 0; k < marks[a]->count; ++k)
      intervals[a].Add(Range<double>(at(marks[a]->items[k].lo), at(marks[a]->items[k].hi)), marks[a]->count);
  }
  if (settings.pivots.count > 0) {
    const Vec3<double>& k = toolCS.K;
    const double kk = k.Dot(k);
    const Vec3<double> shift = kk > 0 ? k * -((settings.pivots.items[0] - norm.origin).Dot(k) / kk) : Vec3<double>();
    for (int i = 0; i < settings.pivots.count; ++i) pivots.Add(normalise(settings.pivots.items[i] + shift), 2);
  }

  polys.TransfPolysXY(norm);
  norm.CalculatePntsWorldToCs_XY(outline, outline);
  for (int k = 0; k < polys.insts.count; ++k) {
    ShpInst* inst = polys.insts.items[k];
    if (!inst) continue;
    for (int i = 0; i < inst->pnts.count; ++i) inst->pnts.items[i] = normalise(inst->pnts.items[i]);
    CSys<double>& c = inst->placement;
    const Vec3<double> w = c.origin;
    const Vec3<double> ends[3] = {w + c.I * inst->size.x, w + c.J * inst->size.y, w + c.K * inst->size.z};
    c.origin = normalise(w);
    Vec3<double>* inAxes[3] = {&c.I, &c.J, &c.K};
    for (int a = 0; a < 3; ++a) {
      *inAxes[a] = normalise(ends[a]) - c.origin;
      inst->size[a] = inAxes[a]->Len();
      inAxes[a]->Normalize();
    }
    inst->AllocBox();
  }

  placement = toolCS;
  placement.origin = norm.origin;
  placement.Scale2(size);
  polys.RefreshBB();
  polys.CalcBox(box);
  isLoaded = true;
  return true;
}

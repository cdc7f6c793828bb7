// Shape3D: fitting a shape into a target size by its marked intervals,
// freezing it into world polygons and instance records, the buffer its
// nested shapes are loaded into once, and the dispatch by library type.

#include <algorithm>
#include <cmath>
#include <string>

#include "foundation/containers/Container.h"
#include "foundation/text/Path.h"
#include "geometry/mesh/ShpInst.h"
#include "tools/library/Shape3D.h"

namespace {

// A file's identity on the fitting chain: its type, folder and name with
// empty and "." parts dropped, so "F", "F/" and "./F/." name one folder.
// ".." never gets this far: the loader refuses names holding it.
std::string ChainKey(int type, const char* dir, const char* file) {
  // The type leads the key, so equal paths under two types stay distinct: type 2 with "./F/" and
  // "a.s3d" gives "2/F/a.s3d".
  std::string key = std::to_string(type);
  for (const char* text : {dir, file}) {
    if (!text) continue;
    const std::string s(text);
    std::size_t at = 0;
    while (at <= s.size()) {
      std::size_t end = s.find('/', at);
      if (end == std::string::npos) end = s.size();
      const std::string part = s.substr(at, end - at);
      if (!part.empty() && part != ".") key += "/" + part;
      at = end + 1;
    }
  }
  return key;
}

// The shapes being fitted on this thread, outermost first: a nested
// instance of one of them would fit it again without end.
struct FitChain {
  // Only the first count entries are live; a pop leaves its text behind for the next push to
  // overwrite.
  std::string keys[Shape3D::kMaxNesting];
  int count = 0;
};
thread_local FitChain t_chain;

// Holds a shape on the chain for one scope, so the pop happens on every way out of it.
class ChainLink {
 public:
  explicit ChainLink(const Shape3D& s) {
    if (t_chain.count < Shape3D::kMaxNesting) {
      t_chain.keys[t_chain.count++] = ChainKey(s.id.type, s.id.dir.Text(), s.id.file.Text());
      // Remembers whether this link pushed: on a full chain it did not, and popping then would
      // drop an outer shape's key.
      pushed = true;
    }
  }
  ~ChainLink() {
    if (pushed) --t_chain.count;
  }
  // A copy would pop the same entry a second time.
  ChainLink(const ChainLink&) = delete;
  ChainLink& operator=(const ChainLink&) = delete;

 private:
  bool pushed = false;
};

// Whether a nested shape may be fitted inside the current chain.
bool MayNest(const Shape3D& s) {
  // The depth limit also stops long chains of different files, which the key comparison below
  // would let through.
  if (t_chain.count >= Shape3D::kMaxNesting) return false;
  const std::string key = ChainKey(s.id.type, s.id.dir.Text(), s.id.file.Text());
  for (int k = 0; k < t_chain.count; ++k)
    if (t_chain.keys[k] == key) return false;
  return true;
}

// The one coordinate remap of every point of the shape.
double RemapCoord(const AxisRanges& src, const AxisRanges& dest, double v) {
  const int n = std::min(src.count, dest.count);
  for (int s = 0; s < n; ++s) {
    const Range<double>& r = src.items[s];
    // Written as a negation so that NaN fails the test in each segment and falls through to the
    // return of v.
    if (!(r.lo <= v && v <= r.hi)) continue;
    const Range<double>& d = dest.items[s];
    const double len = r.hi - r.lo;
    // A segment without length has no fraction: its points go to the start.
    if (len == 0.0) return d.lo;
    return d.lo + (d.hi - d.lo) * ((v - r.lo) / len);
  }
  return v;
}

}  // namespace

void Shape3D::CalculateSrcIntervals() {
  // The first axis serves as the "already built" flag for all three. If it has no extent it stays
  // empty, and the partition is worked out again on the next call.
  if (srcSegs[0].count > 0) return;
  const bool opening = id.type >= 3 && id.type <= 6;
  for (int a = 0; a < 3; ++a) {
    AxisRanges& segs = srcSegs[a];
    DynamicArray<bool>& marked = segMarked[a];
    segs.Reset();
    marked.Reset();
    double lo = 0.0, hi = 0.0;
    // An unset or inverted box leaves lo == hi == 0, which yields no segments unless the widening
    // below applies.
    if (box.isSet && box.min[a] <= box.max[a]) {
      lo = box.min[a];
      hi = box.max[a];
    }
    if (opening) {
      // Widens only: a box from 0.2 to 0.8 becomes [0, 1], while one from -0.5 to 2 stays as it
      // is.
      lo = std::min(lo, 0.0);
      hi = std::max(hi, 1.0);
    }
    // The author's marks in ascending order, overlapping ones merged: the
    // segments must partition the axis for the remap to be one-to-one.
    AxisRanges marks;
    for (int k = 0; k < intervals[a].count; ++k) {
      Range<double> r = intervals[a].items[k];
      if (r.lo > r.hi) std::swap(r.lo, r.hi);
      // Non-finite ends are dropped before the sort, whose ordering NaN would break.
      if (std::isfinite(r.lo) && std::isfinite(r.hi)) marks.Add(r, intervals[a].count);
    }
    std::sort(marks.items, marks.items + marks.count,
              [](const Range<double>& x, const Range<double>& y) { return x.lo < y.lo; });
    int merged = 0;
    for (int k = 0; k < marks.count; ++k) {
      // Strictly less, so marks that only touch stay two segments. [0, 0.07] and [0.05, 0.1]
      // become [0, 0.1].
      if (merged > 0 && marks.items[k].lo < marks.items[merged - 1].hi) {
        // The maximum matters when a mark lies wholly inside the previous one: it must not shorten
        // it.
        marks.items[merged - 1].hi = std::max(marks.items[merged - 1].hi, marks.items[k].hi);
        continue;
      }
      marks.items[merged++] = marks.items[k];
    }
    marks.count = merged;
    for (int k = 0; k < marks.count; ++k) {
      const Range<double>& r = marks.items[k];
      if (r.hi < lo || r.lo > hi) continue;
      const double s = std::max(lo, r.lo), e = std::min(hi, r.hi);
      // A mark that is a point, or is clipped to one at the box's end, would only add a segment
      // without length.
      if (s == e) continue;
      const double last = segs.count > 0 ? segs.items[segs.count - 1].hi : lo;
      // The gap since the last segment becomes a free one. With a box [0, 1] and marks [0, 0.1]
      // and [0.9, 1], this adds [0.1, 0.9] between them.
      if (last < s) {
        segs.Add(Range<double>(last, s), 4);
        marked.Add(false, 4);
      }
      segs.Add(Range<double>(s, e), 4);
      marked.Add(true, 4);
    }
    const double last = segs.count > 0 ? segs.items[segs.count - 1].hi : lo;
    if (last < hi) {
      segs.Add(Range<double>(last, hi), 4);
      marked.Add(false, 4);
    }
  }
}

// Results are fractions of the target, which the caller's matrix scales up. Marked parts keep
// their natural length while they fit, and free parts share the rest. Needs the segments of
// CalculateSrcIntervals. Size 2, target 6, marks 0.1 + 0.1: f = 2 * 0.2 / 6 = 0.0667, km = 0.333,
// kf = 0.9333 / 0.8 = 1.1667, so each mark spans 0.2 and the middle 5.6 in target units.
void Shape3D::CalculateDestIntervals(AxisRanges* dest, const Vec3<double>& target, const Range<double>* pivots) const {
  const bool opening = id.type == 3 || id.type == 4;
  for (int a = 0; a < 3; ++a) {
    const AxisRanges& segs = srcSegs[a];
    const DynamicArray<bool>& marked = segMarked[a];
    AxisRanges& out = dest[a];
    out.Reset();
    // [lo, hi] is the source stretch that fills the target, and p the source coordinate that lands
    // on 0. Pivots may run backwards, so p can be the upper end.
    double lo = 0.0, hi = 1.0, p = 0.0;
    if (pivots) {
      p = pivots[a].lo;
      lo = std::min(pivots[a].lo, pivots[a].hi);
      hi = std::max(pivots[a].lo, pivots[a].hi);
    } else if (a == 2 && opening) {
      lo = -1.0;
      hi = 0.0;
    }
    const double N = size[a], D = target[a];
    double S = 0.0;
    for (int s = 0; s < segs.count; ++s) {
      if (!marked.items[s]) continue;
      // Only what lies inside the reference stretch counts; parts of the shape beyond it are
      // scaled but do not use up the target.
      const double from = std::max(lo, segs.items[s].lo), to = std::min(hi, segs.items[s].hi);
      if (to > from) S += to - from;
    }
    double f = D != 0.0 ? N * S / D : 0.0;
    // The marks no longer fit, so they take the whole target and the free parts shrink to nothing:
    // size 2, target 0.2 gives f = 2, cut to 1, and each 0.1 mark gets half.
    if (f > 1.0) f = 1.0;
    // With no mark inside the stretch, marked parts beyond it still get their natural scale N / D.
    // A zero target gives 0 instead of a division by zero.
    const double km = S != 0.0 ? f / S : (D != 0.0 ? N / D : 0.0);
    const double freeLen = (hi - lo) - S;
    // When marks cover the whole stretch there is no free part to absorb the difference, and the
    // shape keeps its natural length in a larger target.
    const double kf = freeLen != 0.0 ? (1.0 - f) / freeLen : 0.0;
    out.ReAllocMem(segs.count);
    double at = 0.0;
    for (int s = 0; s < segs.count; ++s) {
      const double len = (marked.items[s] ? km : kf) * (segs.items[s].hi - segs.items[s].lo);
      out.Add(Range<double>(at, at + len), segs.count);
      at += len;
    }
    // The segments were laid end to end from 0; this shifts them all so that p falls on 0. For
    // types 3 and 4 on the third axis, [-1, 0] is first laid as [0, 1], p = 0 sits at q = 1, and
    // the shift gives [-1, 0]. If no segment holds p, nothing moves.
    for (int s = 0; s < segs.count; ++s) {
      const Range<double>& r = segs.items[s];
      if (!(r.lo <= p && p <= r.hi)) continue;
      const Range<double>& d = out.items[s];
      const double len = r.hi - r.lo;
      const double q = len != 0.0 ? d.lo + (d.hi - d.lo) * (p - r.lo) / len : d.lo;
      if (q != 0.0)
        for (int k = 0; k < out.count; ++k) out.items[k] = Range<double>(out.items[k].lo - q, out.items[k].hi - q);
      break;
    }
  }
}

void Shape3D::TransfPntsSrcDest(const AxisRanges* src, const AxisRanges* dest, Vec3<double>& p) const {
  for (int a = 0; a < 3; ++a) p[a] = RemapCoord(src[a], dest[a], p[a]);
}

void Shape3D::TransfPntsSrcDest(const AxisRanges* src, const AxisRanges* dest,
                                VectorArray<Vec3<double>, double>& pts) const {
  for (int i = 0; i < pts.count; ++i) TransfPntsSrcDest(src, dest, pts.items[i]);
}

void Shape3D::AddInstRecord(Polys& out, const CSys<double>& placement, const Vec3<double>& sz,
                            const VectorArray<Vec3<double>, double>* points, const Vec4<double>* corners) const {
  auto* inst = new ShpInst(placement, sz, points, corners, id.type, id.dir.Text(), id.file.Text());
  out.insts.items = MoveItemToCont(out.insts.items, out.insts.count, out.insts.capacity, inst, 16);
}

// Null lists mean all polygons and all nested instances. Nested shapes whose file did not load are
// left out.
Interval Shape3D::FreezeShapePolys(Polys& out, const CSys<double>& m, const AxisRanges* src, const AxisRanges* dest,
                                   int nestedMode, const DynamicArray<int>* polygons,
                                   const DynamicArray<int>* instances) {
  return Freeze(out, m, src, dest, nestedMode, polygons, instances, false);
}

void Shape3D::CopyListed(Polys& copy, const DynamicArray<int>& list) const {
  // Only the points the listed polygons use: a fence writes its shape once
  // per piece, and every piece carrying all the shape's points would leave
  // the unused ones behind in the output.
  const Points<double>& from = polys.pnts;
  // Maps a source point to its index in the copy, -1 until it is first used, so listed polygons
  // that share a corner still share one point.
  DynamicArray<int> at(from.pnt.count);
  for (int i = 0; i < at.count; ++i) at.items[i] = -1;
  DynamicArray<int> corners;
  for (int k = 0; k < list.count; ++k) {
    const int i = list.items[k];
    const Pol* src = i >= 0 && i < polys.pols.count ? polys.pols.items[i] : nullptr;
    Pol* made = nullptr;
    if (src) {
      corners.Reset();
      for (int c = 0; c < src->corners.count; ++c) {
        const int p = src->corners.items[c];
        // A corner naming no point is dropped, and the polygon is made from those that remain.
        if (p < 0 || p >= from.pnt.count) continue;
        if (at.items[p] < 0) {
          at.items[p] = copy.pnts.pnt.count;
          copy.pnts.pnt.Add(from.pnt.items[p], 16);
        }
        corners.Add(at.items[p], src->corners.count);
      }
      made = new Pol(copy.pnts, corners.items, corners.count);
      made->elemI = src->elemI;
      made->sketchColor = src->sketchColor;
      made->material = src->material;
      made->freezeMark = src->freezeMark;
    }
    // An index naming no polygon keeps its empty slot, so the UV lists
    // below stay with their polygons.
    copy.pols.items = MoveItemToCont(copy.pols.items, copy.pols.count, copy.pols.capacity, made, list.count);
  }
  copy.uvMaps.Unify(polys.uvMaps, 0);
  copy.uvMaps.AddUvPolysExt(polys, list);
}

Interval Shape3D::Freeze(Polys& out, const CSys<double>& m, const AxisRanges* src, const AxisRanges* dest,
                         int nestedMode, const DynamicArray<int>* polygons, const DynamicArray<int>* instances,
                         bool withUnloaded) {
  const int before = out.pols.count;
  {
    // The work is done on a copy: the shape's own polygons stay in source units for the next fit,
    // and what out already holds is not transformed. The block frees the copy before the nested
    // shapes recurse.
    Polys copy(polys.elem);
    if (!polygons) {
      copy.AddPolysNurbsUV(polys, true, true, false);
    } else {
      CopyListed(copy, *polygons);
    }
    // The remap must come before the matrix, because the segments are in the shape's own
    // coordinates.
    for (int i = 0; i < copy.pnts.pnt.count; ++i) TransfPntsSrcDest(src, dest, copy.pnts.pnt.items[i].pos);
    copy.TransfRightCStoPlatfCS(m);
    out.AddPolysNurbsUV(copy, true, true, false);
  }
  const int n = instances ? instances->count : polys.insts.count;
  if (n > 0) {
    // Linked before MayNest is asked, so an instance of this very shape is refused too.
    ChainLink link(*this);
    for (int k = 0; k < n; ++k) {
      const int i = instances ? instances->items[k] : k;
      const ShpInst* nested = i >= 0 && i < polys.insts.count ? polys.insts.items[i] : nullptr;
      if (!nested) continue;
      Shape3D* shape = GetInstanceShapeBuffered(*nested);
      if (!shape->isLoaded && !withUnloaded) continue;
      if (!MayNest(*shape)) continue;
      // Moved on a copy, since the stored instance must stay in this shape's units for later fits.
      ShpInst moved(*nested);
      TransfShpInstPivotsCSys(src, dest, moved, m);
      shape->TransfShpInstPolysOut(out, moved, nestedMode);
    }
  }
  // Start and count of the polygons added, those of nested shapes included.
  return Interval(before, out.pols.count - before);
}

Interval Shape3D::TransfShape(Polys& out, const CSys<double>& cs, const Vec3<double>& target, int mode) {
  // Written before any nested shape, so a parent's record precedes those of its children.
  if (WritesRecord(mode)) AddInstRecord(out, cs, target, nullptr, nullptr);
  const int nested = NestedMode(mode);
  if (nested < 0) return Interval(out.pols.count, 0);
  CalculateSrcIntervals();
  AxisRanges dest[3];
  CalculateDestIntervals(dest, target, nullptr);
  CSys<double> m = cs;
  // The destination intervals are fractions, so the target size enters through the matrix axes.
  m.Scale2(target);
  return FreezeShapePolys(out, m, srcSegs, dest, nested, nullptr, nullptr);
}

// The type of this shape picks the routine, not the one stored in inst. For type 8 the number of
// points decides: none fits by size, one or two go by the points and ignore inst.size.
void Shape3D::TransfShpInstPolysOut(Polys& out, const ShpInst& inst, int mode) {
  switch (static_cast<int>(id.type)) {
    case 3:
    case 4:
      // The tolerance is single-precision 1e-5, as the openings always had.
      TransfWinDoor(out, inst.placement, &inst.corners, inst.size, mode, static_cast<double>(1e-5f));
      return;
    case 5:
      TransfFence(out, inst.placement, inst.size, mode);
      return;
    case 8:
      if (inst.pnts.count == 0)
        TransfShape(out, inst.placement, inst.size, mode);
      else if (inst.pnts.count == 1)
        TransfElement1P(out, inst.pnts.items[0], inst.placement, mode);
      else if (inst.pnts.count == 2)
        TransfElement2P(out, inst.pnts.items[0], inst.pnts.items[1], inst.placement, mode);
      return;
    default:
      TransfShape(out, inst.placement, inst.size, mode);
      return;
  }
}

Shape3D* Shape3D::GetInstanceShapeBuffered(const ShpInst& inst) {
  // A nested shape uses the buffer of the shape that loaded it, so all levels share the topmost
  // one and each file is read once.
  Container<Shape3D>& buffer = bufferInUse ? *bufferInUse : nestedShapes;
  for (int k = 0; k < buffer.count; ++k) {
    Shape3D* s = buffer.items[k];
    if (s && s->IsEqualPresetPath(inst)) return s;
  }
  auto* s = new Shape3D(elements, inst.libType);
  // The result is not checked: a shape that failed to load is buffered as well, which spares
  // another try, and callers must look at isLoaded.
  s->LoadFile(root, inst.libDir.Text(), inst.libPart.Text());
  s->bufferInUse = &buffer;
  buffer.items = MoveItemToCont(buffer.items, buffer.count, buffer.capacity, s, 4);
  return s;
}

void Shape3D::TransfShpInstPivotsCSys(const AxisRanges* src, const AxisRanges* dest, ShpInst& inst,
                                      const CSys<double>& m) const {
  auto place = [&](Vec3<double>& p) {
    TransfPntsSrcDest(src, dest, p);
    m.CalcPntCsToWorld(p, p);
  };
  for (int k = 0; k < inst.pnts.count; ++k) place(inst.pnts.items[k]);
  CSys<double>& c = inst.placement;
  // Type 8 moves and turns with the parent but keeps its size. The matrix axes carry the target's
  // scale, so they are normalized before they turn the placement.
  if (inst.libType == 8) {
    place(c.origin);
    Vec3<double> u[3] = {m.I, m.J, m.K};
    for (Vec3<double>& v : u) v.Normalize();
    for (Vec3<double>* axis : {&c.I, &c.J, &c.K}) {
      const Vec3<double> v = *axis;
      *axis = u[0] * v.x + u[1] * v.y + u[2] * v.z;
    }
  } else {
    // Other types stretch: the origin and the ends of the three edges are remapped one by one. In
    // a 4 x 2 x 1 target without marks, a 0.1 edge along the parent's second axis becomes 0.2
    // long.
    Vec3<double> o = c.origin, i = c.origin + c.I * inst.size.x, j = c.origin + c.J * inst.size.y,
                 k = c.origin + c.K * inst.size.z;
    for (Vec3<double>* p : {&o, &i, &j, &k}) place(*p);
    c.origin = o;
    c.I = i - o;
    c.J = j - o;
    c.K = k - o;
    // Must precede the normalizing: the new size is read from the axis lengths, which are 1
    // afterwards.
    c.CalcDim(inst.size);
    c.I.Normalize();
    c.J.Normalize();
    c.K.Normalize();
  }
  inst.AllocBox();
}

// Appends the outline as fractions of the target, with no matrix applied: 1 on the first axis is
// the full target width.
void Shape3D::CalculatePolyLineInt(VectorArray<Vec3<double>, double>& out, const Vec3<double>& target) {
  // Points already in out belong to the caller and must not be remapped.
  const int first = out.count;
  out.AddArray(outline);
  CalculateSrcIntervals();
  AxisRanges dest[3];
  CalculateDestIntervals(dest, target, nullptr);
  for (int k = first; k < out.count; ++k) TransfPntsSrcDest(srcSegs, dest, out.items[k]);
}

// Polygons made from loops: the outline and its holes as planar forms,
// holes without area or outside the outline dropped, the holes bridged in
// by the connection search (AllocPol, AddPolHoles) or by the jumper walk
// (AddPolHolesLegacy, AddPolHolesTemplate).
#include "geometry/mesh/Pol.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <utility>
#include <vector>

#include "foundation/math/PlanarPredicates.h"
#include "foundation/math/WindingEdge.h"
#include "foundation/threads/ScratchLease.h"
#include "geometry/mesh/BridgedTurn.h"
#include "geometry/mesh/CreateJumpers.h"
#include "geometry/mesh/HoleOutlineClear.h"
#include "geometry/mesh/PolHoles.h"
#include "geometry/mesh/PolOutline.h"
#include "geometry/surfaces/CellGrid.h"
#include "geometry/surfaces/PolygonTriangulation.h"

namespace {

// Removes repeated neighbours, the wrap from last to first included.
void DropRepeats(DynamicArray<int>& ring) {
  // In locals: the stores into the ring could otherwise reach its count.
  int* const r = ring.items;
  const int n = ring.count;
  if (n <= 0) return;
  // Told first in a pass without a branch, whose comparisons run side by
  // side: a bridged ring seldom repeats a point.
  unsigned repeats = 0;
  for (int i = 1; i < n; ++i) repeats |= r[i] == r[i - 1] ? 1u : 0u;
  if (repeats == 0 && (n == 1 || r[n - 1] != r[0])) return;
  int w = 1;
  int last = r[0];
  for (int i = 1; i < n; ++i) {
    const int v = r[i];
    if (v != last) {
      r[w++] = v;
      last = v;
    }
  }
  while (w > 1 && r[w - 1] == r[0]) --w;
  ring.count = w;
}

// The outline's edges by height: per band of heights, the edges within tol
// of it, so that the in-outline test of a hole corner walks only the edges
// that can count for it (WindingEdgeStep: every other edge lies wholly above
// or below the point by more than tol). Each edge also goes to the band on
// either side of its range, far more than the rounding of the band mapping.
// Outlines too small, too flat against tol, or whose edges would fill too
// many bands, are walked whole.
class OutlineBands {
 public:
  // The arrays the bands live in, kept by the caller for reuse.
  struct Arrays {
    std::vector<int> start, edges, fill;
  };
  // Not built yet: Where walks every edge until Build.
  OutlineBands(const PolPlane& outline, double tol, Arrays& arrays)
      : outline_(outline), poly_(outline.corners), tol_(tol), arrays_(arrays), start_(arrays.start),
        edges_(arrays.edges) {
    start_.clear();
  }

  // The bands, once (a finite outline).
  void Build() {
    if (built_) return;
    built_ = true;
    const PolPlane& outline = outline_;
    const double tol = tol_;
    const int n = poly_.count;
    if (n < kFrom) return;
    y0_ = outline.box.min.y;
    const double height = outline.box.max.y - y0_;
    const double scale = std::fabs(outline.box.min.y) + std::fabs(outline.box.max.y) + height;
    bands_ = n;
    h_ = height / bands_;
    if (!(h_ > 4 * (tol + 1e-12 * scale))) return;
    start_.assign(static_cast<std::size_t>(bands_) + 1, 0);
    const auto range = [&](int i, int& b0, int& b1) {
      const double ya = poly_.items[i].y, yb = poly_.items[i + 1 < n ? i + 1 : 0].y;
      b0 = std::max(Band(CellGrid::Min(ya, yb) - tol) - 1, 0);
      b1 = std::min(Band(CellGrid::Max(ya, yb) + tol) + 1, bands_ - 1);
    };
    std::size_t total = 0;
    for (int i = 0; i < n; ++i) {
      int b0 = 0, b1 = 0;
      range(i, b0, b1);
      // A negative tol can leave an edge no band (the walk never counts it).
      if (b1 < b0) continue;
      total += static_cast<std::size_t>(b1 - b0 + 1);
      for (int b = b0; b <= b1; ++b) ++start_[static_cast<std::size_t>(b) + 1];
    }
    if (total > static_cast<std::size_t>(16) * static_cast<std::size_t>(n)) {
      start_.clear();
      return;
    }
    for (std::size_t b = 1; b < start_.size(); ++b) start_[b] += start_[b - 1];
    edges_.resize(total);
    std::vector<int>& fill = arrays_.fill;
    fill.assign(start_.begin(), start_.end() - 1);
    for (int i = 0; i < n; ++i) {
      int b0 = 0, b1 = 0;
      range(i, b0, b1);
      for (int b = b0; b <= b1; ++b) edges_[static_cast<std::size_t>(fill[static_cast<std::size_t>(b)]++)] = i;
    }
  }

  // IsPntInPolygonFnc(p, outline corners, tol); p finite.
  e_InOutEdge Where(const Vec2<double>& p, double tol) const {
    if (start_.empty()) return IsPntInPolygonFnc<double>(p, poly_, tol);
    const int n = poly_.count;
    const int b = Band(p.y);
    int winding = 0;
    for (int k = start_[static_cast<std::size_t>(b)]; k < start_[static_cast<std::size_t>(b) + 1]; ++k) {
      const int i = edges_[static_cast<std::size_t>(k)];
      const int s = WindingEdgeStep(p, poly_.items[i], poly_.items[i + 1 < n ? i + 1 : 0], tol);
      if (s == kWindingOnEdge) return InOutEdge_Edge;
      winding += s;
    }
    return winding != 0 ? InOutEdge_In : InOutEdge_Out;
  }

 private:
  static constexpr int kFrom = 16;  // below, a walk over every edge is as quick
  int Band(double y) const {
    const double f = (y - y0_) / h_;
    return f <= 0 ? 0 : (f >= bands_ - 1 ? bands_ - 1 : static_cast<int>(f));
  }

  const PolPlane& outline_;
  const DynamicArray<Vec2<double>>& poly_;
  double tol_;
  Arrays& arrays_;
  bool built_ = false;
  double y0_ = 0, h_ = 0;
  int bands_ = 0;
  std::vector<int>& start_;
  std::vector<int>& edges_;
};

// No outline edge comes within tol of the box b (which lies within tol of
// the outline's box), by a margin far above the rounding of the
// in-outline walk (IsPntInPolygonFnc). Then that walk gives every point
// of b the same answer, and never Edge: no foot it projects lies within
// tol, and each edge it counts is one that the ray from the point to +x
// crosses, its crossing computed far from the point on the right side;
// so it counts the winding number, which is the same over a box that no
// edge meets. An edge is clear of b when their boxes lie apart by the
// margin m, or when all four corners of b widened by m lie on one side of
// its line beyond the rounding of their cross products (the line taken
// through the edge's first end and its rounded direction stays within
// 2e-16 S of the edge, far inside the margin). A tol that is negative or
// not a number, and coordinates whose products might overflow, are not
// judged.
bool ClearOfOutline(const PolPlane& outline, const BBox2D<double>& b, double tol) {
  if (!(tol >= 0 && tol <= 1e150)) return false;
  const BBox2D<double>& o = outline.box;
  const double s = CellGrid::Max(CellGrid::Max(std::fabs(o.min.x), std::fabs(o.max.x)),
                                 CellGrid::Max(std::fabs(o.min.y), std::fabs(o.max.y)));
  if (!(s <= 1e150)) return false;
  const double m = tol + 1e-9 * (s + tol) + 1e-290;
  const double x0 = b.min.x - m, x1 = b.max.x + m, y0 = b.min.y - m, y1 = b.max.y + m;
  // Every coordinate difference below stays under 2 (s + 2 m) in size.
  const double reach = 2 * (s + 2 * m);
  const BBox2D<double>* e = outline.edgeBoxes.items;
  const Vec2<double>* c = outline.corners.items;
  const int n = outline.corners.count;
  for (int j = 0; j < n; ++j) {
    if (e[j].max.x < x0 || e[j].min.x > x1 || e[j].max.y < y0 || e[j].min.y > y1) continue;
    const Vec2<double>& a = c[j];
    const Vec2<double> d = c[j + 1 < n ? j + 1 : 0] - a;
    const double bound = 1e-15 * (std::fabs(d.x) + std::fabs(d.y)) * reach + 1e-290;
    const double f00 = d.x * (y0 - a.y) - d.y * (x0 - a.x), f10 = d.x * (y0 - a.y) - d.y * (x1 - a.x);
    const double f01 = d.x * (y1 - a.y) - d.y * (x0 - a.x), f11 = d.x * (y1 - a.y) - d.y * (x1 - a.x);
    const bool above = f00 > bound && f10 > bound && f01 > bound && f11 > bound;
    const bool below = f00 < -bound && f10 < -bound && f01 < -bound && f11 < -bound;
    if (!above && !below) return false;
  }
  return true;
}

// IsPntInPolygonFnc(p, outline corners, tol) == Out for a finite p and a
// finite outline. An edge whose ends lie both above p.y + tol, both below
// p.y - tol or both left of p.x - tol adds nothing to that walk (its first
// tests turn it away): told here from the edge's box, whose bounds are its
// ends' coordinates, so the walk reads one box per edge (a small outline's
// too: a box costs less than those first tests).
bool OutsideOutline(const PolPlane& outline, const Vec2<double>& p, double tol) {
  const int n = outline.corners.count;
  const double above = p.y + tol, below = p.y - tol, left = p.x - tol;
  const BBox2D<double>* box = outline.edgeBoxes.items;
  const Vec2<double>* c = outline.corners.items;
  int winding = 0;
  for (int i = 0; i < n; ++i) {
    const BBox2D<double>& e = box[i];
    if (e.min.y > above || e.max.y < below || e.max.x < left) continue;
    const int s = WindingEdgeStep(p, c[i], c[i + 1 < n ? i + 1 : 0], tol);
    if (s == kWindingOnEdge) return false;
    winding += s;
  }
  return winding == 0;
}

// With tryClear of LeavesOutline: -1 when the hole's box b is not clear of
// the outline (ClearOfOutline), else whether its corner p lies outside it.
[[gnu::noinline]] int LeavesWhenClear(const PolPlane& outline, const BBox2D<double>& b, const Vec2<double>& p,
                                      double tol) {
  if (!ClearOfOutline(outline, b, tol)) return -1;
  return OutsideOutline(outline, p, tol) ? 1 : 0;
}

constexpr int kClearHolesUpTo = kMostHoles;

// A hole reaching outside its outline: some corner lies outside it,
// farther than tol from its boundary. Bridged in, it would make the ring
// cross itself. A corner on the outline (a hole touching it from inside)
// does not count. With tryClear, a hole whose box no outline edge comes
// near is judged by its first corner (ClearOfOutline).
bool LeavesOutline(const PolPlane& outline, OutlineBands& bands, const PolPlane& h, double tol, bool tryClear) {
  const BBox2D<double>& o = outline.box;
  const BBox2D<double>& b = h.box;
  if (b.min.x < o.min.x - tol || b.min.y < o.min.y - tol || b.max.x > o.max.x + tol || b.max.y > o.max.y + tol)
    return true;
  if (tryClear && h.corners.count > 0) {
    const int leaves = LeavesWhenClear(outline, b, h.corners.items[0], tol);
    if (leaves >= 0) return leaves > 0;
  }
  bands.Build();
  for (int i = 0; i < h.corners.count; ++i)
    if (bands.Where(h.corners.items[i], tol) == InOutEdge_Out) return true;
  return false;
}

// The forms of one AllocPol(loops) call: the outline's and the holes', laid
// one after another in a block kept per thread, so that a polygon with holes
// allocates no form of its own until it keeps one. The hole list points into
// the block and owns nothing (its count goes back to 0 before it is freed).
struct LoopForms {
  bool inUse = false;
  std::vector<std::max_align_t> block;
  Container<PolPlane> holes;
  OutlineBands::Arrays bands;

  ~LoopForms() { holes.count = 0; }
  // Room for forms of the given corner counts; earlier forms are gone.
  void Prepare(std::size_t bytes) {
    const std::size_t units = (bytes + sizeof(std::max_align_t) - 1) / sizeof(std::max_align_t);
    if (block.size() < units) block.resize(units);
    holes.count = 0;
  }
  // Blocks past this size are given back after the call.
  static constexpr std::size_t kKeepUpTo = std::size_t{1} << 20;
  void Trim() {
    if (block.size() * sizeof(std::max_align_t) > kKeepUpTo) std::vector<std::max_align_t>().swap(block);
    if (holes.capacity > 4096) holes.ResetMem();
    if (bands.edges.size() > kKeepUpTo / sizeof(int)) bands = OutlineBands::Arrays();
  }
};

// Ends the forms made in a LoopForms block when the call leaves.
struct EndForms {
  PolPlane* outline = nullptr;
  LoopForms& forms;
  ~EndForms() {
    for (int h = 0; h < forms.holes.count; ++h) forms.holes.items[h]->~PolPlane();
    forms.holes.count = 0;
    if (outline) outline->~PolPlane();
    forms.Trim();
  }
};

// The connection records and the bridged ring of one call, kept per thread
// (so polygons may still be bridged on several threads at once).
struct BridgeArrays {
  bool inUse = false;
  DynamicArray<HConnect<double>> records;
  DynamicArray<int> ring;
};

// Bridges the hole forms (laid in `outline`'s frame) into pol's corners, as
// AddPolHoles describes, leaving pol's planar form as it is. cornerNormal:
// null, or the corner normal of pol's corners already found. finite: the
// forms were found finite, and so are the points of their corners (a point
// not finite lays a corner that is not).
bool BridgeHoles(Pol& pol, const PolPlane& outline, Container<PolPlane>& holes, double tol,
                 const Vec3<double>* cornerNormal, bool finite, BridgedTurn* turn = nullptr) {
  Pol2DIHWrap<double, Points<double>> wrap;
  wrap.points = pol.points;
  wrap.outline = &outline;
  wrap.holes = &holes;
  wrap.finite = finite;
  // The corner normal of the outline; where its first, second and last
  // corners lie on a line, the first corner that has one, else the plane's.
  if (cornerNormal) {
    wrap.normal = *cornerNormal;
  } else if (!CalcSurfNormFnc<double>(*pol.points, pol.corners, wrap.normal, 0.001) &&
             !CalcPolNormShiftFnc<double>(*pol.points, pol.corners, wrap.normal)) {
    wrap.normal = outline.frame.K;
  }
  thread_local BridgeArrays threadArrays;
  const ScratchLease<BridgeArrays> lease(threadArrays, threadArrays.inUse);
  BridgeArrays& a = *lease;
  const bool ok = IhToLwPolFnc(a.ring, a.records, wrap, false, tol);
  // The alignment IhToLwPolFnc would make. A ring that starts with the
  // outline's first two corners and ends with its last has the corner
  // normal found already: the same one, so it keeps its turn.
  const DynamicArray<int>& r = a.ring;
  const DynamicArray<int>& o = pol.corners;
  const bool known = cornerNormal && r.count >= 3 && o.count >= 3 && r.items[0] == o.items[0] &&
                     r.items[1] == o.items[1] && r.items[r.count - 1] == o.items[o.count - 1];
  if (r.count >= 3 && !known) AlignPolNormFnc<double, Points<double>>(*pol.points, a.ring, wrap.normal);
  const int made = a.ring.count;
  DropRepeats(a.ring);
  // The ring's planar form will be laid in the outline's frame (noted), so
  // its corners are those of its loops' forms where the ring is theirs as
  // it came (not turned, nothing dropped).
  if (turn && finite && known && a.ring.count == made && made >= Pol::kTurnNoteFrom)
    TurnFromLoops(wrap, a.ring, a.records, *turn);
  if (a.ring.count >= 2) {
    pol.corners.Reset();
    pol.corners.AddArray(a.ring);
  }
  if (a.ring.capacity > 1 << 16) a.ring.FreeBuffer();
  if (a.records.capacity > 1 << 12) a.records.FreeBuffer();
  if (finite)
    pol.RefreshBoxOfFinite();
  else
    pol.RefreshBox();
  return ok;
}

}  // namespace

Pol::Pol(Points<double>& pts, Container<DynamicArray<int>>& loops, double tol) : points(&pts) {
  AllocPol(loops, tol);
}

bool Pol::AllocPol(Container<DynamicArray<int>>& loops, double tol) {
  if (loops.count == 0 || !loops.items[0]) return false;
  if (loops.count > 1) {
    // Room for the bridged ring (every corner of every loop, and each hole's
    // bridge there and back), so that taking it needs no second buffer.
    long long room = 0;
    for (int l = 0; l < loops.count; ++l)
      if (loops.items[l]) room += loops.items[l]->count + 2;
    if (room <= std::numeric_limits<int>::max()) corners.ReAllocMem(static_cast<int>(room));
  }
  // The box is set once the ring is known: bridging sets it over the
  // bridged ring.
  if (!TakeCorners(loops.items[0]->items, loops.items[0]->count)) return false;
  if (loops.count == 1) {
    SetBox();
    // Alloc2d's form, without asking for a bridging's frame.
    plane = PolPlane::Make(*points, corners, true, true, false, nullptr, false);
    return true;
  }
  // The outline's form and the holes' live in the thread's block; the
  // polygon keeps a copy of the outline's only where it keeps the outline
  // as it is (as Alloc2d would have made it).
  thread_local LoopForms threadForms;
  const ScratchLease<LoopForms> lease(threadForms, threadForms.inUse);
  LoopForms& forms = *lease;
  std::size_t bytes = PolPlane::BlockBytes(corners.count);
  for (int l = 1; l < loops.count; ++l)
    if (loops.items[l]) bytes += PolPlane::BlockBytes(loops.items[l]->count);
  forms.Prepare(bytes);
  char* next = reinterpret_cast<char*>(forms.block.data());
  EndForms end{nullptr, forms};
  // The outline's frame made here as the form would make it, so that its
  // normal, where the frame found one, serves the bridging as the corner
  // normal of the same three corners (a ring of two takes no frame).
  CSys<double> frame;
  const int n = corners.count;
  const bool framed = n >= 3 && frame.AllocPol(P(0), P(1), P(n - 1));
  PolPlane* const outline =
      PolPlane::MakeAt(next, *points, corners, true, true, false, n >= 3 ? &frame : nullptr, false);
  end.outline = outline;
  next += PolPlane::BlockBytes(corners.count);
  // Without a plane of its own the outline cannot take holes.
  if (outline->IsEmpty() || !FiniteForm(*outline)) {
    SetBox();
    plane = outline->Clone();
    return false;
  }

  bool ok = true;
  Container<PolPlane>& holes = forms.holes;
  OutlineBands bands(*outline, tol, forms.bands);
  // The box test of every outline edge per hole costs less than the bands
  // and a walk per corner while the holes are few.
  const bool tryClear = loops.count - 1 <= kClearHolesUpTo;
  const int together = tryClear && loops.count > 2 && outline->corners.count >= kTogetherFrom
                           ? TakeHolesTogether(*points, loops, *outline, holes, next, tol)
                           : -1;
  if (together >= 0) {
    ok = together > 0;
  } else {
    for (int l = 1; l < loops.count; ++l) {
      if (!loops.items[l]) continue;
      PolPlane* f = PolPlane::MakeAt(next, *points, *loops.items[l], false, true, false, &outline->frame, outline->orient);
      const bool keep = [&] {
        if (!UsableHoleForm(*f, tol, ok)) return false;
        if (LeavesOutline(*outline, bands, *f, tol, tryClear)) {
          ok = false;
          return false;
        }
        return true;
      }();
      if (!keep) {
        f->~PolPlane();
        continue;
      }
      next += PolPlane::BlockBytes(loops.items[l]->count);
      holes.items = MoveItemToCont(holes.items, holes.count, holes.capacity, f, 4);
    }
  }
  if (holes.count == 0) {
    SetBox();
    plane = outline->Clone();
    return ok;
  }
  plane.ResetObj();
  if (framed) NoteFrame(frame, P(0), P(1), P(n - 1));
  // The bridged ring has at most the room's corners.
  BridgedTurn* turn = nullptr;
  if (framed && corners.capacity >= kTurnNoteFrom) {
    thread_local BridgedTurn threadTurn;
    turn = &threadTurn;
  }
  const bool bridged = BridgeHoles(*this, *outline, holes, tol, framed ? &frame.K : nullptr, true, turn);
  if (turn && turn->found) {
    NoteTurn(turn->corners, turn->crossings, turn->acw);
    turn->found = false;
    if (turn->corners.capacity > 1 << 16) turn->corners.FreeBuffer();
  }
  return bridged && ok;
}

bool Pol::AddPolHoles(Container<PolPlane>& holes, double tol) {
  if (!plane.Obj()) Alloc2d();
  if (plane->IsEmpty()) return holes.count == 0;
  const bool ok = BridgeHoles(*this, *plane, holes, tol, nullptr, false);
  plane.ResetObj();
  return ok;
}

void Pol::AddPolHolesLegacy(Container<PolPlane>& holes, double tol) {
  if (!plane.Obj()) Alloc2d();
  DynamicArray<int> ring;
  AddPolHolesTemplate(ring, *plane, holes, tol);
  plane.ResetObj();
  DropRepeats(ring);
  if (ring.count >= 2) {
    corners.Reset();
    corners.AddArray(ring);
  }
  SetBox();
}

void AddPolHolesTemplate(DynamicArray<int>& out, const PolPlane& outline, const Container<PolPlane>& holes,
                         double tol) {
  out.Reset();
  const int no = outline.corners.count;
  if (no == 0 || !outline.ring) return;
  if (holes.count == 0) {
    out.AddArray(*outline.ring);
    return;
  }
  DynamicArray<int> outlineJumper(no);
  for (int i = 0; i < no; ++i) outlineJumper.items[i] = -1;
  DynamicArray2D<int, 1, 1> holeJumper;
  holeJumper.ReAllocMem(holes.count);
  for (int h = 0; h < holes.count; ++h) {
    const PolPlane* f = holes.items[h];
    const int m = f && f->ring ? f->corners.count : 0;
    holeJumper.Add(h, -1, 1, 1);  // brings the row into use, even an empty one
    holeJumper.itemCounts[h] = 0;
    for (int c = 0; c < m; ++c) holeJumper.Add(h, -1, m, 1);
  }
  DynamicArray<Vec2<int>> loops;
  const int k = CreateJumpers(outline, holes, outlineJumper, holeJumper, loops, tol);

  // Only holes a jumper reaches take part; counting the others would send
  // the walk around the outline a second time.
  int total = no + 2 * k;
  for (int h = 0; h < holes.count; ++h)
    for (int c = 0; c < holeJumper.Count(h); ++c)
      if (holeJumper(h, c) >= 0) {
        total += holeJumper.Count(h);
        break;
      }

  auto count = [&](int loop) { return loop < 0 ? no : holes.items[loop]->corners.count; };
  auto mark = [&](int loop, int c) { return loop < 0 ? outlineJumper.items[c] : holeJumper(loop, c); };
  auto point = [&](int loop, int c) { return loop < 0 ? outline.ring->items[c] : holes.items[loop]->ring->items[c]; };
  out.ReAllocMem(total);
  int loop = -1, corner = 0;
  bool crossed = false;
  for (int i = 0; i < total; ++i) {
    out.Add(point(loop, corner), total);
    const int j = mark(loop, corner);
    if (j < 0 || crossed) {
      corner = (corner + 1) % count(loop);
      crossed = false;
      continue;
    }
    const Vec2<int>& ends = loops.items[j];
    const int other = ends.x == loop ? ends.y : ends.x;
    int target = -1;
    for (int c = 0; c < count(other) && target < 0; ++c)
      if (mark(other, c) == j) target = c;
    if (target < 0) break;  // cannot happen: a jumper marks both its corners
    loop = other;
    corner = target;
    crossed = true;
  }
}

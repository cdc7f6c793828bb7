// The surfaces of a stair's step records: treads, undersides, risers, back
// and side faces, as blocks on the floor ("Box"), a stair on a sloped slab
// ("Slab") or separate tread plates ("Steps").
//
// Every control point goes through one registry of the output's points, so
// faces meeting along an edge share its vertices: positions within 1e-9 of
// each other (per coordinate) are one point. A plate stair's plates are
// separate solids, each with its own registry. The side faces of blocks and
// slabs are cut into bands at the heights of the neighbouring record's rear
// edge vertices, so that no vertex of one face lies inside an edge of the
// other.

#include <cmath>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "foundation/math/CSys.h"
#include "geometry/curves/LineSegment.h"
#include "geometry/curves/NurbsCurve.h"
#include "geometry/mesh/Edg4.h"
#include "geometry/mesh/Points.h"
#include "geometry/mesh/Polys.h"
#include "geometry/mesh/Surf.h"
#include "geometry/surfaces/FSurf.h"
#include "objects/stairs/StairSeg.h"
#include "objects/stairs/Step.h"
#include "options/sets/objects/stairs/StepsOpt.h"

namespace {

using stair_seg::Append;
using stair_seg::FirstCp;
using stair_seg::LastCp;

using Seg = BaseSegment<double>;
using Chain = Container<Seg>;
using V3 = Vec3<double>;
using SurfD = Surf<double>;



// The output's points by position: one point for positions within kMerge
// of each other in every coordinate. A cell of that size holds at most one
// point (two in one cell would have merged), so a lookup reads the 27 cells
// around a position.
class PntReg {
 public:
  static constexpr double kMerge = 1e-9;

  explicit PntReg(Points<double>& p) : pts(p) {}

  int Find(const V3& v) {
    if (!(std::fabs(v.x) < kRange && std::fabs(v.y) < kRange && std::fabs(v.z) < kRange)) return Add(v);
    const Key k = KeyOf(v);
    for (std::int64_t dx = -1; dx <= 1; ++dx)
      for (std::int64_t dy = -1; dy <= 1; ++dy)
        for (std::int64_t dz = -1; dz <= 1; ++dz) {
          const auto it = cells.find(Key{k.x + dx, k.y + dy, k.z + dz});
          if (it == cells.end()) continue;
          const V3& q = pts.pnt.items[it->second].pos;
          if (std::fabs(q.x - v.x) <= kMerge && std::fabs(q.y - v.y) <= kMerge && std::fabs(q.z - v.z) <= kMerge)
            return it->second;
        }
    const int i = Add(v);
    cells.emplace(k, i);
    return i;
  }

  // Every control point of s names its registered point and takes its
  // position.
  void Reg(Seg& s) {
    for (int k = 0; k < s.Count(); ++k) {
      V3 p;
      s.CalcCp(p, k);
      const int i = Find(p);
      s.PM(k).ChangeCpPnt(pts.pnt.items[i].pos, i);
    }
    s.RefreshBox();
  }
  void Reg(Chain& c) {
    for (int j = 0; j < c.count; ++j)
      if (c.items[j]) Reg(*c.items[j]);
  }

  // A straight edge between the registered points at a and b.
  Seg* Line(const V3& a, const V3& b) { return new LineSegment<double>(pts, Find(a), Find(b)); }

 private:
  // Beyond this the cell numbers would not fit: such points are not merged.
  static constexpr double kRange = 1e9;
  struct Key {
    std::int64_t x, y, z;
    bool operator==(const Key& o) const { return x == o.x && y == o.y && z == o.z; }
  };
  struct KeyHash {
    std::size_t operator()(const Key& k) const {
      std::uint64_t h = Mix(static_cast<std::uint64_t>(k.x));
      h = Mix(h ^ static_cast<std::uint64_t>(k.y));
      h = Mix(h ^ static_cast<std::uint64_t>(k.z));
      return static_cast<std::size_t>(h);
    }
    // A full avalanche of the bits (the finaliser of splitmix64).
    static std::uint64_t Mix(std::uint64_t z) {
      z += 0x9E3779B97F4A7C15ull;
      z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
      z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
      return z ^ (z >> 31);
    }
  };
  static Key KeyOf(const V3& v) {
    return Key{static_cast<std::int64_t>(std::floor(v.x / kMerge)), static_cast<std::int64_t>(std::floor(v.y / kMerge)),
               static_cast<std::int64_t>(std::floor(v.z / kMerge))};
  }
  int Add(const V3& v) {
    const int step = pts.pnt.count > 64 ? pts.pnt.count : 64;
    return pts.AddNewPoint(v, step);
  }

  Points<double>& pts;
  std::unordered_map<Key, int, KeyHash> cells;
};

// The four sides of one outline: front and back are single curves (or
// empty), the sides lists of pieces; back and left run backwards so that
// the four form one loop: front, right, back, left.
struct Outline {
  Chain front, right, back, left;
};

// Copies of src's present pieces moved by d along k.
void Moved(Chain& out, const Chain& src, const V3& k, double d) {
  for (int j = 0; j < src.count; ++j)
    if (src.items[j]) Append(out, src.items[j]->CloneMove(k, d), src.count);
}

// The same, each piece's start moved by a and its end by b.
void Sloped(Chain& out, const Chain& src, const V3& k, double a, double b) {
  for (int j = 0; j < src.count; ++j)
    if (src.items[j]) Append(out, a == b ? src.items[j]->CloneMove(k, a) : src.items[j]->CloneMove(k, a, b), src.count);
}

// The pieces of src in reverse order, each reversed.
void ReversedCopies(Chain& out, const Chain& src) {
  for (int j = src.count - 1; j >= 0; --j) {
    if (!src.items[j]) continue;
    Seg* s = src.items[j]->Clone();
    s->Reverse();
    Append(out, s, src.count);
  }
}

Seg* ReversedCopy(const Seg& s) {
  Seg* c = s.Clone();
  c->Reverse();
  return c;
}

// The non-empty lists of the loop, each's last segment locked to the next
// one's first, so that the loop closes on shared points.
void LockLoop(Outline& o) {
  Chain* lists[4] = {&o.front, &o.right, &o.back, &o.left};
  Chain* present[4];
  int n = 0;
  for (Chain* c : lists)
    if (c->count > 0) present[n++] = c;
  for (int i = 0; i < n; ++i) {
    Chain& a = *present[i];
    Chain& b = *present[(i + 1) % n];
    if (&a != &b) Seg::Lock(*a.items[a.count - 1], *b.items[0]);
  }
}

class Extruder {
 public:
  Extruder(Polys& o, StepsOpt& d, const CSys<double>& c, double stepH, e_CwAcw orient, double t, int records)
      : out(o), def(d), K(c.K), h(stepH), orientation(orient), tol(t), n(records) {
    type = def.IntOf(StepsOpt::kType);
    thickness = def.DblOf(StepsOpt::kThickness);
  }

  void Run(const Container<Step>& steps) {
    std::unique_ptr<PntReg> reg;
    for (int i = 0; i < n; ++i) {
      if (!reg || type == StepsOpt::kSteps) reg = std::make_unique<PntReg>(out.pnts);
      if (steps.items[i]) Record(*reg, *steps.items[i], i);
    }
    for (SurfD* s : flip) s->FlipSurf();
  }

 private:
  // Room for what one record adds, grown geometrically: the patches append
  // one surface at a time.
  void Reserve(int more) {
    Container<SurfD>& s = out.surfs;
    if (s.capacity < s.count + more) {
      const int grown = s.capacity * 2 > s.count + more ? s.capacity * 2 : s.count + more;
      s.ReAllocMem(grown > 8 * n ? grown : 8 * n);
    }
  }

  void AddSurf(SurfD* s) {
    Reserve(1);
    out.surfs.items = MoveItemToCont(out.surfs.items, out.surfs.count, out.surfs.capacity, s, 8 * n);
  }

  // The surfaces of the four-sided patch of the chains (taken over), their
  // indices into made.
  void CreatePatch(DynamicArray<int>& made, Chain& e0, Chain& e1, Chain& e2, Chain& e3) {
    Edg4<Container<Seg>> edges;
    Chain* from[4] = {&e0, &e1, &e2, &e3};
    for (int k = 0; k < 4; ++k) MoveCont(edges.edg[k], edges.edg[k].items, edges.edg[k].count, *from[k]);
    Reserve(edges.edg[0].count + edges.edg[2].count + 1);
    SurfD::CreatePatch(out.surfs, out.pnts, made, edges, tol);
  }

  // The four-sided patch of the chains; its surfaces are turned over at the
  // end when their kind matches the orientation (by the NURBS flag for the
  // banded back faces).
  void Patch(Chain& e0, Chain& e1, Chain& e2, Chain& e3, bool nurbsFlag) {
    DynamicArray<int> made;
    CreatePatch(made, e0, e1, e2, e3);
    const bool wanted = orientation != 0;
    for (int k = 0; k < made.count; ++k) {
      SurfD* s = out.surfs.items[made.items[k]];
      if ((nurbsFlag ? s->IsNSurf() : s->IsFSurf()) == wanted) flip.push_back(s);
    }
  }

  // The band between a lower and an upper run of the same direction,
  // closed by straight edges between their ends.
  void Band(PntReg& reg, const Chain& lower, const Chain& upper, bool nurbsFlag) {
    if (lower.count == 0 || upper.count == 0) return;
    Chain e0, e1, e2, e3;
    for (int j = 0; j < lower.count; ++j) Append(e0, lower.items[j]->Clone(), lower.count);
    Append(e1, reg.Line(LastCp(*lower.items[lower.count - 1]), LastCp(*upper.items[upper.count - 1])), 1);
    ReversedCopies(e2, upper);
    Append(e3, reg.Line(FirstCp(*upper.items[0]), FirstCp(*lower.items[0])), 1);
    Patch(e0, e1, e2, e3, nurbsFlag);
  }

  void Record(PntReg& reg, const Step& st, int i) {
    const double H = (i + 1) * h;
    const bool last = i == n - 1;
    const bool box = type == StepsOpt::kBox;
    const bool slab = type == StepsOpt::kSlab;
    const bool plates = !box && !slab;

    // 1. The top outline, lifted to the tread.
    const Chain& rightPlan = st.rightExt.count > 0 ? st.rightExt : st.right;
    const Chain& leftPlan = st.leftExt.count > 0 ? st.leftExt : st.left;
    const Seg* backPlan = st.backExt ? st.backExt.get() : st.back.get();
    Outline top;
    if (st.front) Append(top.front, st.front->CloneMove(K, H), 1);
    Moved(top.right, rightPlan, K, H);
    if (backPlan) {
      Seg* b = backPlan->CloneMove(K, H);
      b->Reverse();
      Append(top.back, b, 1);
    }
    {
      Chain lifted;
      Moved(lifted, leftPlan, K, H);
      ReversedCopies(top.left, lifted);
    }
    LockLoop(top);
    for (Chain* c : {&top.front, &top.right, &top.back, &top.left}) reg.Reg(*c);

    // 2. The tread.
    {
      auto* f = new FSurf<double>(out.pnts);
      NurbsCurve<double>* loop = f->AddEmptyCurM(1);
      const int pieces = top.front.count + top.right.count + top.back.count + top.left.count;
      for (Chain* c : {&top.front, &top.right, &top.back, &top.left})
        for (int j = 0; j < c->count; ++j) loop->MoveSegBB(c->items[j]->Clone(), pieces);
      loop->RefreshClosed();
      f->AlignSurf(K);
      AddSurf(f);
    }
    // A plate of no thickness is its tread.
    if (plates && !(thickness > tol)) {
      carriedRiser.reset();
      carriedBottom.reset();
      return;
    }

    // 3. The bottom outline, by "Type".
    double downFront, downBack;
    bool sloped = false;
    if (box) {
      downFront = downBack = H;
    } else if (slab && st.platform) {
      downFront = downBack = 2 * h;
    } else if (slab) {
      downFront = i == 0 ? h : 2 * h;
      downBack = h;
      sloped = true;
    } else {
      downFront = downBack = thickness;
    }
    Outline bottom;
    if (!plates && i > 0 && carriedBottom)
      Append(bottom.front, carriedBottom->Clone(), 1);
    else if (top.front.count > 0)
      Append(bottom.front, top.front.items[0]->CloneMove(K, -downFront), 1);
    if (sloped) {
      Sloped(bottom.right, top.right, K, -downFront, -downBack);
      Sloped(bottom.left, top.left, K, -downBack, -downFront);
    } else {
      Moved(bottom.right, top.right, K, -downFront);
      Moved(bottom.left, top.left, K, -downFront);
    }
    if (top.back.count > 0) Append(bottom.back, top.back.items[0]->CloneMove(K, -downBack), 1);
    // 4. The bottom loop closes on shared points.
    LockLoop(bottom);
    for (Chain* c : {&bottom.front, &bottom.right, &bottom.back, &bottom.left}) reg.Reg(*c);

    // 5. The underside, facing down; never turned over.
    {
      Chain e0, e1, e2, e3;
      AppendClones(e0, bottom.front);
      AppendClones(e1, bottom.right);
      AppendClones(e2, bottom.back);
      AppendClones(e3, bottom.left);
      DynamicArray<int> made;
      CreatePatch(made, e0, e1, e2, e3);
      for (int k = 0; k < made.count; ++k) {
        SurfD* s = out.surfs.items[made.items[k]];
        s->AlignSurf(K * -1.0);
        s->RefreshNoPnt(out.pnts);
      }
    }

    // 6. The front face: a plate's own, or the riser from the previous
    // tread.
    if (top.front.count > 0 && bottom.front.count > 0) {
      Chain lower;
      if (!plates && carriedRiser)
        Append(lower, carriedRiser->Clone(), 1);
      else
        AppendClones(lower, bottom.front);
      Band(reg, lower, top.front, false);
    }

    // 7. The back face. A record whose tread starts in a point still closes
    // its back (it has no front face to wait for).
    Chain stackLast;
    if (top.back.count > 0 && bottom.back.count > 0) {
      if (plates) {
        Chain lower, upper;
        AppendClones(lower, bottom.back);
        AppendClones(upper, top.back);
        Band(reg, lower, upper, false);
      } else if (last || (slab && st.platform)) {
        std::vector<std::unique_ptr<Chain>> stack;
        stack.push_back(std::make_unique<Chain>());
        Append(*stack.back(), ReversedCopy(*bottom.back.items[0]), 1);
        const int R = static_cast<int>(storedRight.size());
        if ((box || st.platform) && R >= 2 && storedLeft.size() == storedRight.size())
          for (int k = 1; k < R; ++k) {
            stack.push_back(std::make_unique<Chain>());
            Seg* c = bottom.back.items[0]->CloneMove(K, k * h);
            c->Reverse();
            Append(*stack.back(), c, 1);
          }
        if (last) {
          stack.push_back(std::make_unique<Chain>());
          Append(*stack.back(), ReversedCopy(*top.back.items[0]), 1);
        }
        for (auto& c : stack) reg.Reg(*c);
        for (std::size_t k = 0; k + 1 < stack.size(); ++k) Band(reg, *stack[k], *stack[k + 1], true);
        if (!last) AppendClones(stackLast, *stack.back());
      }
    }

    // 8. The side faces.
    Side(reg, bottom, top, true, slab);
    Side(reg, bottom, top, false, slab);

    // 9. What the next record starts on.
    carriedRiser.reset(top.back.count > 0 ? ReversedCopy(*top.back.items[0]) : nullptr);
    if (stackLast.count > 0)
      carriedBottom.reset(stackLast.items[0]->Clone());
    else
      carriedBottom.reset(bottom.back.count > 0 ? ReversedCopy(*bottom.back.items[0]) : nullptr);
  }

  // One side: a plate's single face, or for blocks and slabs the bands
  // between rows at the heights of the previous record's rear edge
  // vertices. right: the pieces run front to back (the left ones back to
  // front, as the outline runs).
  void Side(PntReg& reg, const Outline& bottomLoop, const Outline& topLoop, bool right, bool slab) {
    const Chain& bottom = right ? bottomLoop.right : bottomLoop.left;
    const Chain& top = right ? topLoop.right : topLoop.left;
    std::vector<int>& stored = right ? storedRight : storedLeft;
    if (bottom.count == 0 || top.count == 0) {
      // The side collapsed into its corner (a landing filling a turn on its
      // inner side): the vertical edge there carries on the previous one,
      // up to this tread.
      V3 low, high;
      if (type == StepsOpt::kSteps || !Corner(low, bottomLoop, right) || !Corner(high, topLoop, right)) {
        stored.clear();
      } else if (slab) {
        stored = {reg.Find(low), reg.Find(high)};
      } else {
        stored.push_back(reg.Find(high));
      }
      return;
    }
    if (type == StepsOpt::kSteps) {
      Band(reg, bottom, top, false);
      return;
    }
    const int R = static_cast<int>(stored.size());
    std::vector<std::unique_ptr<Chain>> rows;
    rows.push_back(std::make_unique<Chain>());
    AppendClones(*rows.back(), bottom);
    for (int k = 1; k < R; ++k) {
      rows.push_back(std::make_unique<Chain>());
      Moved(*rows.back(), top, K, -(R - k) * h);
      reg.Reg(*rows.back());
    }
    rows.push_back(std::make_unique<Chain>());
    AppendClones(*rows.back(), top);
    for (std::size_t b = 0; b + 1 < rows.size(); ++b) Band(reg, *rows[b], *rows[b + 1], false);
    // The rear ends for the next record: every row's for blocks, the
    // bottom's and the top's for a slab.
    const auto rear = [&](const Chain& c) {
      return right ? reg.Find(LastCp(*c.items[c.count - 1])) : reg.Find(FirstCp(*c.items[0]));
    };
    stored.clear();
    if (slab) {
      stored.push_back(rear(*rows.front()));
      stored.push_back(rear(*rows.back()));
    } else {
      for (const auto& r : rows) stored.push_back(rear(*r));
    }
  }

  // The corner of a loop at the right (or left) end of its front, else of
  // its back; false for neither.
  static bool Corner(V3& out, const Outline& o, bool right) {
    if (o.front.count > 0)
      out = right ? LastCp(*o.front.items[0]) : FirstCp(*o.front.items[0]);
    else if (o.back.count > 0)
      out = right ? FirstCp(*o.back.items[0]) : LastCp(*o.back.items[0]);
    else
      return false;
    return true;
  }

  static void AppendClones(Chain& to, const Chain& from) {
    for (int j = 0; j < from.count; ++j)
      if (from.items[j]) Append(to, from.items[j]->Clone(), from.count);
  }

  Polys& out;
  StepsOpt& def;
  V3 K;
  double h;
  e_CwAcw orientation;
  double tol;
  int n;
  int type = 0;
  double thickness = 0;
  std::unique_ptr<Seg> carriedRiser, carriedBottom;
  std::vector<int> storedLeft, storedRight;
  std::vector<SurfD*> flip;
};

}  // namespace

void Step::ExtrudeToPolys(Polys& out, const Container<Step>& steps, StepsOpt& def, const CSys<double>& cs, double h,
                          e_CwAcw orientation, double tol) {
  if (steps.count == 0 || !std::isfinite(h)) return;
  Extruder(out, def, cs, h, orientation, tol, steps.count).Run(steps);
}

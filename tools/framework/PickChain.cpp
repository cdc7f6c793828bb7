/*
 * Grows a chain of picked edges one link at a time and turns the finished chain into copies of its
 * segments. New links are only ever appended: an edge that meets the chain's first vertex has the
 * whole chain turned round first, so that the joint is at the back. Links merely observe their
 * vertices, while the separate vertex list owns them. A segment's own direction is not stored in
 * its link, so the export finds it again by comparing positions or point indices.
 */
#include "tools/framework/PickChain.h"

#include <cmath>
#include <memory>

#include "foundation/containers/ArrayReorder.h"
#include "geometry/curves/BaseSegment.h"
#include "tools/framework/PntCurPick.h"

namespace {

// Largest allowed gap on each axis, inclusive. Equality is therefore not transitive: two vertices
// may both equal a third and still differ from each other.
constexpr double kVertexTol = 1e-10;

// The vertex of control point i of seg, made by proto: a curve point pick
// for a clicked curve, a surface point pick otherwise.
std::unique_ptr<PosHPick> MakeCpVertex(const PosHPick& proto, const BaseSegment<double>& seg,
                                       const GeomPick<double>& clicked, int i, const Vec3<double>& pos) {
  // The pick kind chosen here decides how the vertex compares later: surface points by index,
  // curve points by position.
  if (clicked.IsCurPick()) return std::unique_ptr<PosHPick>(proto.CloneRef(PntCurPick<double>(seg.Pnt(i)), pos));
  return std::unique_ptr<PosHPick>(proto.CloneRef(PntSurPick<double>(seg.Pnt(i)), pos));
}

std::unique_ptr<PosHPick> MakeEndVertex(const PosHPick& proto, const BaseSegment<double>& seg,
                                        const GeomPick<double>& clicked, int i) {
  // The caller must have checked that the segment has control points, as i is 0 or Count() - 1.
  Vec3<double> p;
  seg.CalcCp(p, i);
  return MakeCpVertex(proto, seg, clicked, i, p);
}

// An observer without a vertex matches nothing.
bool Same(const SSlave<PosHPick>& a, const PosHPick& b) { return a.Obj() && *a.Obj() == b; }

// Hands the vertex to the list and returns the plain pointer for links to observe; v is empty
// afterwards.
PosHPick* Keep(Container<PosHPick>& vertices, std::unique_ptr<PosHPick>& v) {
  PosHPick* raw = v.release();
  vertices.items = MoveItemToCont(vertices.items, vertices.count, vertices.capacity, raw, 2);
  return raw;
}

}  // namespace

// -------------------------------------------------------------- PosHPick

ZARVO_CELL_CREATE(PosHPick)

PosHPick::PosHPick(const GeomPick<double>& p, const Vec3<double>& position) : HPick(p), pos(position) {}

PosHPick::~PosHPick() = default;

PosHPick* PosHPick::CloneRef(const GeomPick<double>& p, const Vec3<double>& position) const {
  return new PosHPick(p, position);
}

void PosHPick::CopyTagValues(const PosHPick&) {}

bool PosHPick::operator==(const PosHPick& o) const {
  if (IsSurfPnt() && o.IsSurfPnt()) return pick->ItemI() == o.pick->ItemI();
  return std::fabs(pos.x - o.pos.x) <= kVertexTol && std::fabs(pos.y - o.pos.y) <= kVertexTol &&
         std::fabs(pos.z - o.pos.z) <= kVertexTol;
}

// ------------------------------------------------------------ ChainHPick

ZARVO_CELL_CREATE(ChainHPick)

ChainHPick::ChainHPick(const GeomPick<double>& p, const BaseSegment<double>& s) : HPick(p), seg(&s) {}

ChainHPick::~ChainHPick() = default;

void ChainHPick::Reverse() { start.SwapObserved(end); }

// A single closed segment passes, since its link starts and ends on one shared vertex.
bool ChainHPick::IsClosed(const Container<ChainHPick>& chain) {
  if (chain.count < 1 || !chain.items[0] || !chain.items[chain.count - 1]) return false;
  const PosHPick* f = chain.items[0]->start.Obj();
  const PosHPick* l = chain.items[chain.count - 1]->end.Obj();
  return f && l && *f == *l;
}

int ChainHPick::AddEdgPickToChain(Container<ChainHPick>& chain, Container<PosHPick>& vertices,
                                  const PosHPick& proto, const BaseSegment<double>& seg,
                                  const GeomPick<double>& pick) {
  const int n = seg.Count();
  if (n < 1) return -1;
  if (chain.count == 0) {
    auto link = std::make_unique<ChainHPick>(pick, seg);
    if (seg.closed) {
      // A closed curve need not pass through its control points, so the position comes from
      // evaluating the curve at its start.
      Vec3<double> p;
      seg.CalcPnt(p, seg.StartT());
      auto v = MakeCpVertex(proto, seg, pick, 0, p);
      PosHPick* kept = Keep(vertices, v);
      link->start = kept;
      link->end = kept;
    } else {
      auto s = MakeEndVertex(proto, seg, pick, 0);
      auto e = MakeEndVertex(proto, seg, pick, n - 1);
      link->start = Keep(vertices, s);
      link->end = Keep(vertices, e);
    }
    chain.items = MoveItemToCont(chain.items, chain.count, chain.capacity, link.release(), 4);
    return 0;
  }
  if (IsClosed(chain) || seg.closed) return -1;
  // Both candidates stay in unique_ptrs, so a refused edge or an unused vertex leaves nothing in
  // the list.
  auto s = MakeEndVertex(proto, seg, pick, 0);
  auto e = MakeEndVertex(proto, seg, pick, n - 1);
  const SSlave<PosHPick>& first = chain.items[0]->start;
  const SSlave<PosHPick>& last = chain.items[chain.count - 1]->end;
  std::unique_ptr<PosHPick>* nearV = nullptr;
  std::unique_ptr<PosHPick>* farV = nullptr;
  bool turn = false;
  if (Same(first, *s)) {
    turn = true, nearV = &s, farV = &e;
  } else if (Same(last, *s)) {
    nearV = &s, farV = &e;
  } else if (Same(first, *e)) {
    turn = true, nearV = &e, farV = &s;
  } else if (Same(last, *e)) {
    nearV = &e, farV = &s;
  } else {
    return -1;
  }
  if (turn) ReverseArrayRecur(chain.items, chain.count);
  // Read again after the turn, which changes the outer links and swaps their vertices.
  PosHPick* l = chain.items[chain.count - 1]->end.Obj();
  PosHPick* f = chain.items[0]->start.Obj();
  if (l) (*farV)->CopyTagValues(*l);
  auto link = std::make_unique<ChainHPick>(pick, seg);
  if (l && l->IsSurfPnt()) {
    link->start = l;
  } else {
    link->start = Keep(vertices, *nearV);
  }
  // A surface edge that returns to the first vertex shares it, so a triangle ends with 2 + 1 + 0 =
  // 3 vertices; curves add two per link.
  if (f && **farV == *f && f->IsSurfPnt()) {
    link->end = f;
  } else {
    link->end = Keep(vertices, *farV);
  }
  chain.items = MoveItemToCont(chain.items, chain.count, chain.capacity, link.release(), 4);
  return chain.count - 1;
}

bool ChainHPick::ExportRailNSeg(Container<BaseSegment<double>>& rail, const Container<ChainHPick>& chain) {
  bool any = false;
  const PosHPick plain;
  for (int i = 0; i < chain.count; ++i) {
    const ChainHPick* link = chain.items[i];
    if (!link || !link->seg || !link->pick.Obj()) continue;
    const BaseSegment<double>& s = *link->seg;
    std::unique_ptr<BaseSegment<double>> copy;
    if (s.closed) {
      copy.reset(s.Clone());
    } else if (s.Count() > 0) {
      // Control point 0 at the link's start means the copy runs forward; at its end, the copy is
      // reversed.
      auto v0 = MakeEndVertex(plain, s, *link->pick, 0);
      if (Same(link->start, *v0)) {
        copy.reset(s.Clone());
      } else if (Same(link->end, *v0)) {
        copy.reset(s.Clone());
        if (copy) copy->Reverse();
      }
    }
    if (!copy) continue;
    if (link->pick->IsCurPick()) copy->ClearPnt();
    rail.items = MoveItemToCont(rail.items, rail.count, rail.capacity, copy.release(), chain.count);
    any = true;
  }
  return any;
}

#include <algorithm>
#include <unordered_set>
#include <vector>

#include "foundation/containers/ArrayReorder.h"
#include "foundation/containers/ShrinkContEmpty.h"
#include "objects/roofs/RoofSlope.h"

namespace {

RoofSlope* At(const RoofSlopeList& list, int i) {
  const SSlave<RoofSlope>* e = list.items[i];
  return e ? e->Obj() : nullptr;
}

// The first index at which list holds slope s; -1 when none.
int IndexOf(const RoofSlopeList& list, const RoofSlope* s) {
  if (!s) return -1;
  for (int i = 0; i < list.count; ++i)
    if (At(list, i) == s) return i;
  return -1;
}

void Insert(RoofSlopeList& list, const SSlave<RoofSlope>& s, int index, int step) {
  list.items = InsertItemToCont(list.items, list.count, list.capacity, new SSlave<RoofSlope>(s), index, step);
}

void Compact(RoofSlopeList& list) { ShrinkContEmpty(list, list.items, list.count); }

// The slot of a slope in its container: its id when that slot holds it,
// else a search.
int SlopeSlot(const Container<RoofSlope>& slopes, const RoofSlope* s) {
  if (s->id >= 0 && s->id < slopes.count && slopes.items[s->id] == s) return s->id;
  for (int i = 0; i < slopes.count; ++i)
    if (slopes.items[i] == s) return i;
  return -1;
}

int NodeSlot(const Container<RoofPnt>& nodes, const RoofPnt* n) {
  if (n->slot >= 0 && n->slot < nodes.count && nodes.items[n->slot] == n) return n->slot;
  for (int i = 0; i < nodes.count; ++i)
    if (nodes.items[i] == n) return i;
  return -1;
}

}  // namespace

RoofPnt::RoofPnt(const Vec3<double>& p, const Vec2<double>& p2, int index)
    : master(this), pos(p), pos2(p2), pointIndex(index) {}

RoofPnt::RoofPnt(const Vec3<double>& p, const Vec2<double>& p2, int index, RoofSlope& slope)
    : master(this), pos(p), pos2(p2), pointIndex(index) {
  ConnectStartPntSlope(RoofSl(slope));
}

RoofPnt::~RoofPnt() = default;

void RoofPnt::AddToNodes(Container<RoofPnt>& nodes, RoofPnt* node) {
  node->slot = nodes.count;
  nodes.items = MoveItemToCont(nodes.items, nodes.count, nodes.capacity, node, 64);
}

void RoofPnt::ConnectStartPntSlope(const SSlave<RoofSlope>& s) {
  if (!s.Obj()) return;
  s->start = this;
  slopes.items = MoveItemToCont(slopes.items, slopes.count, slopes.capacity, new SSlave<RoofSlope>(s), 16);
}

void RoofPnt::ConnectEndPntSlope(const SSlave<RoofSlope>& s) {
  if (!s.Obj()) return;
  s->end = this;
  slopes.items = MoveItemToCont(slopes.items, slopes.count, slopes.capacity, new SSlave<RoofSlope>(s), 16);
}

void RoofPnt::ConnectEndPntSlopeAcw(const SSlave<RoofSlope>& ref, const SSlave<RoofSlope>& s) {
  const int k = IndexOf(slopes, ref.Obj());
  if (k < 0 || !s.Obj()) return;
  s->end = this;
  Insert(slopes, s, k + 1, 16);
}

void RoofPnt::ConnectEndPntSlopeCw(const SSlave<RoofSlope>& ref, const SSlave<RoofSlope>& s) {
  const int k = IndexOf(slopes, ref.Obj());
  if (k < 0 || !s.Obj()) return;
  s->end = this;
  Insert(slopes, s, k, 16);
}

bool RoofPnt::ConnectStartPntSlopefAcw(const RoofSurf& a, const RoofSurf& b, RoofSlope& s) {
  const SSlave<RoofPnt> here = RoofSl(*this);
  int ia = -1;
  int ib = -1;
  for (int i = 0; i < slopes.count; ++i) {
    const RoofSlope* e = At(slopes, i);
    if (!e) continue;
    if (e->CalcPntSurfAcw(here).Obj() == &a) ia = i;
    if (e->CalcPntSurfCw(here).Obj() == &b) ib = i;
  }
  if (ia < 0 || ib < 0 || (ia + 1) % slopes.count != ib) return false;
  s.start = this;
  Insert(slopes, RoofSl(s), ib, 4);
  return true;
}

int RoofPnt::CalcFwdSlopeCount() const {
  int n = 0;
  for (int i = 0; i < slopes.count; ++i) {
    const RoofSlope* e = At(slopes, i);
    if (e && e->start.Obj() == this) ++n;
  }
  return n;
}

SSlave<RoofSlope> RoofPnt::FindSlopeFwd() const {
  for (int i = 0; i < slopes.count; ++i) {
    const RoofSlope* e = At(slopes, i);
    if (e && e->start.Obj() == this) return *slopes.items[i];
  }
  return SSlave<RoofSlope>();
}

bool RoofPnt::CalcOpenEdges(SSlave<RoofSlope>& outA, SSlave<RoofSlope>& outB) const {
  const int n = slopes.count;
  for (int k = 0; k < n; ++k) {
    const RoofSlope* c = At(slopes, k);
    const RoofSlope* d = At(slopes, (k + 1) % n);
    if (!c || !d || c->end.Obj() != this || d->end.Obj() != this) continue;
    if (!RoofSurf::RoofSurfIsEqual(d->acwSurf, c->cwSurf)) {
      outA = *slopes.items[(k + 1) % n];
      outB = *slopes.items[k];
      return true;
    }
  }
  return false;
}

void RoofPnt::RefreshParallel(double tol) {
  const int n = slopes.count;
  if (n < 2) return;
  for (int k = 0; k < n; ++k) {
    const RoofSlope* c = At(slopes, k);
    const RoofSlope* d = At(slopes, (k + 1) % n);
    if (!c || !d || c->end.Obj() != this || d->end.Obj() != this) continue;
    RoofSurf* right = c->cwSurf.Obj();
    RoofSurf* left = d->acwSurf.Obj();
    if (!right || !left || right == left) continue;
    if (!RoofSurf::IsCoplanar(*right, *left, tol)) continue;
    auto* link = new RoofConnect(d->acwSurf, c->cwSurf);
    connects.items = MoveItemToCont(connects.items, connects.count, connects.capacity, link, 4);
    right->leftLink = link;
    left->rightLink = link;
  }
}

void RoofPnt::DestroyPathFwd(const SSlave<RoofPnt>& node, bool destroyNode, Container<RoofSlope>& slopes,
                             Container<RoofPnt>& nodes) {
  if (!node.Obj()) return;
  // One frame per node on the path: where its list is read, and the forward
  // slope whose end is being taken down (deleted once that end's frame is
  // done). A frame's node and its pending slope live until the frame is
  // done: only a frame deletes its own node and the slopes that start there,
  // and no frame goes down into a node on the path.
  struct Frame {
    RoofPnt* node;
    bool destroy;
    int next;
    RoofSlope* pending;
  };
  std::vector<Frame> stack;
  std::unordered_set<const RoofPnt*> onPath;
  // Compacted once at the end: a list is compacted the same whatever the
  // order of the deletions that emptied its entries.
  std::vector<RoofSurf*> faces;
  std::vector<SSlave<RoofPnt>> ends;

  const auto deleteSlope = [&](RoofSlope* s) {
    if (RoofSurf* f = s->acwSurf.Obj()) faces.push_back(f);
    if (RoofSurf* f = s->cwSurf.Obj()) faces.push_back(f);
    if (s->end.Obj()) ends.push_back(s->end);
    const int slot = SlopeSlot(slopes, s);
    if (slot >= 0) SetNullInCont(slopes.items, slopes.count, slot);
  };

  stack.push_back(Frame{node.Obj(), destroyNode, 0, nullptr});
  onPath.insert(node.Obj());
  while (!stack.empty()) {
    Frame& f = stack.back();
    RoofPnt* p = f.node;
    if (f.pending) {
      deleteSlope(f.pending);
      f.pending = nullptr;
      ++f.next;
      continue;
    }
    if (f.next < p->slopes.count) {
      const SSlave<RoofSlope>* e = p->slopes.items[f.next];
      RoofSlope* s = e ? e->Obj() : nullptr;
      if (!s || s->start.Obj() != p) {
        ++f.next;
        continue;
      }
      RoofPnt* end = s->end.Obj();
      if (end && onPath.insert(end).second) {
        f.pending = s;
        stack.push_back(Frame{end, true, 0, nullptr});
        continue;
      }
      deleteSlope(s);
      ++f.next;
      continue;
    }
    Compact(p->slopes);
    const bool destroy = f.destroy;
    stack.pop_back();
    if (destroy) {
      onPath.erase(p);
      const int slot = NodeSlot(nodes, p);
      if (slot >= 0) SetNullInCont(nodes.items, nodes.count, slot);
    }
  }

  std::sort(faces.begin(), faces.end());
  faces.erase(std::unique(faces.begin(), faces.end()), faces.end());
  for (RoofSurf* f : faces) {
    Compact(f->leftSlopes);
    Compact(f->rightSlopes);
  }
  for (const SSlave<RoofPnt>& e : ends)
    if (RoofPnt* n = e.Obj()) Compact(n->slopes);
}

void RoofPnt::MergeTwoPntAcw(const SSlave<RoofPnt>& p, const SSlave<RoofPnt>& q, const SSlave<RoofSurf>&,
                             const SSlave<RoofSurf>& face, Container<RoofPnt>&) {
  RoofPnt* from = p.Obj();
  RoofPnt* to = q.Obj();
  if (!from || !to || from == to) return;
  const RoofSurf* f = face.Obj();
  int a = -1;
  for (int i = 0; i < from->slopes.count && a < 0; ++i) {
    const RoofSlope* s = At(from->slopes, i);
    if (s && f && s->CalcPntSurfCw(p).Obj() == f) a = i;
  }
  int b = 0;
  for (int i = 0; i < to->slopes.count; ++i) {
    const RoofSlope* s = At(to->slopes, i);
    if (s && f && s->CalcPntSurfAcw(q).Obj() == f) {
      b = i + 1;
      break;
    }
  }
  for (int i = 0; i < from->slopes.count; ++i) {
    RoofSlope* s = At(from->slopes, i);
    if (!s) continue;
    if (s->start.Obj() == from) s->start = to;
    if (s->end.Obj() == from) s->end = to;
  }
  ArrayShiftFnc(from->slopes.items, from->slopes.count, a);
  // An empty list takes the entries at 0: b mod 0 has no value.
  const int at = to->slopes.count > 0 ? b % to->slopes.count : 0;
  InsertCont(to->slopes, to->slopes.items, to->slopes.count, from->slopes, at);
}

#include "tools/measure/HoleFind.h"

#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <initializer_list>
#include <vector>

#include "foundation/legacy/LegacyArrays.h"
#include "geometry/mesh/PolygonRepair.h"

st_OPENEDGES openEdges;

namespace {

constexpr int kFree = 0;
constexpr int kUsed = 2;

// The room for need items: at least 4, doubled until it fits.
int RoomFor(int room, int need) {
  int next = room > 0 ? room : 4;
  while (next < need) next *= 2;
  return next;
}

template <class T>
T* Resize(T* items, int room) {
  T* grown = static_cast<T*>(std::realloc(items, sizeof(T) * static_cast<std::size_t>(room)));
  if (!grown) std::abort();
  return grown;
}

bool PntOk(int i) { return i >= 0 && i < elements.pntCount; }

// The point indices of polygon p, or null when the polygon is taken out or
// has no index list.
const int* Corners(int p, int& n) {
  n = 0;
  if (p < 0 || p >= elements.polCount || !elements.polID || !elements.polID[p] || !elements.polPntIdx ||
      !elements.polPntIdx[p] || !elements.polPntCount)
    return nullptr;
  n = elements.polPntCount[p];
  return elements.polPntIdx[p];
}

int PolsAt(int i, const int*& list) {
  list = nullptr;
  if (!PntOk(i) || !elements.pntPolCount || !elements.pntPol) return 0;
  list = elements.pntPol[i];
  return list ? elements.pntPolCount[i] : 0;
}

bool HoldsNextTo(int p, int a, int b) {
  int n = 0;
  const int* c = Corners(p, n);
  for (int k = 0; c && k < n; ++k) {
    const int u = c[k], v = c[(k + 1) % n];
    if ((u == a && v == b) || (u == b && v == a)) return true;
  }
  return false;
}

// Open when either end is used by exactly one polygon, otherwise when
// exactly one of the polygons at both ends holds the two points next to
// each other.
bool EdgeOpen(int a, int b) {
  const int* la = nullptr;
  const int* lb = nullptr;
  const int na = PolsAt(a, la);
  const int nb = PolsAt(b, lb);
  if (na == 1 || nb == 1) return true;
  int holders = 0;
  for (int i = 0; i < na; ++i) {
    const int q = la[i];
    bool seen = false;
    for (int k = 0; k < i && !seen; ++k) seen = la[k] == q;
    if (!seen && HoldsNextTo(q, a, b)) ++holders;
  }
  return holders == 1;
}

void AddPntEdge(int point, int edge) {
  st_OPENEDGES& t = openEdges;
  int& n = t.pntEdgeCount[point];
  int& room = t.pntEdgeRoom[point];
  if (n + 1 > room) {
    room = RoomFor(room, n + 1);
    t.pntEdges[point] = Resize(t.pntEdges[point], room);
  }
  t.pntEdges[point][n++] = edge;
}

// ---------------------------------------------------------------- paths

st_Cesta* NewCesta() {
  auto* c = static_cast<st_Cesta*>(std::calloc(1, sizeof(st_Cesta)));
  if (!c) std::abort();
  return c;
}

// The two lists of a path share one block: edges first, then pnts.
void SetRoom(st_Cesta* c, int room) {
  int* block = static_cast<int*>(std::malloc(sizeof(int) * 2 * static_cast<std::size_t>(room)));
  if (!block) std::abort();
  if (c->count > 0) {
    std::memcpy(block, c->edges, sizeof(int) * static_cast<std::size_t>(c->count));
    std::memcpy(block + room, c->pnts, sizeof(int) * static_cast<std::size_t>(c->count));
  }
  std::free(c->edges);
  c->edges = block;
  c->pnts = block + room;
  c->room = room;
}

void Push(st_Cesta* c, int edge, int point) {
  if (c->count + 1 > c->room) SetRoom(c, RoomFor(c->room, c->count + 1));
  c->edges[c->count] = edge;
  c->pnts[c->count] = point;
  ++c->count;
}

void Restart(st_Cesta* c, int edge, int point) {
  c->count = 0;
  c->loopStart = 0;
  c->state = 0;
  c->deadEnds = 0;
  Push(c, edge, point);
}

st_Cesta* LastOf(st_Cesta* c) {
  while (c->next) c = c->next;
  return c;
}

// Open edges at q that the walk may still take: e itself and the free ones.
int Takeable(int q, int e) {
  const st_OPENEDGES& t = openEdges;
  int n = 0;
  for (int k = 0; k < t.pntEdgeCount[q]; ++k) {
    const int f = t.pntEdges[q][k];
    if (f == e || t.state[f] == kFree) ++n;
  }
  return n;
}

}  // namespace

// ------------------------------------------------------------ the tables

void freeEdges() {
  st_OPENEDGES& t = openEdges;
  for (int i = 0; i < t.pntCount; ++i) std::free(t.pntEdges ? t.pntEdges[i] : nullptr);
  std::free(t.pntEdges);
  std::free(t.pntEdgeCount);
  std::free(t.pntEdgeRoom);
  std::free(t.start);
  std::free(t.end);
  std::free(t.state);
  t = st_OPENEDGES{};
}

void AllocEdges() {
  freeEdges();
  st_OPENEDGES& t = openEdges;
  const int np = elements.pntCount > 0 ? elements.pntCount : 0;
  t.pntCount = np;
  t.pntEdgeCount = static_cast<int*>(std::calloc(np > 0 ? np : 1, sizeof(int)));
  t.pntEdgeRoom = static_cast<int*>(std::calloc(np > 0 ? np : 1, sizeof(int)));
  t.pntEdges = static_cast<int**>(std::calloc(np > 0 ? np : 1, sizeof(int*)));
  if (!t.pntEdgeCount || !t.pntEdgeRoom || !t.pntEdges) std::abort();
  for (int p = 0; p < elements.polCount; ++p) {
    int n = 0;
    const int* c = Corners(p, n);
    for (int k = 0; c && k < n; ++k) {
      const int a = c[k], b = c[(k + 1) % n];
      if (!PntOk(a) || !PntOk(b) || a == b || !EdgeOpen(a, b)) continue;
      if (t.count + 1 > t.room) {
        t.room = RoomFor(t.room, t.count + 1);
        t.start = Resize(t.start, t.room);
        t.end = Resize(t.end, t.room);
        t.state = Resize(t.state, t.room);
      }
      t.start[t.count] = a;
      t.end[t.count] = b;
      t.state[t.count] = kFree;
      AddPntEdge(a, t.count);
      AddPntEdge(b, t.count);
      ++t.count;
    }
  }
}

// ------------------------------------------------------------- the paths

st_Cesta* copycesta(const st_Cesta* path, st_Cesta* after) {
  st_Cesta* c = NewCesta();
  if (path && path->count > 0) {
    // Room for the copy and a few entries more: a fork goes on walking.
    SetRoom(c, path->count + 8);
    std::memcpy(c->edges, path->edges, sizeof(int) * static_cast<std::size_t>(path->count));
    std::memcpy(c->pnts, path->pnts, sizeof(int) * static_cast<std::size_t>(path->count));
    c->count = path->count;
  }
  if (path) {
    c->loopStart = path->loopStart;
    c->state = path->state;
    c->deadEnds = path->deadEnds;
  }
  if (after) {
    c->next = after->next;
    after->next = c;
  }
  return c;
}

void freecesta(st_Cesta* path) {
  while (path) {
    st_Cesta* next = path->next;
    std::free(path->edges);  // pnts share its block
    std::free(path);
    path = next;
  }
}

namespace {

// Where each point stands in the path being walked: entry[p] is valid while
// stamp[p] == walkStamp. Re-marking a path costs its length; a revisit test
// then costs nothing, where scanning the path would make a walk quadratic.
std::vector<int> stamp, entry;
int walkStamp = 0;

void MarkAll(const st_Cesta* c) {
  const std::size_t need = static_cast<std::size_t>(openEdges.pntCount);
  if (stamp.size() != need) {
    stamp.assign(need, 0);
    entry.assign(need, 0);
    walkStamp = 0;
  }
  if (++walkStamp == 0) {
    std::fill(stamp.begin(), stamp.end(), 0);
    walkStamp = 1;
  }
  for (int i = 0; i < c->count; ++i) {
    const int p = c->pnts[i];
    if (p < 0 || p >= openEdges.pntCount) continue;
    stamp[static_cast<std::size_t>(p)] = walkStamp;
    entry[static_cast<std::size_t>(p)] = i;
  }
}

void PushMarked(st_Cesta* c, int edge, int point) {
  Push(c, edge, point);
  stamp[static_cast<std::size_t>(point)] = walkStamp;
  entry[static_cast<std::size_t>(point)] = c->count - 1;
}

// The last path of the chain being searched: forks are linked after it, so
// that finding the end never walks a chain of a thousand paths.
st_Cesta* chainTail = nullptr;
// The work of one search so far (steps walked, entries marked and copied)
// and the walks open inside each other.
long long walkWork = 0;
int walkDepth = 0;

struct DepthGuard {
  DepthGuard() { ++walkDepth; }
  ~DepthGuard() { --walkDepth; }
};

// The walk of solvecesta; `marked` says the mark table already holds path.
st_Cesta* Walk(st_Cesta* path, int* pathCount, bool marked) {
  st_OPENEDGES& t = openEdges;
  const DepthGuard guard;
  if (*pathCount >= kCestaLimit || walkWork > kCestaWork || walkDepth > kCestaDepth) {
    path->state = 3;
    return chainTail;
  }
  if (!marked) {
    MarkAll(path);
    walkWork += path->count;
  }
  for (;;) {
    if (++walkWork > kCestaWork) {
      path->state = 3;
      return chainTail;
    }
    const int e = path->edges[path->count - 1];
    const int p = path->pnts[path->count - 1];
    if (e < 0 || e >= t.count) {
      path->state = 3;
      return chainTail;
    }
    const int q = p == t.start[e] ? t.end[e] : t.start[e];
    if (q == path->pnts[0]) {
      path->state = 1;
      return chainTail;
    }
    // The latest entry at q (points of a path are distinct, so the only one).
    if (stamp[static_cast<std::size_t>(q)] == walkStamp && entry[static_cast<std::size_t>(q)] >= 1) {
      path->loopStart = entry[static_cast<std::size_t>(q)];
      path->state = 2;
      return chainTail;
    }
    const int takeable = Takeable(q, e);
    if (takeable == 2) {
      for (int k = 0; k < t.pntEdgeCount[q]; ++k) {
        const int f = t.pntEdges[q][k];
        if (f != e && t.state[f] == kFree) PushMarked(path, f, q);
      }
      continue;
    }
    if (takeable == 1) {
      t.state[e] = kUsed;
      if (path->deadEnds == 0) {
        // The walk came to an end: it starts again from here the other way.
        path->count = 0;
        Push(path, e, q);
        path->deadEnds = 1;
        MarkAll(path);
        continue;
      }
      // Both ends are dead: this chain holds no loop, and every edge still
      // free is tried from this path in edge order.
      for (int g = 0; g < t.count && ++walkWork <= kCestaWork; ++g) {
        if (t.state[g] != kFree) continue;
        Restart(path, g, t.start[g]);
        Walk(path, pathCount, false);
      }
      chainTail->state = 3;
      return chainTail;
    }
    // A branch point (or no edge at all): the path forks on every free edge.
    PushMarked(path, -1, q);
    st_Cesta* kept = copycesta(path, nullptr);
    bool first = true;
    for (int k = 0; k < t.pntEdgeCount[q]; ++k) {
      const int f = t.pntEdges[q][k];
      if (f == e || t.state[f] != kFree) continue;
      if (first) {
        first = false;
        path->edges[path->count - 1] = f;
        Walk(path, pathCount, true);
        continue;
      }
      // Past the limit every fork gives up at once: none is made.
      if (*pathCount >= kCestaLimit) break;
      walkWork += kept->count;
      st_Cesta* fork = copycesta(kept, chainTail);
      chainTail = fork;
      ++*pathCount;
      fork->edges[fork->count - 1] = f;
      Walk(fork, pathCount, false);
    }
    freecesta(kept);
    if (first) path->state = 0;
    return chainTail;
  }
}

}  // namespace

st_Cesta* solvecesta(st_Cesta* path, int* pathCount) {
  if (!path || !pathCount || path->count <= 0) return path ? LastOf(path) : nullptr;
  chainTail = LastOf(path);
  if (walkDepth == 0) walkWork = 0;
  return Walk(path, pathCount, false);
}

int* findHole(int* count) {
  if (count) *count = 0;
  AllocEdges();
  st_OPENEDGES& t = openEdges;
  walkWork = 0;
  for (int j = 0; j < t.count && walkWork <= kCestaWork; ++j) {
    st_Cesta* chain = NewCesta();
    Push(chain, j, t.start[j]);
    int paths = 1;
    chainTail = chain;
    Walk(chain, &paths, false);
    // The loop's own entries count: a path that closes at an inner point
    // answers only the entries from there.
    auto loopSize = [](const st_Cesta* c) { return c->state == 2 ? c->count - c->loopStart : c->count; };
    const st_Cesta* best = nullptr;
    for (const st_Cesta* c = chain; c; c = c->next)
      if ((c->state == 1 || c->state == 2) && (!best || loopSize(c) < loopSize(best))) best = c;
    if (best) {
      const int from = best->state == 2 ? best->loopStart : 0;
      const int n = loopSize(best);
      int* out = static_cast<int*>(std::malloc(sizeof(int) * static_cast<std::size_t>(n > 0 ? n : 1)));
      if (!out) std::abort();
      std::memcpy(out, best->pnts + from, sizeof(int) * static_cast<std::size_t>(n));
      freecesta(chain);
      if (count) *count = n;
      return out;
    }
    freecesta(chain);
  }
  return nullptr;
}

// ------------------------------------------------------------- the rest

double findLongestEdge(const int* pnts, int count) {
  if (!pnts || count < 2 || !elements.pntPos) return 0.0;
  double best = 0.0;
  for (int i = 0; i < count; ++i) {
    const int a = pnts[i], b = pnts[(i + 1) % count];
    if (!PntOk(a) || !PntOk(b)) return 0.0;
    const double d = (elements.pntPos[b] - elements.pntPos[a]).Len();
    if (d > best) best = d;
  }
  return best;
}

bool checkPolygonsOKforFindHole() {
  for (int p = 0; p < elements.polCount; ++p) {
    int n = 0;
    const int* c = Corners(p, n);
    if (!c) continue;
    if (n < 3) return false;
    for (int k : {n - 1, 0, 1})
      if (!PntOk(c[k])) return false;
    Vec3<double> nrm;
    if (!checkPolygonNormal(elements.pntPos[c[n - 1]], elements.pntPos[c[0]], elements.pntPos[c[1]], nrm))
      return false;
  }
  return true;
}

int clearNotVolumePoly(st_GCorePolygon*** out, int n) {
  if (!out) return n;
  for (int p = 0; p < elements.polCount; ++p) {
    int m = 0;
    const int* c = Corners(p, m);
    bool open = false;
    for (int k = 0; c && k < m && !open; ++k) {
      const int a = c[k], b = c[(k + 1) % m];
      open = PntOk(a) && PntOk(b) && a != b && EdgeOpen(a, b);
    }
    if (!open) continue;
    *out = additempLWPolID(*out, n, elements.polID[p]);
    ++n;
    elements.polID[p] = nullptr;
    for (int k = 0; k < m; ++k) {
      const int i = c[k];
      if (!PntOk(i) || !elements.pntPol || !elements.pntPol[i]) continue;
      int& cnt = elements.pntPolCount[i];
      for (int x = cnt - 1; x >= 0; --x)
        if (elements.pntPol[i][x] == p) cnt = remitempint(elements.pntPol[i], cnt, x);
    }
  }
  return n;
}

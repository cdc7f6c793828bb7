// The chain offset of walls, stairs and railings on chains built from bytes:
// lines, arcs and cubic curves over a small grid of coordinates, with NaN,
// infinities and repeated points mixed in.
//
// Input: byte 0 the flags (bit 0 closed, bit 1 trim crossings, bit 2 side,
// bit 3 a tilted coordinate system, bits 4-5 the tolerance of free-form
// segments, bit 6 one request per segment and every chunk back, bit 7 the
// loop offset instead), byte 1 the offset (from a table from 1e-9 to the
// largest double, special values included), then per segment a kind byte (0
// line, 1 arc, 2 cubic, 3 a second offset for this segment) and one byte per
// coordinate pair. At most 6 segments, of them 2 arcs or cubics.
//
// Beyond "no crash, no hang, no leak, no undefined behaviour": every piece
// handed back has at least two control points, all finite.
//
// With bit 7 set the chain goes through the loop offset instead (open or
// closed as the flags say; bit 2 set: both sides; the same offsets),
// divided, joined, trimmed and exported. One offset an input and the caps on
// segments keep an input cheap enough under the sanitizers that a run of
// minutes meets many of them.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>

#include "foundation/containers/Container.h"
#include "foundation/containers/ElementPool.h"
#include "foundation/math/CSys.h"
#include "geometry/curves/NurbsCurve.h"
#include "geometry/curves/NurbsSegment.h"
#include "geometry/mesh/Points.h"
#include "geometry/offsets/NewPntCnt.h"
#include "geometry/offsets/OLoops.h"
#include "geometry/offsets/OffsetSegLegacy.h"

namespace {

using V3 = Vec3<double>;
// Model-scale tolerance: the grid is a few units wide.
constexpr double kTol = 1e-4;
// Segments of a chain, and arcs or cubics among them (a curve past those
// becomes the line to its last point): the crossing searches between curves
// cost most, and grow with the square of their count.
constexpr int kMaxSegments = 6, kMaxCurves = 2;

// Offsets of every size, the grid's own and far beyond it: an offset huge
// against the tolerance makes curves that the crossing searches must still
// finish on in bounded time.
double Offset(std::uint8_t b) {
  constexpr double kMax = std::numeric_limits<double>::max();
  static const double table[] = {0.0,   0.1,    -0.1,   0.5,     -0.5,     1.0,     2.0,
                                 1e-9,  40.0,   std::numeric_limits<double>::quiet_NaN(),
                                 std::numeric_limits<double>::infinity(), -3.0,
                                 1e4,   -1e6,   1e9,    -1e12,   1e15,     -1e18,   1e30,
                                 1e100, -1e200, 1e300,  kMax,    -kMax,    5e-324,  -std::numeric_limits<double>::infinity()};
  return table[b % (sizeof(table) / sizeof(table[0]))];
}

// A coordinate pair from one byte: a 4 x 4 grid of spacing 1, with some
// values standing for NaN, infinity or "the previous point again".
bool Point(V3& p, std::uint8_t b, const V3& prev) {
  if (b == 0xff) {
    p = prev;
    return true;
  }
  if (b == 0xfe) {
    p = V3(std::numeric_limits<double>::quiet_NaN(), 0, 0);
    return true;
  }
  if (b == 0xfd) {
    p = V3(std::numeric_limits<double>::infinity(), 1, 0);
    return true;
  }
  p = V3((b & 3) * 1.0 + ((b >> 6) & 1) * 0.25, ((b >> 2) & 3) * 1.0, ((b >> 4) & 3) == 3 ? 0.5 : 0.0);
  return true;
}

void Check(const Container<BaseSegment<double>>& out) {
  for (int i = 0; i < out.count; ++i) {
    const BaseSegment<double>* s = out.items[i];
    if (!s || s->Count() < 2) std::abort();
    for (int k = 0; k < s->Count(); ++k) {
      V3 p;
      s->CalcCp(p, k);
      if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) std::abort();
    }
  }
}

void LoopOffset(const Container<BaseSegment<double>>& segs, const Container<NOffsetParam<double>>& params,
                bool closed, bool bothSides, const CSys<double>& cs) {
  if (segs.count == 0) return;
  for (int pass = 0; pass < (bothSides ? 2 : 1); ++pass) {
    OLoops<double> set;
    OffsetLoop<double>* loop = set.loops.AddEmptyM(1);
    loop->cs = cs;
    loop->closed = closed;
    {
      // The library builds its records inside a scope of the pools
      // (OLoops::AllocFromLoops): so does this copy of that building, so
      // that the passes after it meet pooled buffers, as they do there.
      ElementPool::ArrayScope pooled;
      int prev = -1;
      for (int k = 0; k < segs.count; ++k) {
        const int r = prev < 0 ? OSeg<double>::AddFastEmpty(set.data.osegs)
                               : OSeg<double>::AddRightFastEmpty(set.data.osegs, prev);
        if (prev < 0) loop->first = r;
        OSeg<double>& rec = set.data.osegs[r];
        rec.AllocBaseSeg(set.data.segs, segs.items[k]->Clone(), e_Fwd, cs);
        const double v = params.items[k]->offset;
        rec.AllocOIsoVal(set.data.isos, set.data.segs, pass ? -v : v);
        rec.AllocOffset(set.data.segs, set.data.isos, true, kTol);
        prev = r;
      }
      if (closed) {
        set.data.osegs[prev].next = loop->first;
        set.data.osegs[loop->first].prev = prev;
      }
    }
    NewPntCnt cnt;
    set.DivideInvOSeg(true, kTol);
    set.ConnectOSeg(cnt, OSegExtend_StretchLine, kTol);
    Points<double> pts;
    Container<Element<double>> curves;
    set.ExportCursOut(pts, curves, !closed, true);
    DynamicArray<IhSegIntr> chains;
    Container<BaseSegment<double>> out;
    set.loops[0].ExportSegOutFast(chains, out, set.data, 0);
    int total = 0;
    for (int i = 0; i < chains.count; ++i) {
      if (chains[i].first != total || chains[i].count <= 0) std::abort();
      total += chains[i].count;
    }
    if (total != out.count) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const std::uint8_t flags = data[0];
  const bool closed = flags & 1;
  const bool intersect = flags & 2;
  const double tols[] = {0.0, 1e-3, 0.05, std::numeric_limits<double>::quiet_NaN()};
  NOffsetParam<double> base;
  base.offset = Offset(data[1]);
  base.side = (flags & 4) ? CwAcw_Acw : CwAcw_Cw;
  base.aproxTol = tols[(flags >> 4) & 3];
  CSys<double> cs;
  cs.origin = V3(0.5, -1, 2);
  cs.I = V3(0.6, 0.8, 0);
  cs.J = V3(-0.8, 0.6, 0);
  const CSys<double>* csp = (flags & 8) ? &cs : nullptr;

  Container<BaseSegment<double>> segs;
  Container<NOffsetParam<double>> params;
  V3 prev;
  std::size_t at = 2;
  auto next = [&](V3& p) {
    if (at >= size) return false;
    Point(p, data[at++], prev);
    prev = p;
    return true;
  };
  bool started = false;
  int curves = 0;
  while (at < size && segs.count < kMaxSegments) {
    const std::uint8_t kind = data[at++] & 3;
    if (kind == 3) {
      if (at >= size || params.count == 0) continue;
      params.items[params.count - 1]->offset = Offset(data[at++]);
      continue;
    }
    V3 a, b, c, d;
    if (!started) {
      if (!next(a)) break;
      started = true;
    } else {
      a = prev;
    }
    NurbsSegment<double>* s = nullptr;
    if (kind == 0) {
      if (!next(b)) break;
      s = new NurbsSegment<double>(a, b);
    } else if (kind == 1) {
      if (!next(b) || !next(c)) break;
      s = ++curves > kMaxCurves ? new NurbsSegment<double>(a, c) : NurbsSegment<double>::CreateArc(a, b, c);
    } else if (!next(b) || !next(c) || !next(d)) {
      break;
    } else if (++curves > kMaxCurves) {
      s = new NurbsSegment<double>(a, d);
    } else {
      VectorArray<V3, double> q;
      q.Add(a, 4);
      q.Add(b, 4);
      q.Add(c, 4);
      q.Add(d, 4);
      s = new NurbsSegment<double>();
      s->AllocSeg(q, nullptr, 3, false);
    }
    if (!s) continue;
    s->id = segs.count;
    segs.items = MoveItemToCont(segs.items, segs.count, segs.capacity, static_cast<BaseSegment<double>*>(s), 8);
    params.items = MoveItemToCont(params.items, params.count, params.capacity, new NOffsetParam<double>(base), 8);
  }

  if (flags & 0x80) {
    LoopOffset(segs, params, closed, flags & 4, csp ? *csp : CSys<double>());
    return 0;
  }

  if (!(flags & 0x40)) {
    Container<BaseSegment<double>> out;
    OffsetSegLegacy<double>::OffsetLegacy(intersect, out, segs, base, closed, csp, kTol);
    Check(out);
    return 0;
  }

  Container<Container<OffsetSegLegacy<double>>> chunks;
  OffsetSegLegacy<double>::OffsetNSegToOSegCS(intersect, chunks, segs, params, closed, csp, kTol);
  for (int i = 0; i < chunks.count; ++i) {
    Container<BaseSegment<double>> view;
    const Container<OffsetSegLegacy<double>>& ch = *chunks.items[i];
    if (ch.count == 0) std::abort();
    for (int k = 0; k < ch.count; ++k) {
      view.items = MoveItemToCont(view.items, view.count, view.capacity,
                                  static_cast<BaseSegment<double>*>(ch.items[k]), ch.count);
    }
    Check(view);
    for (int k = 0; k < view.count; ++k) view.items[k] = nullptr;  // the chunk owns them
    OffsetSegLegacy<double>::IsClosedChunk(ch, kTol);
  }
  return 0;
}

/*
 * Builds small chains of lines, arcs and cubic curves, offsets them and compares the resulting
 * pieces with positions or distances worked out by hand. Most tests go through OffsetNSegToOSegCS,
 * which hands back chunks in local coordinates; some repeat the chain through OffsetLegacy, which
 * returns the first chunk's pieces in world coordinates. Where exact positions are not fixed,
 * ExpectSoundChunks checks the general rules instead: finite points, joined neighbours and the
 * requested distance from the source. Pieces point at their source segments without owning them,
 * so a test's segment container has to stay alive while its chunks are examined.
 */
#include "geometry/offsets/OffsetSegLegacy.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "foundation/math/BRay.h"
#include "foundation/math/CSys.h"
#include "geometry/curves/SegCutLeg.h"
#include "geometry/cuts/UniCut.h"

namespace {

using V3 = Vec3<double>;
using Piece = OffsetSegLegacy<double>;
using Chunk = Container<Piece>;
using Chunks = Container<Chunk>;
using Segs = Container<BaseSegment<double>>;
// The joining tolerance given to most offset calls. Line results are compared at the tighter 1e-9
// default of ExpectNear3, so a corner that merely falls within joining distance still fails.
constexpr double kTol = 1e-6;
const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

void AddLine(Segs& segs, const V3& a, const V3& b) {
  // The array may move when it grows, so the returned pointer has to be stored back. The cast
  // gives the item the container's own pointer type. The tests leave the new segment to the
  // container and do not delete it.
  segs.items = MoveItemToCont(segs.items, segs.count, segs.capacity,
                              static_cast<BaseSegment<double>*>(new NurbsSegment<double>(a, b)), 4);
}

// The polyline through pts as lines.
Segs Polyline(const std::vector<V3>& pts, bool closed) {
  // n points give n - 1 lines, plus the closing one. Writing the bound as i + 1 < size keeps an
  // empty list from wrapping the unsigned count. Two points get no closing line even when closed
  // is set, and repeated points stay in as zero-length segments.
  Segs s;
  for (std::size_t i = 0; i + 1 < pts.size(); ++i) AddLine(s, pts[i], pts[i + 1]);
  if (closed && pts.size() > 2) AddLine(s, pts.back(), pts.front());
  return s;
}

void AddSeg(Segs& segs, NurbsSegment<double>* s) {
  segs.items = MoveItemToCont(segs.items, segs.count, segs.capacity, static_cast<BaseSegment<double>*>(s), 4);
}

// The side is a plain int so that tests can also pass -1, no side. Leaving aproxTol at 0 selects
// the iso-sampled offset for free-form segments; kind and parameter keep their defaults, which the
// chain offset does not read.
NOffsetParam<double> Param(double offset, int side, double aproxTol = 0) {
  NOffsetParam<double> p;
  p.offset = offset;
  p.side = static_cast<e_CwAcw>(side);
  p.aproxTol = aproxTol;
  return p;
}

// Requests pair with segments by index, so the list should be as long as the chain: a missing
// request counts as offset 0 and would give a base copy.
Container<NOffsetParam<double>> Params(const std::vector<NOffsetParam<double>>& ps) {
  Container<NOffsetParam<double>> c;
  for (const auto& p : ps)
    c.items = MoveItemToCont(c.items, c.count, c.capacity, new NOffsetParam<double>(p), 4);
  return c;
}

V3 First(const BaseSegment<double>& s) {
  V3 p;
  s.CalcCp(p, 0);
  return p;
}

V3 Last(const BaseSegment<double>& s) {
  V3 p;
  s.CalcCp(p, s.Count() - 1);
  return p;
}

void ExpectNear3(const V3& a, const V3& b, double tol = 1e-9) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}

// Distance in the XY plane from p to the source: to its line for a straight
// source (a mitred piece runs on past the source's end along that line),
// else to its curve, the nearest of dense samples refined by ternary search.
double DistToSeg(const BaseSegment<double>& s, const V3& p) {
  // The cross product divided by the length is the distance to the infinite line. For a = (0, 0),
  // b = (1, 0) and the mitre point p = (1.1, -0.1) it gives |1.1 * 0 - (-0.1) * 1| / 1 = 0.1,
  // although p lies beyond b. The ends must differ in XY, since their distance is the divisor.
  if (s.Count() == 2) {
    const V3 a = First(s), b = Last(s);
    const double dx = b.x - a.x, dy = b.y - a.y;
    return std::abs((p.x - a.x) * dy - (p.y - a.y) * dx) / std::hypot(dx, dy);
  }
  auto dist = [&](double t) {
    V3 q;
    s.CalcPnt(q, t);
    return std::hypot(q.x - p.x, q.y - p.y);
  };
  // The scan over 401 parameters picks the right valley of the distance, because a ternary search
  // alone could settle in a merely local one on a wavy curve.
  const int n = 400;
  const double t0 = s.StartT(), dt = (s.EndT() - s.StartT()) / n;
  int best = 0;
  for (int i = 1; i <= n; ++i)
    if (dist(t0 + dt * i) < dist(t0 + dt * best)) best = i;
  // The bracket reaches one sample to either side of the best one, clamped to the curve's range.
  // Each round keeps two thirds of it, so 100 rounds shrink it by about 3e-18, beyond what a
  // double can resolve.
  double lo = t0 + dt * std::max(0, best - 1), hi = t0 + dt * std::min(n, best + 1);
  for (int k = 0; k < 100; ++k) {
    const double m1 = lo + (hi - lo) / 3, m2 = hi - (hi - lo) / 3;
    if (dist(m1) < dist(m2))
      hi = m2;
    else
      lo = m1;
  }
  return dist(0.5 * (lo + hi));
}

// Every point of every offset piece (kind 0) lies the requested distance
// from its source; every piece is finite and consecutive pieces of a chunk
// meet.
void ExpectSoundChunks(const Chunks& chunks, double sampleTol) {
  for (int c = 0; c < chunks.count; ++c) {
    const Chunk& ch = *chunks.items[c];
    EXPECT_GT(ch.count, 0);
    for (int i = 0; i < ch.count; ++i) {
      const Piece& p = *ch.items[i];
      // Fatal because the curve and end point reads below need control points. The previous piece,
      // read at the joint check, has already passed this test. A failed ASSERT leaves this helper
      // but not the test that called it.
      ASSERT_GE(p.Count(), 2);
      for (int k = 0; k <= 8; ++k) {
        V3 q;
        p.CalcPnt(q, p.StartT() + (p.EndT() - p.StartT()) * k / 8);
        ASSERT_TRUE(std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z));
        // Bridges and base copies do not lie at the offset distance, so they are checked for
        // finiteness and joints alone. An empty srcT, the mark of a whole closed source, skips the
        // distance check too. The absolute value is needed because a negative offset merely
        // changes sides.
        if (p.kind == Piece::KindOffset && p.srcT.count > 0) {
          EXPECT_NEAR(DistToSeg(*p.source, q), std::abs(p.param.offset), sampleTol) << "chunk " << c << " piece " << i;
        }
      }
      // Joints are compared at 1e-6, the size of kTol, because pieces count as connected within
      // the tolerance and need not share identical end points.
      if (i > 0) ExpectNear3(Last(*ch.items[i - 1]), First(p), 1e-6);
    }
  }
}

int Total(const Chunks& c) {
  int n = 0;
  for (int i = 0; i < c.count; ++i) n += c.items[i]->count;
  return n;
}

// ------------------------------------------------------------ effective side

TEST(OffsetSegLegacy, EffectiveSideFollowsSignAndNone) {
  struct Case {
    double offset;
    int side, expected;
  } cases[] = {
      {0.5, 0, 0}, {0.5, 1, 1}, {-0.5, 0, 1}, {-0.5, 1, 0}, {0.0, 1, -1},
      {kNaN, 1, -1}, {kNaN, 0, -1}, {0.5, -1, -1}, {-0.5, -1, -1}, {-0.0, 0, -1},
  };
  // NaN is neither above nor below zero and -0.0 equals zero, so both give -1. A side of -1 has to
  // be caught before the flip for negative offsets: computing 1 - side would turn it into 2.
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.offset << " side " << c.side);
    EXPECT_EQ(Piece::EffectiveSide(Param(c.offset, c.side)), c.expected);
  }
}

// ------------------------------------------------------------- zero offset

TEST(OffsetSegLegacy, ZeroOffsetCopiesIntoTheSystemAndJoinsDirectly) {
  Segs segs = Polyline({{1, 1, 0}, {3, 1, 0}, {3, 4, 2}}, false);
  CSys<double> cs;
  cs.origin = V3(1, 1, 0);
  cs.I = V3(0, 1, 0);
  cs.J = V3(-1, 0, 0);
  cs.K = V3(0, 0, 1);
  Chunks chunks;
  // The requests name different sides, but a zero offset has no effective side, so this must not
  // keep the copies apart. Two pieces in one chunk show that they met directly, with no bridge
  // between them.
  Piece::OffsetNSegToOSegCS(true, chunks, segs, Params({Param(0, 1), Param(0, 0)}), false, &cs, kTol);
  ASSERT_EQ(chunks.count, 1);
  ASSERT_EQ(chunks.items[0]->count, 2);
  const Chunk& c = *chunks.items[0];
  for (int i = 0; i < 2; ++i) EXPECT_EQ(c.items[i]->kind, Piece::KindBase);
  ExpectNear3(First(*c.items[0]), V3(0, 0, 0));
  ExpectNear3(Last(*c.items[0]), V3(0, -2, 0));
  ExpectNear3(Last(*c.items[1]), V3(3, -2, 2));

  // Back in world, the copies are the source segments again.
  Segs out;
  Piece::OffsetLegacy(true, out, segs, Param(0, 1), false, &cs, kTol);
  ASSERT_EQ(out.count, 2);
  for (int i = 0; i < 2; ++i) {
    ExpectNear3(First(*out.items[i]), First(*segs.items[i]));
    ExpectNear3(Last(*out.items[i]), Last(*segs.items[i]));
  }
}

// ----------------------------------------------------------- line corners

TEST(OffsetSegLegacy, OuterCornerMitreFoldsItsBridges) {
  // Offset to the right, the lines end at (1, -0.1) and start at (1.1, 0), and their extensions
  // meet at (1.1, -0.1). The bridges to and from that corner are folded into the lines, which
  // leaves two pieces instead of four.
  Segs segs = Polyline({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}, false);
  segs.items[0]->id = 7;
  Segs out;
  Piece::OffsetLegacy(true, out, segs, Param(0.1, 0), false, nullptr, kTol);
  ASSERT_EQ(out.count, 2);
  ExpectNear3(First(*out.items[0]), V3(0, -0.1, 0));
  ExpectNear3(Last(*out.items[0]), V3(1.1, -0.1, 0));
  ExpectNear3(First(*out.items[1]), V3(1.1, -0.1, 0));
  ExpectNear3(Last(*out.items[1]), V3(1.1, 1, 0));
  EXPECT_EQ(out.items[0]->id, 7);
  // The second source was given no id, so nothing is carried over and its piece reads -1.
  EXPECT_EQ(out.items[1]->id, -1);
}

TEST(OffsetSegLegacy, InnerCornerIsTrimmedAtTheCrossing) {
  // Offset to the left, the lines run from (0, 0.1) to (1, 0.1) and from (0.9, 0) to (0.9, 1).
  // They cross at (0.9, 0.1): the first keeps its part before that point, the second its part
  // after it.
  Segs segs = Polyline({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}, false);
  Chunks chunks;
  Piece::OffsetNSegToOSegCS(true, chunks, segs, Params({Param(0.1, 1), Param(0.1, 1)}), false, nullptr, kTol);
  ASSERT_EQ(chunks.count, 1);
  const Chunk& c = *chunks.items[0];
  ASSERT_EQ(c.count, 2);
  ExpectNear3(First(*c.items[0]), V3(0, 0.1, 0));
  ExpectNear3(Last(*c.items[0]), V3(0.9, 0.1, 0));
  ExpectNear3(First(*c.items[1]), V3(0.9, 0.1, 0));
  ExpectNear3(Last(*c.items[1]), V3(0.9, 1, 0));
  ExpectSoundChunks(chunks, 1e-9);

  // Without the trimming pass the two pieces stay apart.
  Chunks raw;
  Piece::OffsetNSegToOSegCS(false, raw, segs, Params({Param(0.1, 1), Param(0.1, 1)}), false, nullptr, kTol);
  // This counts chunks, not pieces: the untrimmed ends (1, 0.1) and (0.9, 0) do not meet, so the
  // second piece starts a chunk of its own.
  EXPECT_EQ(raw.count, 2);
}

TEST(OffsetSegLegacy, ParallelStepGetsAStraightBridge) {
  // Both lines move left, by 1 and by 2, so one ends at (1, 1) where the next starts at (1, 2).
  // Parallel tangents have no mitre point, hence the straight step, which takes the earlier
  // segment as its source.
  Segs segs = Polyline({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}, false);
  Chunks chunks;
  Piece::OffsetNSegToOSegCS(true, chunks, segs, Params({Param(1, 1), Param(2, 1)}), false, nullptr, kTol);
  ASSERT_EQ(chunks.count, 1);
  const Chunk& c = *chunks.items[0];
  ASSERT_EQ(c.count, 3);
  EXPECT_EQ(c.items[1]->kind, Piece::KindBridgeStep);
  EXPECT_EQ(c.items[1]->source, segs.items[0]);
  ExpectNear3(First(*c.items[1]), V3(1, 1, 0));
  ExpectNear3(Last(*c.items[1]), V3(1, 2, 0));
  ExpectNear3(First(*c.items[0]), V3(0, 1, 0));
  ExpectNear3(Last(*c.items[2]), V3(2, 2, 0));
}

TEST(OffsetSegLegacy, ClosedRectangleGivesMitreCorners) {
  struct Case {
    const char* name;
    double offset;
    int side;
    double x0, y0, x1, y1;
  } cases[] = {
      // The rectangle runs anticlockwise: its inside is on the left.
      {"inwards", 0.25, 1, 0.25, 0.25, 2.75, 0.75},
      {"outwards", 0.25, 0, -0.25, -0.25, 3.25, 1.25},
      {"outwards by a negative offset", -0.25, 1, -0.25, -0.25, 3.25, 1.25},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    Segs segs = Polyline({{0, 0, 0}, {3, 0, 0}, {3, 1, 0}, {0, 1, 0}}, true);
    Chunks chunks;
    Piece::OffsetNSegToOSegCS(true, chunks, segs, Params(std::vector<NOffsetParam<double>>(4, Param(k.offset, k.side))),
                              true, nullptr, kTol);
    ASSERT_EQ(chunks.count, 1);
    const Chunk& c = *chunks.items[0];
    // Four pieces for four sides means that no corner bridge is left over outwards and no cut-off
    // end is left over inwards.
    ASSERT_EQ(c.count, 4);
    EXPECT_TRUE(Piece::IsClosedChunk(c, kTol));
    ExpectSoundChunks(chunks, 1e-9);
    // The corners, whichever piece the chunk starts with.
    std::vector<V3> corners = {{k.x0, k.y0, 0}, {k.x1, k.y0, 0}, {k.x1, k.y1, 0}, {k.x0, k.y1, 0}};
    for (int i = 0; i < 4; ++i) {
      const V3 p = First(*c.items[i]);
      bool found = false;
      for (const V3& q : corners) found = found || (std::abs(p.x - q.x) < 1e-9 && std::abs(p.y - q.y) < 1e-9);
      EXPECT_TRUE(found) << p.x << ", " << p.y;
    }
  }
}

TEST(OffsetSegLegacy, ChainThatBreaksKeepsOnlyItsFirstChunk) {
  // The short second leg's offset stays clear of the first one's: no joint,
  // no crossing. It lies nearer to the first leg than the distance, so the
  // final check drops it (it was a second chunk before).
  Segs segs = Polyline({{0, 0, 0}, {1, 0, 0}, {1, 0.05, 0}}, false);
  // The left offsets run from (0, 0.1) to (1, 0.1) and from (0.9, 0) to (0.9, 0.05). The second
  // stops below the first, and its middle is 0.025 from the first leg where 0.1 is required.
  Chunks chunks;
  Piece::OffsetNSegToOSegCS(true, chunks, segs, Params({Param(0.1, 1), Param(0.1, 1)}), false, nullptr, kTol);
  EXPECT_EQ(chunks.count, 1);
  Segs out;
  Piece::OffsetLegacy(true, out, segs, Param(0.1, 1), false, nullptr, kTol);
  ASSERT_EQ(out.count, 1);
  ExpectNear3(First(*out.items[0]), V3(0, 0.1, 0));
  ExpectNear3(Last(*out.items[0]), V3(1, 0.1, 0));
}

// ------------------------------------------------------------------- arcs

TEST(OffsetSegLegacy, ArcsOffsetToConcentricArcsOrVanish) {
  struct Case {
    double offset;
    int side;
    double radius;  // expected; 0 = no piece
  } cases[] = {
      {0.5, 1, 0.5},  // towards the centre
      {0.5, 0, 1.5},  // away from it
      {-0.25, 0, 0.75},
      {1.5, 1, 0},    // past the centre
  };
  // The arc runs anticlockwise about the origin with radius 1, so left (side 1) is towards the
  // centre. An offset of -0.25 on side 0 is therefore 0.25 to the left, radius 0.75. An offset of
  // 1.5 would need radius -0.5, so no piece is made.
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << k.offset << " side " << k.side);
    Segs segs;
    AddSeg(segs, NurbsSegment<double>::CreateArc(V3(1, 0, 0), V3(1, 1, 0), V3(0, 1, 0)));
    Chunks chunks;
    // The 1e-6 matters for arcs as well: aproxTol is also the tolerance by which a segment is
    // recognised as an arc.
    Piece::OffsetNSegToOSegCS(true, chunks, segs, Params({Param(k.offset, k.side, 1e-6)}), false, nullptr, kTol);
    if (k.radius == 0) {
      EXPECT_EQ(chunks.count, 0);
      continue;
    }
    ASSERT_EQ(Total(chunks), 1);
    const Piece& p = *chunks.items[0]->items[0];
    // Three control points show that the result is a true rational arc and not a fitted curve,
    // which is why the radius can be held to 1e-9 below.
    EXPECT_EQ(p.Count(), 3);
    for (int i = 0; i <= 10; ++i) {
      V3 q;
      p.CalcPnt(q, p.StartT() + (p.EndT() - p.StartT()) * i / 10);
      EXPECT_NEAR(std::hypot(q.x, q.y), k.radius, 1e-9);
    }
  }
}

// ------------------------------------------------------------ free forms

NurbsSegment<double>* Wave(bool closed) {
  // Returns a new cubic that the caller must hand to a container. The closed form takes eight
  // points anticlockwise around a 3 by 2 oval and does not repeat the first, since the closed flag
  // joins the ends. The open form bends both ways, so one offset side meets both hollow and
  // bulging stretches.
  VectorArray<Vec3<double>, double> q;
  if (closed) {
    for (int i = 0; i < 8; ++i) {
      const double a = i * 2 * 3.141592653589793 / 8;
      q.Add(V3(3 * std::cos(a), 2 * std::sin(a), 0), 8);
    }
  } else {
    q.Add(V3(0, 0, 0), 5);
    q.Add(V3(1, 1, 0), 5);
    q.Add(V3(2, -0.5, 0), 5);
    q.Add(V3(3, 0.8, 0), 5);
    q.Add(V3(4, 0, 0), 5);
  }
  auto* s = new NurbsSegment<double>();
  s->AllocSeg(q, nullptr, 3, closed);
  return s;
}

TEST(OffsetSegLegacy, FreeFormPiecesKeepTheirDistance) {
  struct Case {
    const char* name;
    double aproxTol;
    double sampleTol;
  } cases[] = {
      {"approximated", 1e-4, 2e-4},
      {"iso-sampled", 0, 0.02},
  };
  // The fitted offset may be off by twice its requested deviation; the iso-sampled one has no
  // requested deviation and gets a wider fixed bound. The piece count stays open because one curve
  // may give several pieces.
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    Segs segs;
    AddSeg(segs, Wave(false));
    Chunks chunks;
    Piece::OffsetNSegToOSegCS(true, chunks, segs, Params({Param(0.1, 1, k.aproxTol)}), false, nullptr, kTol);
    ASSERT_GE(Total(chunks), 1);
    ExpectSoundChunks(chunks, k.sampleTol);
  }
}

TEST(OffsetSegLegacy, SinglePeriodicPieceComesBackAlone) {
  Segs segs;
  AddSeg(segs, Wave(true));
  ASSERT_TRUE(segs.items[0]->closed);
  Chunks chunks;
  Piece::OffsetNSegToOSegCS(true, chunks, segs, Params({Param(0.2, 1)}), true, nullptr, kTol);
  ASSERT_EQ(chunks.count, 1);
  ASSERT_EQ(chunks.items[0]->count, 1);
  const Piece& p = *chunks.items[0]->items[0];
  EXPECT_TRUE(p.closed);
  // No parameters are recorded when a piece covers the whole of a closed source, so code that
  // reads the first and last of srcT has to allow for an empty list.
  EXPECT_EQ(p.srcT.count, 0);
  EXPECT_TRUE(Piece::IsClosedChunk(*chunks.items[0], 1e-9));
}

// ----------------------------------------------------------- degenerate

TEST(OffsetSegLegacy, DegenerateChainsGiveSoundChunksOrNothing) {
  struct Case {
    const char* name;
    std::vector<V3> pts;
    bool closed;
    double offset;
    int minPieces, maxPieces;
  } cases[] = {
      {"empty", {}, false, 0.1, 0, 0},
      {"one segment", {{0, 0, 0}, {2, 0, 0}}, false, 0.1, 1, 1},
      // A ring that encloses nothing has no offset.
      {"one segment closed", {{0, 0, 0}, {2, 0, 0}}, true, 0.1, 0, 3},
      {"zero-length segment inside", {{0, 0, 0}, {1, 0, 0}, {1, 0, 0}, {1, 1, 0}}, false, 0.1, 2, 2},
      {"only coincident points", {{1, 1, 0}, {1, 1, 0}, {1, 1, 0}}, false, 0.1, 0, 0},
      {"collinear run", {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}}, false, 0.1, 3, 3},
      {"spike doubling back", {{0, 0, 0}, {2, 0, 0}, {1, 0, 0}}, false, 0.1, 1, 4},
      {"self-crossing", {{0, 0, 0}, {2, 2, 0}, {2, 0, 0}, {0, 2, 0}}, false, 0.1, 1, 8},
      {"self-crossing closed", {{0, 0, 0}, {2, 2, 0}, {2, 0, 0}, {0, 2, 0}}, true, 0.1, 0, 12},
      {"NaN point", {{0, 0, 0}, {kNaN, 1, 0}, {2, 0, 0}, {3, 0, 0}}, false, 0.1, 1, 1},
      {"infinite point", {{0, 0, 0}, {1, 0, 0}, {kInf, 1, 0}}, false, 0.1, 1, 1},
      {"NaN offset", {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}, false, kNaN, 0, 0},
      {"infinite offset", {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}, false, kInf, 0, 0},
      {"offset larger than the square", {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, true, 0.8, 0, 8},
  };
  // Minimum and maximum are bounds shared by both sides, which can differ: the unit square
  // vanishes when offset inwards by 0.8, more than half its width, but not outwards. Where they
  // agree the count is exact: the NaN vertex spoils the two lines that touch it and leaves the one
  // from (2, 0) to (3, 0).
  for (const Case& k : cases) {
    for (int side = 0; side < 2; ++side) {
      SCOPED_TRACE(testing::Message() << k.name << " side " << side);
      Segs segs = Polyline(k.pts, k.closed);
      Chunks chunks;
      Piece::OffsetNSegToOSegCS(true, chunks, segs,
                                Params(std::vector<NOffsetParam<double>>(segs.count, Param(k.offset, side))), k.closed,
                                nullptr, kTol);
      ExpectSoundChunks(chunks, 1e-9);
      EXPECT_GE(Total(chunks), k.minPieces);
      EXPECT_LE(Total(chunks), k.maxPieces);
      Segs out;
      Piece::OffsetLegacy(true, out, segs, Param(k.offset, side), k.closed, nullptr, kTol);
      // OffsetLegacy returns the first chunk alone, so it may give fewer pieces than all the
      // chunks together, but not more.
      EXPECT_LE(out.count, Total(chunks));
    }
  }
}

// An arc and a looping cubic (not joined) on a unit grid, in a tilted
// system, offset by a few hundred thousand to a million times their size:
// the pieces' crossing searches hit the cap of a thousand pieces a side over
// thousands of range pairs, and once tried every pair of those pieces, for
// seconds a chain in an optimised build. They end now, with the same
// answers: the closed chain's offset turns inside out and nothing passes the
// final check; the open chain keeps its pieces.
TEST(OffsetSegLegacy, HugeOffsetOfArcAndCubicEndsWithItsAnswer) {
  CSys<double> cs;
  cs.origin = V3(0.5, -1, 2);
  cs.I = V3(0.6, 0.8, 0);
  cs.J = V3(-0.8, 0.6, 0);
  struct Case {
    double offset;
    bool closed;
    int chunks, pieces;
  } cases[] = {{-1e6, true, 0, 0}, {-3e5, true, 0, 0}, {-1e6, false, 1, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.offset << (c.closed ? " closed" : " open"));
    Segs segs;
    AddSeg(segs, NurbsSegment<double>::CreateArc(V3(1.25, 3, 0), V3(0, 0, 0), V3(1, 0, 0)));
    VectorArray<V3, double> q;
    for (const V3& p : {V3(2, 1, 0), V3(0, 0, 0), V3(0, 1, 0.5), V3(0, 0, 0)}) q.Add(p, 4);
    auto* cubic = new NurbsSegment<double>();
    cubic->AllocSeg(q, nullptr, 3, false);
    AddSeg(segs, cubic);
    Chunks chunks;
    // Intersect is false, yet the closed cases still go through crossing trimming, because either
    // flag turns it on. The open case skips that pass and keeps its three pieces.
    Piece::OffsetNSegToOSegCS(false, chunks, segs, Params({Param(c.offset, 1, 1e-3), Param(c.offset, 1, 1e-3)}),
                              c.closed, &cs, 1e-4);
    EXPECT_EQ(chunks.count, c.chunks);
    EXPECT_EQ(Total(chunks), c.pieces);
    for (int i = 0; i < chunks.count; ++i)
      for (int k = 0; k < chunks.items[i]->count; ++k) {
        const Piece& p = *chunks.items[i]->items[k];
        ASSERT_GE(p.Count(), 2);
        EXPECT_TRUE(First(p).IsFinite() && Last(p).IsFinite());
      }
  }
}

TEST(OffsetSegLegacy, FreeFormThatCannotBeFittedIsGivenUp) {
  // A NaN tolerance misses every fit: the refinement must end and leave no
  // piece rather than loop.
  Segs segs;
  AddSeg(segs, Wave(false));
  Chunks chunks;
  // NaN counts as not 0, so the curve takes the fitted path instead of iso-sampling. Each missed
  // fit asks for half as many parameters again, so the refinement needs a limit of its own to end.
  Piece::OffsetNSegToOSegCS(true, chunks, segs, Params({Param(0.1, 1, kNaN)}), false, nullptr, kTol);
  EXPECT_EQ(Total(chunks), 0);
}

// ---------------------------------------------------------- small parts

TEST(OffsetSegLegacy, SideComparisons) {
  NurbsSegment<double> src(V3(0, 0, 0), V3(1, 0, 0));
  // The comparisons read kind and param alone, so the pieces need no shape. With -0.1 on side 0, b
  // goes left like a; with +0.1 it goes right. The base piece keeps its zero offset and so has no
  // side, which lets the other piece decide.
  Piece a(src), b(src), base(src);
  a.param = Param(0.1, 1);
  b.param = Param(-0.1, 0);
  base.kind = Piece::KindBase;
  EXPECT_TRUE(a.IsSameOffsetSide(b));
  b.param = Param(0.1, 0);
  EXPECT_FALSE(a.IsSameOffsetSide(b));
  EXPECT_TRUE(a.IsSameOffsetSide(base));
  EXPECT_EQ(Piece::CheckLeftRightOffsetOrient(a, b), -1);
  EXPECT_EQ(Piece::CheckLeftRightOffsetOrient(base, b), 0);
  EXPECT_EQ(Piece::CheckLeftRightOffsetOrient(a, base), 1);
}

TEST(OffsetSegLegacy, ContainerCopyKeepsThePieceClass) {
  NurbsSegment<double> src(V3(0, 0, 0), V3(1, 0, 0));
  Chunk c;
  auto* p = new Piece(src);
  p->param = Param(0.3, 1);
  p->AllocOffsetSegLineCS(V3(0, 0.3, 0), V3(1, 0.3, 0));
  c.items = MoveItemToCont(c.items, c.count, c.capacity, p, 1);
  // The copy has to go through ContainerClone for this class; the inherited Clone would give a
  // plain NURBS segment without kind, source, param and srcT. The source pointer is shared, not
  // cloned, so src must outlive both containers.
  Chunk copy(c);
  ASSERT_EQ(copy.count, 1);
  EXPECT_EQ(copy.items[0]->kind, Piece::KindOffset);
  EXPECT_EQ(copy.items[0]->source, &src);
  EXPECT_EQ(copy.items[0]->param.offset, 0.3);
  EXPECT_EQ(copy.items[0]->srcT.count, 2);
  ExpectNear3(Last(*copy.items[0]), V3(1, 0.3, 0));
}

// The polygon offset hangs the splits of shared edges on the pieces: a copy
// observes the same splits, and every holder reads null once a split is
// gone.
TEST(OffsetSegLegacy, CutSlotsAreObservedByCopiesAndEmptyWhenTheSplitGoes) {
  NurbsSegment<double> src(V3(0, 0, 0), V3(1, 0, 0));
  Piece fresh(src);
  EXPECT_EQ(fresh.startCut.Obj(), nullptr);
  EXPECT_EQ(fresh.endCut.Obj(), nullptr);
  EXPECT_EQ(fresh.param.kind, -1);
  EXPECT_EQ(fresh.param.parameter, 0);

  // The splits belong to the test, which deletes them itself; the pieces merely observe them.
  // Using two separate splits shows that losing one leaves the other slot intact.
  auto* start = new UniCut<double>(0.25, nullptr);
  auto* end = new UniCut<double>(0.75, nullptr);
  Chunk c;
  auto* p = new Piece(src);
  p->AllocBaseSegCS(nullptr);
  p->startCut = start;
  p->endCut = end;
  c.items = MoveItemToCont(c.items, c.count, c.capacity, p, 1);
  Chunk copy(c);
  ASSERT_EQ(copy.count, 1);
  EXPECT_EQ(copy.items[0]->startCut.Obj(), start);
  EXPECT_EQ(copy.items[0]->endCut.Obj(), end);
  // Both the original and the copy must notice the deletion, so the copied slot has to be
  // registered with the split in its own right and not just hold the same address.
  delete start;
  EXPECT_EQ(p->startCut.Obj(), nullptr);
  EXPECT_EQ(copy.items[0]->startCut.Obj(), nullptr);
  EXPECT_EQ(copy.items[0]->endCut.Obj(), end);
  delete end;
  EXPECT_EQ(copy.items[0]->endCut.Obj(), nullptr);
}

}  // namespace

// Cur: offsetting, exploding by distance, excluding runs of segments,
// dividing at cuts, cropping and freezing.

#include <cmath>

#include "foundation/math/CSys.h"
#include "foundation/math/VectorArray.h"
#include "geometry/curves/Cur.h"
#include "geometry/curves/LineSegment.h"
#include "geometry/offsets/OffsetSegLegacy.h"
#include "geometry/surfaces/Remap.h"

namespace {

using BSeg = BaseSegment<double>;

// MoveItemToCont returns the item array, which may have moved while growing, so the result must be
// stored back.
void Append(Container<Cur>& out, Cur* c, int step) {
  out.items = MoveItemToCont(out.items, out.count, out.capacity, c, step);
}

// The distance of a segment read through its id; an id the array does not
// cover (unset ids included) reads 0.
double DistOfSeg(const BSeg& s, const DynamicArray<double>& dist) {
  return s.id >= 0 && s.id < dist.count ? dist.items[s.id] : 0.0;
}

}  // namespace

// ============================================================== offsetting

int Cur::OffsetCurve(Container<Cur>& out, Points<double>& pts, double d, DynamicArray<double>* perSeg,
                     e_CwAcw side, const CSys<double>& cs, double arcTol, double tol) {
  // Entry k belongs to segment k. A null entry marks a missing segment or a zero distance and
  // still has to be added, or the later entries would pair with the wrong segments.
  Container<NOffsetParam<double>> params;
  bool any = false;
  for (int k = 0; k < segs.count; ++k) {
    NOffsetParam<double>* p = nullptr;
    if (segs.items[k]) {
      double dist = perSeg ? DistOfSeg(*segs.items[k], *perSeg) : d;
      // Distances below the tolerance count as zero: with d 0.5 and tol 1.0 no segment gets
      // parameters, and the method returns 0 before the offsetter runs.
      if (std::fabs(dist) < tol) dist = 0.0;
      if (dist != 0.0) {
        p = new NOffsetParam<double>{dist, arcTol, side};
        any = true;
      }
    }
    params.items = MoveItemToCont(params.items, params.count, params.capacity, p, segs.count);
  }
  if (!any) return 0;

  OffsetSegLegacy<double>::Chunks chunks;
  OffsetSegLegacy<double>::OffsetNSegToOSegCS(true, chunks, segs, params, closed, &cs, tol);
  for (int c = 0; c < chunks.count; ++c) {
    const OffsetSegLegacy<double>::Chunk* chunk = chunks.items[c];
    if (!chunk || chunk->count == 0) continue;
    auto* cur = new Cur(pts);
    cur->sketchColor = sketchColor;
    for (int i = 0; i < chunk->count; ++i) {
      const OffsetSegLegacy<double>* piece = chunk->items[i];
      if (!piece || piece->Count() == 0) continue;
      // The inherited clone makes a plain NURBS segment of the piece.
      BSeg* s = piece->Clone();
      if (!s) continue;
      s->TransfCsToWorld(cs);
      cur->MoveSegBB(s, chunk->count);
    }
    if (cur->segs.count == 0) {
      delete cur;
      continue;
    }
    // The closed flag comes first because the point refresh below takes it as an argument.
    cur->closed = OffsetSegLegacy<double>::IsClosedChunk(*chunk, tol);
    BSeg::RefreshNoPntCur(pts, cur->segs, cur->closed);
    cur->RefreshBox();
    Append(out, cur, chunks.count);
  }
  // This counts chunks, including empty ones skipped above; the number of curves appended shows in
  // out.count.
  return chunks.count;
}

// Walks the segments once and clones those with a nonzero distance into the current run. A missing
// segment or a zero distance ends the run, so distances 1, 0, 1, 1 give one curve of segment 0 and
// one of segments 2 and 3. The walk starts at segment 0 and does not join the last run to the
// first, even on a closed curve.
void Cur::OffsetCurExplode(Points<double>& pts, Container<Cur>& out, DynamicArray<double>& dist,
                           DynamicArray<int>& /*unused*/) {
  const int n = segs.count;
  Cur* run = nullptr;
  for (int k = 0; k < n; ++k) {
    const BSeg* s = segs.items[k];
    if (!s || DistOfSeg(*s, dist) == 0.0) {
      run = nullptr;
      continue;
    }
    BSeg* copy = s->Clone();
    if (!copy) continue;
    if (!run) {
      run = CloneEmpty(pts);
      Append(out, run, n);
    }
    run->MoveSegBB(copy, n);
    run->RefreshClosed();
  }
}

// Moves each run of segments into a new curve and records that curve's index in out. A run that
// finds no segment still gets its empty curve, which keeps outIdx parallel to runs.
void Cur::ExcludeSegments(Points<double>& pts, Container<Cur>& out, DynamicArray<int>& outIdx,
                          DynamicArray<Interval>& runs) {
  for (const Interval& r : runs) {
    outIdx.Add(out.count, runs.count);
    Cur* c = CloneEmpty(pts);
    Append(out, c, 1);
    for (int j = r.start; j < r.start + r.count; ++j) {
      if (j < 0 || j >= segs.count || !segs.items[j]) continue;
      c->MoveSegBB(segs.items[j], r.count);
      // The new curve holds the segment now. Emptying the slot instead of removing it keeps the
      // indices of later runs valid, and an overlapping run skips it.
      segs.items[j] = nullptr;
    }
  }
}

// ====================================================== dividing, freezing

bool Cur::DivideFromCuts(Remap<double>& remap, Container<Cur>& out, int flags, double tol) {
  // Needed before cut is used here, and SubDivide relies on it too when it has added no cuts
  // itself.
  IniCutCur();
  Container<BaseCurve<double>> pieces;
  cut->Divide(*remap.dst, pieces, flags, tol);
  const int n = pieces.count;
  for (int i = 0; i < n; ++i) {
    auto* piece = dynamic_cast<NurbsCurve<double>*>(pieces.items[i]);
    if (!piece) continue;
    // Source points are carried over first; the refresh below then gives points to the ends that
    // have none.
    piece->RemapPntLegacy(remap);
    // A closed curve stays closed only if it comes back as a single piece.
    const bool closedPiece = n == 1 && closed;
    BSeg::RefreshNoPntCur(*remap.dst, piece->segs, closedPiece);
    piece->closed = closedPiece;
    piece->RefreshClosed();
    auto* c = new Cur(*remap.dst);
    c->CopyElem(*piece);
    // The piece carries no colour of its own: the curve's goes on.
    c->sketchColor = sketchColor;
    c->closed = piece->closed;
    c->CopyNCur(*piece);
    Append(out, c, n);
  }
  // False does not mean that nothing was appended: an undivided curve still yields its one copy.
  return n >= 2;
}

void Cur::SubDivide(Remap<double>& remap, Container<Cur>& out, int n) {
  if (n > 0) {
    for (int j = 0; j < segs.count; ++j) {
      BSeg* s = segs.items[j];
      if (!s) continue;
      if (!s->IsLength()) s->AllocLength(1e-10);
      const double len = s->CalcLength();
      // Both ends are included: a segment of length 4 with n = 4 gets cuts at lengths 0, 1, 2, 3
      // and 4.
      for (int i = 0; i <= n; ++i) AddCutThreshold(s->CalcLengthT(len * i / n), j, 1e-10);
    }
  }
  DivideFromCuts(remap, out, CutCurFlag_None, 1e-10);
  // The cuts are dropped once used, so a later division does not repeat them.
  for (int j = 0; j < cut->segCuts.count; ++j)
    if (cut->segCuts.items[j]) cut->segCuts.items[j]->cuts.Reset();
}

void Cur::CropSegment(Container<Cur>& out, Points<double>& pts, int seg, double t0, double t1) {
  if (seg < 0 || seg >= segs.count || !segs.items[seg]) return;
  // A parameter that is not finite would pass the crop's order test.
  if (!std::isfinite(t0) || !std::isfinite(t1)) return;
  BSeg* s = segs.items[seg]->CloneCrop(t0, t1, -1, -1);
  if (!s) return;
  auto* c = new Cur(pts);
  c->sketchColor = sketchColor;
  c->srcElem = srcElem;
  c->MoveSegBB(s, 1);
  c->closed = false;
  BSeg::RefreshNoPntCur(pts, c->segs, false);
  Append(out, c, 1);
}

bool Cur::Freeze(Container<Cur>& out, Points<double>& pts, int n, int step) {
  if (segs.count == 0 || IsPolyLine()) return false;
  VectorArray<Vec3<double>, double> samples;
  BSeg::CalcIsoDivPoints(samples, segs, n, closed, true);
  Container<BSeg> lines;
  LineSegment<double>::PolyLine(lines, samples, closed);
  BSeg::RefreshNoPntCur(pts, lines, closed);
  auto* c = new Cur(pts);
  c->sketchColor = sketchColor;
  c->srcElem = srcElem;
  c->MoveSegBB(lines, closed);
  c->RefreshClosed();
  Append(out, c, step);
  return true;
}

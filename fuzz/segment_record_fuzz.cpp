// The segment-record reader (type code, then the kind's record, then the
// positions, box and closed flag refreshed from the points) on arbitrary
// bytes over a small point set, and the segment operations on every segment
// it accepts. The first byte picks the block size of the stream (so fields
// cross block boundaries) and whether the float twin reads too; the rest
// holds segment records, read one after another into a chain until one
// fails.
//
// Beyond "no crash, no leak, no undefined behaviour": an accepted segment
// has control points, each naming a point of the set (caching exactly its
// position, within rounding for a weighted one) or none (-1), and UV runs
// inside the set's UV entries; its box holds every finite control point, it writes back the bytes it was read
// from (see Exercise for the two exceptions) and reads back from what it
// wrote, the float twin's record reads into the double reader and writes
// back the very same bytes, and the chain operations, searches and length
// tables run on it. Lines, Bezier and NURBS segments are all read.

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <vector>

#include "foundation/math/BRay.h"
#include "foundation/math/Range.h"
#include "foundation/math/VectorArray.h"
#include "foundation/streams/MemBlock.h"
#include "fuzz/RecordBytes.h"
#include "geometry/curves/BaseSegment.h"
#include "geometry/curves/PRef.h"
#include "geometry/curves/SegCutLeg.h"
#include "geometry/cuts/SegCut.h"
#include "geometry/mesh/Points.h"
#include "geometry/offsets/NewPntCnt.h"

namespace {

using fuzzrec::Bytes;

template <class T>
void FillPoints(Points<T>& pts) {
  const T c[5][3] = {{0, 0, 0}, {1, 0, 0}, {1, 2, 0}, {-1, 1, 3}, {0.5, -4, 2}};
  for (const auto& p : c) pts.AddNewPoint(Vec3<T>(p[0], p[1], p[2]), 5);
  for (int i = 0; i < 3; ++i) pts.uv.Add(PntUv<T>{i % 2, Vec2<T>(T(i), T(0.5))}, 3);
}

template <class T>
void Exercise(const BaseSegment<T>& s, const Points<T>& pts, const std::uint8_t* record,
              std::size_t size) {
  if (s.Count() < 1) std::abort();
  for (int i = 0; i < s.Count(); ++i) {
    const int p = s.Pnt(i);
    if (p < -1 || p >= PointCount(pts)) std::abort();
    const Interval uv = s.PC(i).uv;
    if (uv.count != 0 && (uv.count < 0 || uv.start < 0 || uv.count > pts.uv.count - uv.start)) std::abort();
    Vec3<T> cp;
    s.CalcCp(cp, i);
    // A weighted position is cached as w P: within rounding of the point.
    if (p >= 0) {
      const Vec3<T> want = PointPosition(pts, p);
      const T tol = s.SegType() == SegType_Nurbs ? T(sizeof(T) == sizeof(double) ? 1e-12 : 1e-5) : T(0);
      for (int k = 0; k < 3; ++k)
        if (!(std::fabs(cp[k] - want[k]) <= tol * (T(1) + std::fabs(want[k])))) std::abort();
    }
    const bool finite = cp.IsFinite();
    const T boxTol = s.SegType() == SegType_Nurbs ? T(1e-5) * (T(1) + std::fabs(cp.x) + std::fabs(cp.y) + std::fabs(cp.z)) : T(0);
    if (!s.box.isSet || (finite && !s.box.IsPntInside(cp, boxTol))) std::abort();
  }
  MemBlock out;
  MemBlockW w(out);
  if (!BaseSegment<T>::ExportSeg(w, s)) std::abort();
  const std::vector<std::uint8_t> again = Bytes(out);
  // The NURBS reader puts 1 for a weight that is not positive and finite,
  // and a float segment keeps its values in float: those write back what
  // they hold. Everything else writes back exactly what it was read from,
  // and whatever was written reads back to the same bytes.
  const bool exact = s.SegType() != SegType_Nurbs && sizeof(T) == sizeof(double);
  if (exact && (again.size() != size || std::memcmp(again.data(), record, size) != 0)) std::abort();
  if (sizeof(T) != sizeof(double)) {
    // The float twin writes the double record: the double reader takes it
    // and writes back the very same bytes.
    Points<double> dpts;
    FillPoints(dpts);
    MemBlockR back(out);
    BaseSegment<double>* d = BaseSegment<double>::ImportSeg(back, 2020.0, dpts);
    if (!d) std::abort();
    MemBlock outD;
    MemBlockW wd(outD);
    if (!BaseSegment<double>::ExportSeg(wd, *d) || Bytes(outD) != again) std::abort();
    delete d;
  }
  {
    MemBlockR back(out);
    BaseSegment<T>* r = BaseSegment<T>::ImportSeg(back, 2020.0, pts);
    if (!r) std::abort();
    MemBlock out2;
    MemBlockW w2(out2);
    if (!BaseSegment<T>::ExportSeg(w2, *r) || Bytes(out2) != again) std::abort();
    delete r;
  }

  const T ts[] = {s.StartT(), s.MidT(), s.EndT(), T(-0.5), T(2)};
  for (T t : ts) {
    Vec3<T> p;
    s.CalcPnt(p, t);
    BRay<T> ray;
    s.CalcTan(ray, t);
  }
  if (s.CalcLength() < T(0)) std::abort();
  SegCut<T, Vec3<T>> cut;
  s.IteratePnt(cut, Vec3<T>(T(0.5), T(0.5), T(0.5)), T(100), T(1e-10));
  s.IteratePlane(cut, BRay<T>(Vec3<T>(T(0.5), 0, 0), Vec3<T>(1, 0, 0)), T(100), T(1e-10));
  const T big = std::numeric_limits<T>::max();
  s.IterateRay(cut, BRay<T>(Vec3<T>(0, 0, 5), Vec3<T>(0, 0, -1)), Range<T>(big, -big), T(100), 0);
  s.IterateRay2d(cut, BRay<T>(Vec3<T>(0, -5, 0), Vec3<T>(0, 1, 0)), Range<T>(0, 10), T(100), 0);
  SegCutLeg<T> leg;
  for (int a = 0; a < 8; ++a) s.IteratePntAxis(leg, Vec3<T>(1, 1, 1), static_cast<e_PAxis>(a), T(100), 0);
  BaseSegment<T>* c = s.CloneCrop(T(0.25), T(0.75), -1, 3);
  delete c;
  // The curved kinds' length tables, and the clones every kind makes.
  BaseSegment<T>* l = s.Clone();
  if (!l) std::abort();
  l->AllocLength(T(1e-6));
  const T len = l->CalcLength();
  l->CalcLength(s.MidT());
  l->CalcLengthT(len * T(0.5));
  l->CalcLengthRaw();
  l->RefreshBoxFit();
  delete l;
}

template <class T>
void ReadChain(const MemBlock& m, const std::uint8_t* data) {
  Points<T> pts;
  FillPoints(pts);
  MemBlockR r(m);
  Container<BaseSegment<T>> chain;
  for (int rec = 0; rec < 64; ++rec) {
    const std::uint64_t start = r.GetPos();
    BaseSegment<T>* s = BaseSegment<T>::ImportSeg(r, 2020.0, pts);
    if (!s) break;
    Exercise(*s, pts, data + start, static_cast<std::size_t>(r.GetPos() - start));
    chain.items = MoveItemToCont(chain.items, chain.count, chain.capacity, s, 4);
  }
  BaseSegment<T>::IsConnectedPnt(chain, false);
  BaseSegment<T>::IsClosedLocked(chain, T(1e-10));
  VectorArray<Vec3<T>, T> cps;
  BaseSegment<T>::ExportChainCp(cps, chain, true);
  Container<BaseSegment<T>> copy(chain);
  BaseSegment<T>::Lock(copy, true);
  for (int j = 0; j < copy.count; ++j) copy.items[j]->ClearPnt();
  NewPntCnt counter;
  BaseSegment<T>::RefreshNoPntCur(counter, copy, true);
  BaseSegment<T>::RefreshNoPntCur(pts, chain, false);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const std::uint64_t blockSize = 1 + (data[0] & 0x3F);
  const bool twin = (data[0] & 0x40) != 0;
  MemBlock m;
  m.SetBlockSize(blockSize);
  m.SetData(data + 1, size - 1);
  ReadChain<double>(m, data + 1);
  if (twin) ReadChain<float>(m, data + 1);
  return 0;
}

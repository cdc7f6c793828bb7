// The boolean of new geometry against volumes on polygon sets built from
// bytes: boxes and loose polygons over a coarse grid (steps of 0.5 from 0
// to 3.5), so coplanar faces, shared edges, touching boxes and corners on
// faces are common, with NaN mixed in. Every input runs the boolean in the
// mode its flags name, with and without a removal list, and through a
// second set of volumes built from the first (the volumes keep their cut
// bookkeeping between the runs).
//
// Input: byte 0 the flags (bits 0-2 the mode, 5 to 7 naming no mode; bit 3
// a removal list; bit 4 the new geometry given UVs; bit 5 a coordinate
// system shifting it by half a step; bit 6 the output holding a box on
// entry; bit 7 the larger tolerance), then items up to the end: a kind byte
// (bit 7 set: the item goes to the new geometry, else to the volumes; bits
// 0-1: 0 a box from two grid bytes, 1 a polygon of 3 + (bits 2-3) corners,
// one grid byte each, 2 a new volume object starts, 3 the same box as the
// previous one). A grid byte holds x (bits 0-2) and y (bits 3-5); bits 6-7
// pick z from 0, 1, 2 and 3.5 - except 0xFF, a point whose
// x is NaN. At most 24 items.
//
// Beyond "no crash, no hang, no leak, no undefined behaviour": every output
// polygon names output points, every UV map has one list per polygon and a
// list of one entry per corner or none, and every removed element is one
// the volumes carry.

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <memory>
#include <set>
#include <vector>

#include "foundation/math/CSys.h"
#include "geometry/cuts/BoxFixture_testutil.h"
#include "geometry/cuts/CVolumes.h"
#include "geometry/mesh/FakeElements_testutil.h"

namespace {

constexpr int kMaxItems = 24;

void Check(bool ok) {
  if (!ok) std::abort();
}

Vec3<double> GridPoint(std::uint8_t b) {
  if (b == 0xFF) return Vec3<double>(std::numeric_limits<double>::quiet_NaN(), 0, 0);
  static const double zs[4] = {0, 1, 2, 3.5};
  return Vec3<double>(0.5 * (b & 7), 0.5 * ((b >> 3) & 7), zs[b >> 6]);
}

void AddBox(Polys& s, Vec3<double> a, Vec3<double> b, int& elem) {
  const Vec3<double> lo(std::fmin(a.x, b.x), std::fmin(a.y, b.y), std::fmin(a.z, b.z));
  const Vec3<double> hi(std::fmax(a.x, b.x), std::fmax(a.y, b.y), std::fmax(a.z, b.z));
  const int base = cuts_test::AddBoxCorners(s, lo, hi);
  // NaN corners keep their NaN (fmin would drop it).
  if (!std::isfinite(a.x) || !std::isfinite(b.x)) s.pnts.pnt[base].pos.x = a.x + b.x;
  for (int f = 0; f < 6; ++f)
    if (cuts_test::AddBoxFace(s, base, f)) s.pols.items[s.pols.count - 1]->SetElemSketchMat(elem++, 0, -1, -1);
}

Vec2<double> UvAt(const Vec3<double>& q) { return Vec2<double>(q.x + q.z, q.y); }

void GiveUvs(Polys& s) { cuts_test::GiveUvs(s, UvAt); }

void CheckOutput(const Polys& out) {
  for (int i = 0; i < out.pols.count; ++i) {
    const Pol* p = out.pols.items[i];
    if (p == nullptr) continue;
    for (int c : p->corners) Check(c >= 0 && c < out.pnts.pnt.count);
  }
  for (int m = 0; m < out.uvMaps.count; ++m) {
    const auto* map = out.uvMaps.items[m];
    if (map == nullptr) continue;
    Check(map->pols.count == out.pols.count);
    for (int i = 0; i < out.pols.count; ++i) {
      const DynamicArray<int>* l = map->List(i);
      const Pol* p = out.pols.items[i];
      if (l == nullptr || p == nullptr) continue;
      Check(l->count == 0 || l->count == p->corners.count);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const int modeBits = data[0] & 7;
  const auto mode = static_cast<e_RTBOOL>(modeBits);
  const bool withRemoval = (data[0] & 8) != 0;
  const double tol = (data[0] & 128) != 0 ? 1e-3 : 1e-6;

  mesh_test::FakeElements e;
  Polys in{e};
  std::vector<std::unique_ptr<Polys>> volumes;
  volumes.push_back(std::make_unique<Polys>(e));
  int elem = 0;
  Vec3<double> lastA(0, 0, 0), lastB(1, 1, 1);
  std::size_t at = 1;
  for (int item = 0; item < kMaxItems && at < size; ++item) {
    const std::uint8_t kind = data[at++];
    Polys& target = (kind & 128) != 0 ? in : *volumes.back();
    int freshElem = (kind & 128) != 0 ? -100000 : elem;
    switch (kind & 3) {
      case 0:
        if (at + 2 > size) break;
        lastA = GridPoint(data[at]);
        lastB = GridPoint(data[at + 1]);
        at += 2;
        AddBox(target, lastA, lastB, freshElem);
        break;
      case 1: {
        const int n = 3 + ((kind >> 2) & 3);
        DynamicArray<int> idx;
        for (int k = 0; k < n && at < size; ++k) idx.Add(target.pnts.AddNewPoint(GridPoint(data[at++]), n), n);
        if (target.AddPol(idx, 4)) target.pols.items[target.pols.count - 1]->SetElemSketchMat(freshElem++, 0, -1, -1);
        break;
      }
      case 2:
        if (volumes.size() < 4) volumes.push_back(std::make_unique<Polys>(e));
        break;
      default:
        AddBox(target, lastA, lastB, freshElem);
        break;
    }
    if ((kind & 128) == 0) elem = freshElem;
  }
  if ((data[0] & 16) != 0) GiveUvs(in);

  CVolumes vol;
  for (const auto& v : volumes) vol.AddObject(*v, false, 4, nullptr);
  std::set<int> carried;
  for (int j = 0; j < vol.objects.count; ++j)
    for (int i = 0; i < vol.objects.items[j]->pols.count; ++i) carried.insert(vol.objects.items[j]->pols.items[i]->elemI);

  CSys<double> shift;
  shift.origin = Vec3<double>(0.25, 0, 0.25);
  CSys<double>* cs = (data[0] & 32) != 0 ? &shift : nullptr;
  for (int round = 0; round < 2; ++round) {
    Polys out{e};
    int unused = 0;
    if ((data[0] & 64) != 0) AddBox(out, Vec3<double>(0, 0, 0), Vec3<double>(1, 1, 1), unused);
    DynamicArray<int> removed;
    vol.BooleanRT_UV(out, withRemoval || round == 1 ? &removed : nullptr, in, cs, mode, tol);
    CheckOutput(out);
    for (int r : removed) Check(carried.count(r) == 1);
    if (round == 0) {
      // The second round runs against copies of the volumes, cut again.
      CVolumes copy;
      copy.Copy(vol, false);
      Polys out2{e};
      copy.BooleanRT_UV(out2, nullptr, in, cs, static_cast<e_RTBOOL>((modeBits + 1) % 5), tol);
      CheckOutput(out2);
    }
  }
  return 0;
}

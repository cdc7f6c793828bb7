#pragma once
// Element models of the benchmarks' own side: an input of faces only, and
// one that keeps what a write-back removes and writes, as a host would.

#include <cstddef>
#include <map>
#include <tuple>
#include <vector>

#include "bench/VolumeBooleanCgal.h"
#include "foundation/math/Vec.h"
#include "geometry/mesh/Pol.h"
#include "geometry/mesh/Points.h"
#include "geometry/mesh/QuadElem.h"

// Every input element is a face.
class FaceElements : public QuadElem {
 public:
  bool IsFace(int) const override { return true; }
};

// A closed triangle mesh as the element model's input, whose writes the
// benchmarks keep as the host would: the removed elements and the written
// polygons' volume.
class WriteBackElements : public FaceElements {
 public:
  std::vector<std::vector<Vec3<double>>> tris;  // the input faces, for the volume
  std::vector<char> removed;
  double writtenVolume = 0;
  int written = 0;
  // With keep set, the corners of every written polygon (for checks, not
  // while timing).
  bool keep = false;
  std::vector<std::vector<Vec3<double>>> writtenFaces;

  explicit WriteBackElements(const TriMesh& m) {
    for (const auto& p : m.points) inPnts.Add(Vec3<double>(p[0], p[1], p[2]), static_cast<int>(m.points.size()));
    std::vector<std::vector<int>> faces(m.points.size());
    for (const auto& t : m.tris) {
      inElems.AddList(t.data(), 3);
      for (int k : t) faces[k].push_back(inElems.count - 1);
      tris.push_back({inPnts[t[0]], inPnts[t[1]], inPnts[t[2]]});
    }
    for (const auto& f : faces) pntElems.AddList(f.data(), static_cast<int>(f.size()));
  }
  // Faces of any number of corners (what an earlier write left, read back
  // as the next input), their points shared where the positions are equal.
  explicit WriteBackElements(const std::vector<std::vector<Vec3<double>>>& in) : tris(in) {
    std::map<std::tuple<double, double, double>, int> at;
    std::vector<std::vector<int>> users;
    for (const auto& f : in) {
      std::vector<int> idx;
      for (const Vec3<double>& p : f) {
        auto it = at.find(std::make_tuple(p.x, p.y, p.z));
        if (it == at.end()) {
          it = at.emplace(std::make_tuple(p.x, p.y, p.z), inPnts.count).first;
          inPnts.Add(p, 64);
          users.emplace_back();
        }
        idx.push_back(it->second);
      }
      inElems.AddList(idx.data(), static_cast<int>(idx.size()));
      for (int k : idx) users[static_cast<std::size_t>(k)].push_back(inElems.count - 1);
    }
    for (const auto& u : users) pntElems.AddList(u.data(), static_cast<int>(u.size()));
    Clear();
  }
  void Clear() {
    removed.assign(tris.size(), 0);
    writtenVolume = 0;
    written = 0;
    writtenFaces.clear();
  }
  void Remove(int elem) override {
    if (elem >= 0 && elem < static_cast<int>(removed.size())) removed[elem] = 1;
  }
  void Remove(DynamicArray<int>& elems) override {
    for (const int i : elems) Remove(i);
  }
  void WritePolys(Container<Pol>& pols, const PolysUVMaps&, const DynamicArray<int>* list) override {
    const int n = list ? list->count : pols.count;
    for (int k = 0; k < n; ++k) {
      const int i = list ? (*list)[k] : k;
      const Pol* p = i >= 0 && i < pols.count ? pols.items[i] : nullptr;
      if (!p) continue;
      ++written;
      if (keep) {
        writtenFaces.emplace_back();
        for (int c = 0; c < p->corners.count; ++c) writtenFaces.back().push_back(p->points->pnt[p->corners[c]].pos);
      }
      const Vec3<double>& a = p->points->pnt[p->corners[0]].pos;
      for (int c = 1; c + 1 < p->corners.count; ++c)
        writtenVolume +=
            a.Dot(CrossRight(p->points->pnt[p->corners[c]].pos, p->points->pnt[p->corners[c + 1]].pos)) / 6.0;
    }
  }
  // The faces after the write: the input's not removed, then those written
  // (kept only with keep set).
  std::vector<std::vector<Vec3<double>>> Faces() const {
    std::vector<std::vector<Vec3<double>>> out;
    for (std::size_t i = 0; i < tris.size(); ++i)
      if (!removed[i]) out.push_back(tris[i]);
    out.insert(out.end(), writtenFaces.begin(), writtenFaces.end());
    return out;
  }
  // The mesh after the write: its faces not removed and what was written.
  double Volume() const {
    double v = writtenVolume;
    for (std::size_t i = 0; i < tris.size(); ++i)
      if (!removed[i])
        for (std::size_t c = 1; c + 1 < tris[i].size(); ++c)
          v += tris[i][0].Dot(CrossRight(tris[i][c], tris[i][c + 1])) / 6.0;
    return v;
  }
};


#pragma once
// Remap<T>: moves the points that elements use from one Points<T> into
// another, each point copied once with its UV entries, and re-points the
// references. The fast remap works in two passes: the first counts and
// reserves the destination's memory once, the second copies and re-points.
//
// Indices are checked: a reference without a point or with an index outside
// the source skips the table (it is given a new point from its own cached
// position where a point is needed), and a UV run outside the source's UV
// entries is not copied.

#include "foundation/containers/Container.h"
#include "foundation/containers/DynamicArray.h"
#include "foundation/math/Interval.h"
#include "foundation/math/PntTopo.h"
#include "foundation/math/Vec.h"

template <class T>
class Points;
template <class T>
class Element;
template <class T>
class GeomPick;

template <class T>
class Remap {
 public:
  // A table entry of a source point the elements do not use.
  static constexpr int kUnused = 0x7FFFFFFF;

  Points<T>* dst = nullptr;        // receives the copied points; not owned
  const Points<T>* src = nullptr;  // where the old indices point; not owned
  // Map from a point to the representative of its overlap group; null in
  // every present use. Without it, references in the overlap state (1) are
  // remapped as old points (state 0).
  const DynamicArray<int>* overlap = nullptr;
  // One entry per source point: kUnused not used, -1 used and not yet
  // copied, 0 or more its index in dst.
  DynamicArray<int> table;

  // One table entry per source point. Mode 0: room in dst for all source
  // points and every entry -1 (every point may be copied); mode 1: the same
  // room, every entry kUnused for the caller to mark; other modes: the table
  // alone, every entry kUnused.
  Remap(Points<T>& dst, const Points<T>& src, int mode);
  // The table of the points the selected elements use (all elements when
  // selection is empty), dst enlarged for them (AllocRemapMem).
  Remap(Points<T>& dst, const Points<T>& src, const Container<Element<T>>& elems,
        const DynamicArray<int>& selection);
  Remap(const Remap&) = delete;
  Remap& operator=(const Remap&) = delete;
  virtual ~Remap() = default;

  // Table: kUnused per source point, then every point of the selected
  // elements marked -1 once; dst's capacity raised by the marked points
  // (each counted as its weight when weights, indexed by source point, are
  // given; at least 1) and their UV entries.
  void AllocRemapMem(const Container<Element<T>>& elems, const DynamicArray<int>& selection,
                     const DynamicArray<int>* weights);
  // The UV run of the source appended to dst's UV entries: the new run;
  // {-1, 0} for an empty run or one outside the source's entries.
  Interval RemapUvFast(const Interval& run);
  // Copies source point index into dst when its entry is -1 (with pos: at
  // that position, state 2, keeping the host handle) and answers the entry;
  // -1 for an index outside the table.
  int RemapOldPntFast(int index, const Vec3<T>* pos);
  // Every index translated into dst, each source point copied on first
  // use; -1 stays -1, an index outside the source becomes -1.
  void RemapPntLegacy(DynamicArray<int>& idx);
  // Marks every control point of every segment of each picked curve (the
  // pick's ItemI names the curve in curs) as used (-1). Curs holds curves
  // by pointer (count, items) whose segments are in segs.
  template <class Curs>
  void IniCurs(const Curs& curs, const Container<GeomPick<T>>& picks) {
    for (int k = 0; k < picks.count; ++k) {
      if (!picks.items[k]) continue;
      const int c = picks.items[k]->ItemI();
      if (c < 0 || c >= curs.count || !curs.items[c]) continue;
      const auto& segs = curs.items[c]->segs;
      for (int s = 0; s < segs.count; ++s) {
        if (!segs.items[s]) continue;
        for (int n = 0; n < segs.items[s]->Count(); ++n) {
          const int p = segs.items[s]->Pnt(n);
          if (p >= 0 && p < table.count) table.items[p] = -1;
        }
      }
    }
  }
  // Marks every corner point of each picked polygon (the pick's ItemI
  // names the polygon in pols, items with a corners list) as used (-1).
  template <class Pols>
  void IniPolys(const Pols& pols, const Container<GeomPick<T>>& picks) {
    for (int k = 0; k < picks.count; ++k) {
      if (!picks.items[k]) continue;
      const int i = picks.items[k]->ItemI();
      if (i < 0 || i >= pols.count || !pols.items[i]) continue;
      const auto& c = pols.items[i]->corners;
      for (int n = 0; n < c.count; ++n) Mark(c.items[n]);
    }
  }
  // Marks every control point of each picked surface (ItemI in surfs): of
  // every segment of every loop of a flat surface, of the whole net of a
  // NURBS surface (NS, whose surface has a net).
  template <class S, class NS>
  void IniNurbs(const Container<S>& surfs, const Container<GeomPick<T>>& picks) {
    for (int k = 0; k < picks.count; ++k) {
      if (!picks.items[k]) continue;
      const int i = picks.items[k]->ItemI();
      if (i < 0 || i >= surfs.count || !surfs.items[i]) continue;
      const S& s = *surfs.items[i];
      if (s.IsFSurf()) {
        for (int h = 0; h < s.IhCount(); ++h) {
          const auto& segs = s[h];
          for (int e = 0; e < segs.count; ++e) {
            if (!segs.items[e]) continue;
            for (int n = 0; n < segs.items[e]->Count(); ++n) Mark(segs.items[e]->Pnt(n));
          }
        }
      } else if (s.IsNSurf()) {
        const auto* g = static_cast<const NS&>(s).surf.Obj();
        if (!g) continue;
        for (int u = 0; u < g->net.nU; ++u)
          for (int v = 0; v < g->net.nV; ++v) Mark(g->net.rows[u][v].pnt);
      }
    }
  }
  // Re-points the reference PM(pt) of e.
  void RemapPFast(Element<T>& e, const PntTopo& pt);
  // Remaps elements first.. of elems into dst: the table rebuilt (kUnused
  // per source point), then the two passes. uvCount is the number of UV maps
  // of the source object (one UV entry per map for every new point). Every
  // remapped element gets its position in elems as element index.
  void AllocRemapFast(Container<Element<T>>& elems, int first, const Container<Element<T>>& srcElems,
                      int uvCount);

 private:
  // An unused point inside the table becomes used (-1); a point already
  // copied keeps its destination index (marking it again would copy it a
  // second time), and indices outside the table are ignored.
  void Mark(int p) {
    if (p >= 0 && p < table.count && table.items[p] == kUnused) table.items[p] = -1;
  }
  void FillTable(int value);
  int UvNeed(const Interval& run) const;
  int AppendNew(const Vec3<T>& pos);
};

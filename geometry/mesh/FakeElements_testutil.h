#pragma once
// FakeElements: the element model of the mesh tests. Tests fill its input
// (points, elements, kinds, selection, sketch colours, materials) and read
// back a record of every write. Written points get handles 1, 2, 3, ... in
// write order (never dereferenced), written polygons likewise.

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <utility>
#include <vector>

#include "geometry/mesh/Elements.h"

namespace mesh_test {

class FakeElements : public Elements {
 public:
  enum Kind : unsigned {
    kFace = 1u << 0,
    kNurbsSurface = 1u << 1,
    kShpInst = 1u << 2,
    kLWCurve = 1u << 3,
    kNurbsCurve = 1u << 4,
    kNurbsCurve2 = 1u << 5,
    kPatch = 1u << 6,
  };

  // ------------------------------------------------------------- answers
  std::vector<unsigned> kinds;        // per input element; missing entries answer no
  std::vector<int> sketch;            // per input element; missing: -1
  std::vector<int> mat;               // per input element; missing: -1
  std::vector<bool> elemSel, pntSel;  // missing: not selected
  // Made by AcquireSurf and acquireShpInst when set; null otherwise.
  std::function<Surf<double>*(Points<double>&, int, DynamicArray<int>&)> makeSurf;
  std::function<ShpInst*(int)> makeShpInst;
  // Made by AcquireNCurlegacy (legacy true) and AcquireNCur2 (false) when
  // set; null otherwise.
  std::function<Cur*(Points<double>&, int, DynamicArray<int>&, bool legacy)> makeCur;

  // -------------------------------------------------------------- record
  struct ElemWrite {
    int elem;
    std::vector<int> corners;  // written point numbers (0-based), -1 for a null handle
  };
  std::vector<Vec3<double>> writtenPnts;
  std::vector<ElemWrite> writtenElems;
  std::vector<std::pair<int, Vec3<double>>> moved;  // MovePnt calls
  int oldPntMapsCalls = 0;
  // The numbers of new points and polygons handed to the last WriteOldPntMaps.
  std::pair<int, int> oldPntMapsSizes{-1, -1};
  int readUvCalls = 0;
  int resetOutCalls = 0;
  std::vector<int> removed;
  int removeAllCalls = 0;
  // Every curve, polygon and surface write and every removal, in call
  // order: a write keeps per item its positions (a curve: its segments'
  // control points, each shared end once; a polygon: its corners; a
  // surface: nothing) and its element index (-1 for a curve: its source
  // element); a removal keeps the element in elem.
  struct Call {
    char kind;  // 'C' curves, 'P' polygons, 'S' surfaces, 'R' removal
    int elem = -1;
    std::vector<std::vector<Vec3<double>>> items;
    std::vector<int> elems;
  };
  std::vector<Call> calls;

  // Appends an input point or element; its index.
  int AddPnt(const Vec3<double>& p);
  int AddElem(std::initializer_list<int> corners, unsigned kind = kFace);
  // The per-point element lists (pntElems) of the input, as the host reader
  // fills them.
  void FillPntElems();

  static int Number(const void* handle) { return static_cast<int>(reinterpret_cast<std::uintptr_t>(handle)) - 1; }

  void ResetOut() override { ++resetOutCalls; }
  void BuildBegin(Wrap&) override {}
  void BuildEnd() override {}
  void WriteCurs(Container<Cur>& curs, Points<double>& pts, DynamicArray<int>* subset) override;
  void WritePolys(Container<Pol>& pols, const PolysUVMaps& uv, const DynamicArray<int>* subset) override;
  void WriteSurfaces(Container<Surf<double>>& surfs, Points<double>& pts) override;
  void WriteMat(Wrap&) override {}
  void WriteUv(const Container<Pol>&, const PolysUVMaps&, const DynamicArray<int>*) override {}
  void ReadUv(Polys&) override { ++readUvCalls; }
  void ReadMat(DynamicArray<int>&, DynamicArray<int>&) override {}
  void Remove(int elem) override {
    if (elem == -1) return;
    removed.push_back(elem);
    calls.push_back(Call{'R', elem, {}, {}});
  }
  void Remove(DynamicArray<int>& elems) override {
    for (int e : elems) Remove(e);
  }
  void RemoveAll() override { ++removeAllCalls; }
  const BBox<double>* OutBox() const override { return nullptr; }
  int SketchColor(int elem) const override { return At(sketch, elem, -1); }
  int MatI(int elem) const override { return At(mat, elem, -1); }
  void MovePnt(int pnt, Vec3<double>& pos) override { moved.emplace_back(pnt, pos); }
  st_GCoreVertex* WritePnt(const Vec3<double>& pos) override;
  // As the host does: a new point (state 3) is written once and becomes
  // state 4 with its point number in link; a written one gives that handle.
  st_GCoreVertex* WritePnt(Points<double>& pts, int pnt) override;
  st_GCorePolygon* WriteElem(int elem, const DynamicArray<st_GCoreVertex*>& corners) override;
  Surf<double>* AcquireSurf(Points<double>& pts, int elem, DynamicArray<int>& table) override {
    return makeSurf ? makeSurf(pts, elem, table) : nullptr;
  }
  Cur* AcquireNCurlegacy(Points<double>& pts, int elem, DynamicArray<int>& table) const override {
    return makeCur ? makeCur(pts, elem, table, true) : nullptr;
  }
  Cur* AcquireNCur2(Points<double>& pts, int elem, DynamicArray<int>& table) const override {
    return makeCur ? makeCur(pts, elem, table, false) : nullptr;
  }
  st_GCorePolygon* WriteShpInst(ShpInst&) override { return nullptr; }
  ShpInst* acquireShpInst(int elem) override { return makeShpInst ? makeShpInst(elem) : nullptr; }
  void WriteOldPntMaps(const DynamicArray<st_GCoreVertex*>& pnts, const DynamicArray<st_GCorePolygon*>& pols) override {
    ++oldPntMapsCalls;
    oldPntMapsSizes = {pnts.count, pols.count};
  }
  void drawSketchColor(st_GCorePolygon*, int) override {}
  bool IsPntSel(int pnt) const override { return pnt >= 0 && pnt < int(pntSel.size()) && pntSel[pnt]; }
  bool IsElemSel(int elem) const override { return elem >= 0 && elem < int(elemSel.size()) && elemSel[elem]; }
  bool IsLWCurve(int elem) const override { return Is(elem, kLWCurve); }
  bool IsNurbsCurve(int elem) const override { return Is(elem, kNurbsCurve); }
  bool IsNurbsCurve2(int elem) const override { return Is(elem, kNurbsCurve2); }
  bool IsFace(int elem) const override { return Is(elem, kFace); }
  bool IsPatch(int elem) const override { return Is(elem, kPatch); }
  bool IsNurbsSurface(int elem) const override { return Is(elem, kNurbsSurface); }
  bool IsShpInst(int elem) const override { return Is(elem, kShpInst); }
  bool IsOutBoxValid() const override { return false; }

 private:
  bool Is(int elem, unsigned k) const { return elem >= 0 && elem < int(kinds.size()) && (kinds[elem] & k); }
  static int At(const std::vector<int>& v, int i, int none) { return i >= 0 && i < int(v.size()) ? v[i] : none; }
};

}  // namespace mesh_test

#include "geometry/mesh/FakeElements_testutil.h"

namespace mesh_test {

int FakeElements::AddPnt(const Vec3<double>& p) {
  inPnts.Add(p, 8);
  return inPnts.count - 1;
}

int FakeElements::AddElem(std::initializer_list<int> corners, unsigned kind) {
  inElems.AddList(corners.begin(), static_cast<int>(corners.size()));
  kinds.resize(inElems.count, 0u);
  kinds[inElems.count - 1] = kind;
  return inElems.count - 1;
}

st_GCoreVertex* FakeElements::WritePnt(const Vec3<double>& pos) {
  writtenPnts.push_back(pos);
  return reinterpret_cast<st_GCoreVertex*>(static_cast<std::uintptr_t>(writtenPnts.size()));
}

st_GCorePolygon* FakeElements::WriteElem(int elem, const DynamicArray<st_GCoreVertex*>& corners) {
  ElemWrite w{elem, {}};
  for (st_GCoreVertex* c : corners) w.corners.push_back(Number(c));
  writtenElems.push_back(w);
  return reinterpret_cast<st_GCorePolygon*>(static_cast<std::uintptr_t>(writtenElems.size()));
}

}  // namespace mesh_test

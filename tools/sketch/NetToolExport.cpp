// The chain as plain arrays: the input format of the line and polygon
// servers and of every object that is drawn along a chain.

#include "foundation/containers/DynamicArray.h"
#include "foundation/math/CSys.h"
#include "foundation/math/VectorArray.h"
#include "tools/framework/Hnd.h"
#include "tools/sketch/NetPnt.h"
#include "tools/sketch/NetTool.h"
#include "tools/snap/Ucs.h"

namespace {

using Vecs = VectorArray<Vec3<double>, double>;

// What the exports read of one chain point: its handle's position, value
// and normal. A point that has lost its handle still has a place; it
// carries no value and no normal.
struct ChainPnt {
  Vec3<double> pos;
  double value = 0.0;
  Vec3<double> norm;
};

// What is not asked for is not read: every build reads every point.
ChainPnt Read(const NetPnt& p, bool normal = true, bool value = true) {
  ChainPnt c;
  if (const Hnd* h = p.PntHnd.Obj()) {
    c.pos = h->pos;
    if (value) c.value = h->value.Value();  // 0 without a value cell
    if (normal) c.norm = h->CalcNorm();
  } else {
    p.CalcPosWorld(c.pos);
  }
  return c;
}

// The four tangent handles into h; false unless all four exist and are
// enabled.
bool TangentHnds(const NetTool& tool, const Hnd* (&h)[4]) {
  if (tool.TanHnds.count != 4) return false;
  for (int i = 0; i < 4; ++i) {
    h[i] = tool.TanHnds.items[i];
    if (!h[i] || !h[i]->enabled) return false;
  }
  return true;
}

// Shared by the world and tool-coordinate plain forms; cs null = world.
bool ExportPlain(NetTool& tool, const CSys<double>* cs, Vecs& pos, DynamicArray<double>* values, Vecs* tangents) {
  // The points' list once: every look-up through the tool finds it again.
  const ContNetPnt* chain = tool.Points();
  const int n = chain ? chain->Count() : 0;
  bool any = false;
  Vec3<double> last;
  // Room for the whole chain at once: a fixed growth step would copy the
  // arrays once per step, n^2 / step in all, at every build.
  const int step = n > 16 ? n : 16;
  for (int i = 0; i < n; ++i) {
    const NetPnt* p = chain->At(i);
    if (!p) continue;
    // The plain forms carry no normals.
    const ChainPnt c = Read(*p, false, values != nullptr);
    Vec3<double> q = c.pos;
    if (cs) cs->CalcPntWorldToCs(q, q);
    if (any && q == last) continue;
    pos.Add(q, step);
    if (values) values->Add(c.value, step);
    last = q;
    any = true;
  }
  const Hnd* h[4];
  if (tangents && TangentHnds(tool, h)) {
    Vec3<double> start = h[1]->pos - h[0]->pos;
    Vec3<double> end = h[3]->pos - h[2]->pos;
    if (cs) {
      cs->CalcVectorWorldToCs(start, start);
      cs->CalcVectorWorldToCs(end, end);
    }
    tangents->Add(start, 2);
    tangents->Add(end, 2);
  }
  return true;
}

// Shared by the offset forms; cs null = world.
//
// A later point is dropped when its own unshifted position repeats the
// previous taken point's unshifted position. Comparing it with the last
// appended (shifted) position instead would never match for a non-zero
// offset, and a repeated click would become a zero-length piece of wall.
bool ExportOffset(NetTool& tool, const CSys<double>* cs, Vecs& pos, DynamicArray<double>& values, Vecs& normals,
                  double offset, bool endPoints) {
  const int n = tool.PointCount();
  const bool ends = endPoints && offset != 0.0 && tool.TagInt(NetTool::kLocked) == 0;
  auto take = [&](const NetPnt& p, Vec3<double>& q, Vec3<double>& norm) {
    const ChainPnt c = Read(p);
    q = c.pos;
    norm = c.norm;
    if (cs) {
      cs->CalcPntWorldToCs(q, q);
      cs->CalcVectorWorldToCs(norm, norm);
      if (norm == Vec3<double>()) norm.z = 1.0;
    }
    return c.value;
  };
  const int step = n + 2 > 16 ? n + 2 : 16;
  auto put = [&](const Vec3<double>& q, double value, const Vec3<double>& norm) {
    pos.Add(q, step);
    values.Add(value, step);
    normals.Add(norm, step);
  };
  int first = -1;
  int lastI = -1;
  for (int i = 0; i < n; ++i) {
    if (!tool.PointAt(i)) continue;
    if (first < 0) first = i;
    lastI = i;
  }
  Vec3<double> q;
  Vec3<double> norm;
  if (ends) {
    const double v = take(*tool.PointAt(first), q, norm);
    put(q, v, norm);
  }
  bool any = false;
  Vec3<double> prev;
  for (int i = 0; i < n; ++i) {
    const NetPnt* p = tool.PointAt(i);
    if (!p) continue;
    const double v = take(*p, q, norm);
    if (any && q == prev) continue;
    prev = q;
    any = true;
    put(offset != 0.0 ? q + norm * offset : q, v, norm);
  }
  if (ends) {
    const double v = take(*tool.PointAt(lastI), q, norm);
    put(q, v, norm);
  }
  return true;
}

bool CanExport(NetTool& tool) { return tool.PointCount() >= 2 && tool.IsPhased(); }

}  // namespace

bool NetTool::ExportChain(Vecs& pos, DynamicArray<double>* values, Vecs* /*unused*/, Vecs* tangents) {
  if (!CanExport(*this)) return false;
  return ExportPlain(*this, nullptr, pos, values, tangents);
}

bool NetTool::ExportChainCS(Vecs& pos, DynamicArray<double>* values, Vecs* /*unused*/, Vecs* tangents) {
  CSys<double> cs;
  if (!CanExport(*this) || !CalcToolCSys(cs)) return false;
  return ExportPlain(*this, &cs, pos, values, tangents);
}

bool NetTool::ExportChainOffset(Vecs& pos, DynamicArray<double>& values, Vecs& normals, double offset,
                                bool endPoints) {
  if (!CanExport(*this)) return false;
  return ExportOffset(*this, nullptr, pos, values, normals, offset, endPoints);
}

bool NetTool::ExportChainOffsetCS(Vecs& pos, DynamicArray<double>& values, Vecs& normals, double offset,
                                  bool endPoints) {
  CSys<double> cs;
  if (!CanExport(*this) || !CalcToolCSys(cs)) return false;
  return ExportOffset(*this, &cs, pos, values, normals, offset, endPoints);
}

bool NetTool::ExportChainCS(VectorArray<Vec4<double>, double>& pos, SObject<Vecs>& tangents) {
  CSys<double> cs;
  if (!CanExport(*this) || !CalcToolCSys(cs)) return false;
  bool any = false;
  Vec3<double> last;
  const ContNetPnt* chain = Points();
  const int n = chain ? chain->Count() : 0;
  const int step = n > 16 ? n : 16;
  for (int i = 0; i < n; ++i) {
    const NetPnt* p = chain->At(i);
    if (!p) continue;
    Vec3<double> q = Read(*p, false, false).pos;
    cs.CalcPntWorldToCs(q, q);
    if (any && q == last) continue;
    pos.Add(Vec4<double>(q.x, q.y, q.z, 1.0), step);
    last = q;
    any = true;
  }
  const Hnd* h[4];
  if (TangentHnds(*this, h)) {
    // The end tangent points back into the chain here, and both are taken
    // in the work plane's axes: the curve owners built on this form expect
    // exactly that.
    const Ucs* ucs = WorkUcs();
    const CSys<double> plane = ucs ? ucs->csys : CSys<double>();
    Vec3<double> start;
    Vec3<double> end;
    plane.CalcVectorWorldToCs(start, h[1]->pos - h[0]->pos);
    plane.CalcVectorWorldToCs(end, h[2]->pos - h[3]->pos);
    start.Normalize();
    end.Normalize();
    auto* t = new Vecs;
    t->Add(start, 2);
    t->Add(end, 2);
    tangents = t;
  }
  return true;
}

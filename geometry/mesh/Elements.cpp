/*
 * Maintains a mesh layer's input lists and materials, and produces moved, rotated or arrayed
 * copies of the input. For Move and Rotate a count of 0 sends new positions through the virtual
 * MovePnt; otherwise a Refs is filled from the input, its points are transformed and its Write
 * hands the copy to this object's writers. The material lookups return an index into materials and
 * append only when nothing matches.
 */
#include "geometry/mesh/Elements.h"

#include <cstring>

#include "cells/values/EnumCells.h"
#include "geometry/mesh/Refs.h"

namespace {

// The spread mode: the value given spans all copies.
bool Spread(const ec_SegFull& mode) { return mode.Int() == 1; }

CMaterial* NewMaterial(const char* name, const Vec3<double>& rgb) {
  CMaterial* m = new CMaterial();
  m->value.SetString(name);
  m->color = rgb;
  return m;
}

// The call hands back the item array and raises count, so m ends up at count - 1.
int Append(Container<CMaterial>& mats, CMaterial* m, int step) {
  mats.items = MoveItemToCont(mats.items, mats.count, mats.capacity, m, step);
  return mats.count - 1;
}

}  // namespace

void Elements::ResetIn() {
  inPnts.Reset();
  inElems.Reset();
  pntElems.Reset();
}

void Elements::Reset(bool mat) {
  ResetIn();
  ResetOut();
  if (mat) materials.Reset();
}

void Elements::CopyIn(const Elements& src, bool mat) {
  // Copying onto itself would empty inPnts before it is read.
  if (&src == this) return;
  inPnts.Reset();
  inPnts.AddArray(src.inPnts);
  inElems = src.inElems;
  pntElems = src.pntElems;
  if (mat) materials = src.materials;
}

int Elements::AddMatRGB(const DynamicString<char>& name, const Vec3<double>& rgb, int step) {
  const char* text = name.Text();
  for (int i = 0; i < materials.count; ++i) {
    const CMaterial* m = materials.items[i];
    if (m && std::strcmp(m->NameP(), text) == 0) return i;
  }
  return Append(materials, NewMaterial(text, rgb), step);
}

int Elements::AddMatNameUniq(const char* name, const Vec3<double>& rgb, int step) {
  for (int i = 0; i < materials.count; ++i) {
    CMaterial* m = materials.items[i];
    if (!m) continue;
    // An unset name and "" are different names here: only a null name
    // finds the material that never had one.
    const bool same = name ? m->value.Count() > 0 && std::strcmp(m->value.Text(), name) == 0 : m->value.Count() == 0;
    if (same) {
      m->color = rgb;
      return i;
    }
  }
  return Append(materials, NewMaterial(name, rgb), step);
}

int Elements::AddMatUniq(const CMaterial& m, int step) {
  for (int i = 0; i < materials.count; ++i)
    if (materials.items[i] && materials.items[i]->IsEqual(static_cast<const BMaterial&>(m))) return i;
  return Append(materials, static_cast<CMaterial*>(m.Clone()), step);
}

void Elements::UnifyMaterials(DynamicArray<int>& map, const Elements& src) {
  const int n = src.materials.count;
  map.ReAlloc(n);
  for (int j = 0; j < n; ++j) {
    const CMaterial* s = src.materials.items[j];
    // A null source slot maps to -1. Equal source materials share one index here, so map need not
    // be one to one.
    map.items[j] = s ? AddMatUniq(*s, n) : -1;
  }
}

BBox<double> Elements::CalcPntsBoxCS(const CSys<double>& cs) const {
  BBox<double> box;
  box.SetEmpty();
  for (int i = 0; i < inPnts.count; ++i) {
    Vec3<double> l;
    cs.CalcPntWorldToCs(l, inPnts.items[i]);
    box.AddPnt(l);
  }
  return box;
}

void Elements::Move(const Vec3<double>& v, int count, const ec_SegFull& mode) {
  if ((v.x == 0 && v.y == 0 && v.z == 0) || count < 0) return;
  if (count == 0) {
    for (int i = 0; i < inPnts.count; ++i) {
      // MovePnt takes a non-const reference, so it gets a local copy; inPnts is not written here,
      // and what happens to it is up to the override.
      Vec3<double> p = inPnts.items[i] + v;
      MovePnt(i, p);
    }
    return;
  }
  // With v.x = 3 and count 3, spreading gives a step of 1 and copies at 1, 2 and 3; otherwise they
  // land at 3, 6 and 9. Count is at least 1 here, so the division is defined.
  const Vec3<double> step = Spread(mode) ? v / double(count) : v;
  Refs copy(*this, inPnts, inElems);
  for (int k = 1; k <= count; ++k) {
    // The same Refs is moved on each pass, so the offsets add up and copy k sits at k steps.
    copy.Move(step);
    copy.Write();
  }
}

void Elements::Rotate(const CSys<double>& cs, double angle, double shift, int count, const ec_SegFull& mode) {
  if (count < 0) return;
  if (count == 0) {
    for (int i = 0; i < inPnts.count; ++i) {
      Vec3<double> p = inPnts.items[i];
      cs.RotatePntACW(p, angle);
      MovePnt(i, p);
    }
    return;
  }
  // A full turn spread over 4 copies puts them at 90, 180, 270 and 360 degrees, the last one on
  // top of the input.
  const double a = Spread(mode) ? angle / count : angle;
  const double s = Spread(mode) ? shift / count : shift;
  for (int k = 1; k <= count; ++k) {
    // Unlike in Move, each copy starts again from the input and turns by the whole k * a; reusing
    // one Refs with this angle would add the turns up.
    Refs copy(*this, inPnts, inElems);
    for (int i = 0; i < copy.pnts.count; ++i) cs.RotatePntACW(copy.pnts.items[i], k * a);
    if (s != 0) copy.Move(cs.K * (k * s));
    copy.Write();
  }
}

void Elements::ArrayClone(const CSys<double>& cs, const Vec3<double>& spacing, Vec3<int> counts,
                          const ec_SegFull& mode) {
  if (counts.x < 0 || counts.y < 0 || counts.z < 0) return;
  Vec3<double> d = spacing;
  if (Spread(mode)) {
    // An axis without copies keeps its spacing: no index but 0 ever uses it.
    if (counts.x > 0) d.x /= counts.x;
    if (counts.y > 0) d.y /= counts.y;
    if (counts.z > 0) d.z /= counts.z;
  }
  for (int i = 0; i <= counts.x; ++i) {
    for (int j = 0; j <= counts.y; ++j) {
      for (int k = 0; k <= counts.z; ++k) {
        // Index 0, 0, 0 is the input itself. Counts of 1, 2, 1 visit 2 * 3 * 2 = 12 cells and so
        // write 11 copies.
        if (i == 0 && j == 0 && k == 0) continue;
        Vec3<double> off;
        if (i) off += cs.I * (i * d.x);
        if (j) off += cs.J * (j * d.y);
        if (k) off += cs.K * (k * d.z);
        Refs copy(*this, inPnts, inElems);
        copy.Move(off);
        copy.Write();
      }
    }
  }
}

/*
 * Builds and empties a 3D shape and answers small questions about its polygons and instances.
 */
#include "tools/library/Shape3D.h"

#include "geometry/mesh/ShpInst.h"

// The base starts with a third size component of 0, which a solid shape replaces with 1.
Shape3D::Shape3D(Elements& el, e_LibType type) : Shape(el, type), polys(el) { size = Vec3<double>(1, 1, 1); }

Shape3D::~Shape3D() = default;

bool Shape3D::IsPresetValid() const { return polys.pols.count > 0 || polys.insts.count > 0; }

void Shape3D::Reset() {
  polys.Reset();
  for (int a = 0; a < 3; ++a) {
    intervals[a].Reset();
    srcSegs[a].Reset();
    segMarked[a].Reset();
  }
  outline.Reset();
  pivots.Reset();
  patternRange = Range<double>(0.0, 1.0);
  // The groups list polygons and instances that are gone by now, so the flag drops with them and
  // they get built again.
  patternSorted = false;
  for (DynamicArray<int>& g : patternGroups) g.Reset();
  isLoaded = false;
}

bool Shape3D::isShapeVolume() const { return polys.IsPolVolumeObj(); }

void Shape3D::thumbXY(int& a, int& b) const {
  if (id.type > 7) return;
  a = 0;
  b = 1;
}

bool Shape3D::IsEqualPresetPath(const ShpInst& inst) const {
  // The qualified name is needed because this overload hides the three-argument one of the base.
  return OldLibFile::IsEqualPresetPath(inst.libType, inst.libDir.Text(), inst.libPart.Text());
}

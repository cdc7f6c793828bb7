#pragma once
// WallDepthEdge: the wall under a window opening, measured with nine rays
// shot from the window rectangle (its tool system: X across, Y up, Z out of
// the wall face) into the closed volumes: the wall's front and back faces,
// the depth to drill, and at each side whether the front face ends there and
// which way the wall's end face runs (in the build system, z into the wall).

#include <cstdint>

#include "foundation/math/CSys.h"
#include "foundation/math/Vec.h"

class CVolumes;
class Polys;
class HCell;
class WindowObjOpt;

class WallDepthEdge {
 public:
  // "DrillMode" values.
  enum : int { kDrillOff = 0, kDrillWall = 1, kDrillUser = 2 };

  enum : int { kLeft = 0, kRight = 1 };

  WallDepthEdge(CVolumes& volumes, const CSys<double>& cs, const WindowObjOpt& opt, const HCell& size, double tol);

  // Shears the points of polys (window coordinates, z into the wall) at the
  // left or right side so that the side follows the found jamb; nothing
  // for a side without one, or a jamb that does not run into the wall.
  void BuildCorners(Polys& polys, double width, int side) const;

  double depth = 0;
  std::int32_t unused0 = -1, unused1 = -1;
  std::int32_t frontVolume = -1, backVolume = -1;
  std::int32_t frontPolygon = -1, backPolygon = -1;
  bool leftFound = false, rightFound = false;
  Vec3<double> leftDir, rightDir;
};

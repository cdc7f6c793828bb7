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
class HCell;
class WindowObjOpt;

class WallDepthEdge {
 public:
  // "DrillMode" values.
  enum : int { kDrillOff = 0, kDrillWall = 1, kDrillUser = 2 };

  WallDepthEdge(CVolumes& volumes, const CSys<double>& cs, const WindowObjOpt& opt, const HCell& size, double tol);

  double depth = 0;
  std::int32_t unused0 = -1, unused1 = -1;
  std::int32_t frontVolume = -1, backVolume = -1;
  std::int32_t frontPolygon = -1, backPolygon = -1;
  bool leftFound = false, rightFound = false;
  Vec3<double> leftDir, rightDir;
};

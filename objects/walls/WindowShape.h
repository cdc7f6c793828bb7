#pragma once
// WindowShape: the plane construction of a parametric window in its own
// coordinate system (x across, y up, z = 0, centred on the rectangle): the
// frame lines that divide it into panes, the shaped top, the closed outline
// and one closed loop per pane. Every segment carries a side code in its id:
// 0 interior bar, 1 left, 2 bottom, 3 right, 4 top.

#include "foundation/containers/Container.h"
#include "foundation/math/Vec.h"
#include "geometry/curves/BaseSegment.h"

class RectToolSize;
class WallDepthEdge;
class WindowOpt;
class WindowShapeOpt;

class WindowShape {
 public:
  using Seg = BaseSegment<double>;
  using Chain = Container<Seg>;

  enum : int { kBar = 0, kLeft = 1, kBottom = 2, kRight = 3, kTop = 4 };

  WindowShape(const WindowShapeOpt& opt, const RectToolSize& size, const Vec4<double>& drifts);
  ~WindowShape();
  WindowShape(const WindowShape&) = delete;
  WindowShape& operator=(const WindowShape&) = delete;

  // Builds the rows, columns, top and sides; an unusable size, slope or
  // division leaves everything empty.
  void AllocFrameHV(const WindowShapeOpt& opt, const RectToolSize& size, const Vec4<double>& drifts);
  // Loop 0 the outline (anticlockwise), then one loop per pane.
  void AllocOutInLoops();

  // The outer-frame loop: the outline moved outwards by dist on the framed
  // sides (a zero flag leaves that side in place); corner connectors carry
  // codes 5 to 8. Appends nothing when the offset falls apart.
  void CalcOuterLoop(Chain& out, double dist, int left, int right, int down, int up, double tol) const;
  // One glass loop per pane: inwards by dist at outer sides, dist/2 at bars.
  void CalcInnerLoops(Container<Chain>& out, double dist, double tol) const;

  // The sill under the bottom row: the closed profile (extended only at sides
  // without a wall end) or the open curve (always extended).
  void CalcSill(Chain& out, const WindowOpt& opt, const WallDepthEdge& wall, bool closed) const;

  // Moves every bottom piece (code 2) of a closed loop down by d, keeping the
  // neighbours joined to it.
  static void OffsetDownSeg(Chain& loop, double d);

  bool IsEmpty() const { return rows.count == 0; }
  void Clear();

  Container<Chain> rows;     // bottom first, every segment left to right
  Container<Chain> columns;  // left first, every segment bottom to top
  Chain top;                 // from the top-left end to the top-right end
  Seg* leftSide = nullptr;
  Seg* rightSide = nullptr;
  Container<Chain> loops;
};

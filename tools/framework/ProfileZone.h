#pragma once
// ProfileZone: the zone of the older profile tool, which sweeps a profile
// along a rail of picked curve segments or surface edges. The rail is a
// pick chain (PickChain.h) whose vertices are the tool's profile vertices,
// each with a radius, an angle and one handle. The zone enables the vertex
// handles by the tool's "Placement", exports the rail as oriented segments
// and one (radius, angle) pair per vertex, filling the inactive vertices
// between active ones by linear interpolation.

#include "foundation/containers/Container.h"
#include "foundation/math/VectorArray.h"
#include "foundation/math/PAxis.h"
#include "tools/framework/PickChain.h"
#include "tools/framework/Zone.h"

class Tag;

class ProfileZone : public Zone {
  ZARVO_CELL_CLASS(ProfileZone, Zone)

 public:
  // An empty chain, then AddPick(pick). valueKind must outlive the zone.
  ProfileZone(EditTool& tool, const GeomPick<double>& pick, Tag& valueKind);
  ~ProfileZone() override;

  // Adds the picked edge to the chain and refreshes the placement; the new
  // link's index, or -1 (no segment of the snap object, or refused by the
  // chain).
  int AddPick(const GeomPick<double>& pick) override;
  // Another profile zone's chain is never taken: false.
  bool AddProfile(ProfileZone& other);
  void Refresh() override;
  // 0 (the whole zone goes) when any link lies on the pick's edge; else -1.
  int RemPick(const GeomPick<double>& pick) override;
  e_PickUsability CalcPickUsability(const GeomPick<double>& pick, e_Bool& verdict) override;
  // Copies of the links' picks in chain order; true.
  bool ExportPicks(Container<GeomPick<double>>& out) const override;
  // The control points of the rail's segments; true when any.
  bool ExportCP(VectorArray<Vec3<double>, double>& out) const override;
  void Draw(Viewport& vp, f_DrawZoneFlag flags, int zoneIndex) override;

  // The tool's "Placement" (0 for a tool without one): 0 every vertex
  // handle on; 1 inner joints on where the rail turns by 1 degree or more
  // and off below (the rail's ends left as they are); 2 only the rail's
  // ends on (the last not for a closed chain). Nothing for an empty chain.
  void RefreshPlacement();
  // The rail in chain order and direction (owned by rail). For a rail of
  // surface edges seen along a principal axis (0 to 5) the rail is turned
  // round as a whole when the outward side of the surface most aligned with
  // the view points against view x tangent; a zero product leaves it. False
  // when nothing was exported.
  bool ExportRailNSeg(Container<BaseSegment<double>>& rail, e_PAxis axis) const;
  // One (radius, angle) per vertex: the first link's start, then every
  // link's end; a vertex with a missing or disabled handle reads radius 0,
  // and gaps between non-zero radii are interpolated linearly. False, out
  // empty, for an empty chain or when the first or the last radius is 0.
  bool ExportRadAng(VectorArray<Vec2<double>, double>& out) const;

  Tag& valueKind;
  Container<ChainHPick> chain;
  Container<PosHPick> vertices;  // owned
};

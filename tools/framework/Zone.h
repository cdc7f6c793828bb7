#pragma once
// Zone: one unit of an edit tool's selection (a segment, a group of
// connected surfaces, a grid of quads ...) with the handles that edit the
// values belonging to it. The edit tool owns its zones, sorts picks into
// them and drives their handles; the zone kinds say which picks they take.
//
// A zone kind owns its handles (SObject<Hnd>) and registers an observer of
// each in the zone's list and in the tool's (AddHnd), so the tool's handle
// snapping and drawing see them. Deleting the zone deletes the handles;
// both lists then hold empty observers, which every loop skips.

#include <cstdint>

#include "cells/HCell.h"
#include "foundation/containers/Container.h"
#include "foundation/containers/DynamicArray.h"
#include "foundation/math/BBox.h"
#include "foundation/math/VectorArray.h"
#include "foundation/ownership/SMaster.h"

template <class T>
class GeomPick;
template <class T>
class Nurbs;
class BEvent;
class EditTool;
class GObj;
class Hnd;
class Viewport;

// A zone's verdict on a pick.
using e_PickUsability = std::int32_t;
inline constexpr e_PickUsability PickUsability_InZone = 0;    // the pick belongs to the zone
inline constexpr e_PickUsability PickUsability_Related = 1;   // concerns it, stays a candidate to add
inline constexpr e_PickUsability PickUsability_Free = 2;      // nothing to do with it
inline constexpr e_PickUsability PickUsability_Unusable = 3;  // the tool may not use it at all

// A three-state flag: -1 undecided, 0 false (usable), 1 true (not usable).
// The zones asked about one pick share it as a cache of an expensive test.
using e_Bool = std::int32_t;

// What a zone's Draw adds to its curve: 1 its index beside the start, 2 the
// direction arrow.
using f_DrawZoneFlag = std::int32_t;
inline constexpr f_DrawZoneFlag DrawZone_Index = 1;
inline constexpr f_DrawZoneFlag DrawZone_Arrow = 2;

class Zone : public HCell {
  ZARVO_CELL_CLASS(Zone, HCell)

 public:
  // Bound to tool for its life; no handles.
  explicit Zone(EditTool& tool);
  Zone(const Zone&) = delete;
  Zone& operator=(const Zone&) = delete;
  ~Zone() override;

  // -1: not taken. A kind answers the pick's index in the zone, or 0.
  virtual int AddPick(const GeomPick<double>& pick);
  // Negative: not in this zone; 0: the zone is now empty and the tool
  // deletes it; positive: the zone lives on.
  virtual int RemPick(const GeomPick<double>& pick) = 0;
  virtual void ReversePicks();
  // verdict is shared by every zone asked about one pick (-1 on the first).
  virtual e_PickUsability CalcPickUsability(const GeomPick<double>& pick, e_Bool& verdict) = 0;
  // -1: no sketch colour.
  virtual int CalcSketchColor() const;
  // Appends copies of the zone's picks (owned by out); true.
  virtual bool ExportPicks(Container<GeomPick<double>>& out) const;
  virtual bool ExportCP(VectorArray<Vec3<double>, double>& out) const = 0;
  virtual void Draw(Viewport& vp, f_DrawZoneFlag flags, int zoneIndex) = 0;

  // For each pick, the index of the zone it belongs to, or -1; answers the
  // number of claimed picks (in a zone, or unusable). The first zone that
  // answers InZone or Related decides; an Unusable answer stops the asking
  // and claims the pick with what was decided so far; a Related decision
  // leaves the pick unclaimed. zoneIndex is resized to the pick count.
  static int CalcPicksZoneI(DynamicArray<int>& zoneIndex, const Container<GeomPick<double>>& picks,
                            const Container<Zone>& zones);

  // The owning tool's objects: whether it has a live one, and the object
  // (null when it has none).
  bool IsGObj() const;
  bool IsNurbs() const;
  const GObj* GObjC() const;
  GObj* GObjM();
  const Nurbs<double>* NurbsC() const;
  Nurbs<double>* NurbsM();

  // The empty box grown by every point of ExportCP.
  void CalcBox(BBox<double>& box) const;
  // The 2D box of the ExportCP points in vp's drawing system: each point in
  // the frame's coordinates in the axis views (0 to 5), its camera ray met
  // with the frame's plane in the free views; false without points (or
  // when no point meets the plane).
  bool CalcVptBox(BBox2D<double>& out, const Viewport& vp) const;

  // Over the live handles: AdjustValue of each (true when any changed);
  // every value set to v, or moved by d (a handle without a value reads 0),
  // clamped to its limits and marked dirty; the start of a drag; enabling.
  bool AdjustValue(BEvent& ev);
  void SetValues(double v);
  void AddValues(double d);
  void DownZone();
  void EnableSubHnd(bool enabled);
  // Some live handle's value differs from 0 (NaN differs).
  bool IsTouched() const;

  // Observes h in the zone's and in the tool's handle lists.
  void AddHnd(Hnd& h);
  // The live handle of the first observer that still has one; null.
  Hnd* FirstHnd() const;

  EditTool& tool;
  Container<SSlave<Hnd>> hnds;
};

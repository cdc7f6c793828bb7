#pragma once
// EditTool: the base of the tools that edit existing geometry by picking it.
// Every mouse stroke collects the picks under the cursor, sorts them into
// zones (Zone.h), which the concrete tool creates, and adds or removes them:
// the first batch of a stroke decides which, so a stroke that starts on
// free geometry keeps adding while dragged and one that starts on zoned
// geometry keeps removing. With Shift, or on a handle, a drag edits the
// zones' values instead.
//
// A tool picks either from a NURBS object or from a snap object (the host
// mesh mirror); it observes the one it was made for and picks nothing once
// it is gone. The five fields after "Fix" are links to option fields that
// the concrete tool chooses; an unlinked one means the default stated
// below.

#include <cstdint>

#include "foundation/containers/Container.h"
#include "foundation/containers/DynamicArray.h"
#include "foundation/math/BBox.h"
#include "foundation/ownership/SMaster.h"
#include "options/sets/tools/snap/SnapMask.h"
#include "tools/framework/BTool.h"
#include "tools/framework/Zone.h"

template <class T>
class GeomPick;
template <class T>
class Nurbs;
class GObj;
class Snap;

// The kind of the current stroke.
using e_ZoneStroke = std::int32_t;
inline constexpr e_ZoneStroke ZoneStroke_Idle = -1;
inline constexpr e_ZoneStroke ZoneStroke_Undecided = 0;
inline constexpr e_ZoneStroke ZoneStroke_Add = 1;
inline constexpr e_ZoneStroke ZoneStroke_Remove = 2;
inline constexpr e_ZoneStroke ZoneStroke_Edit = 3;

class EditTool : public BTool {
  ZARVO_CELL_CLASS(EditTool, BTool)
  ZARVO_CELL_FIELDS()

 public:
  enum : int { kAngleThresh = 1, kEditAllSketch, kShowZone, kShowHnd, kShowHndVal };

  // Observes nothing (registry use), the NURBS object or the snap object.
  // The NURBS object's point topology is built: the zone kinds read it.
  EditTool();
  explicit EditTool(Nurbs<double>& nurbs);
  explicit EditTool(Snap& snap);
  ~EditTool() override;

  // ------------------------------------------------------- BTool's slots
  // Refreshes every zone when the tool is dirty; with "EditAllSketch"
  // linked, rebuilds the zone colours.
  void Refresh() override;
  // Deletes every zone, then the base reset.
  void Reset() override;
  // The zones box in the viewport's frame; false in the free views (6, 7).
  bool CalcVptBoxDefer(BBox2D<double>& out, const Viewport& vp) override;
  // The snap object's system; false for a NURBS tool.
  bool CalcToolCSys(CSys<double>& out) override;
  bool IsPhased() override { return zones.count > 0; }
  void Draw(Viewport& vp, bool handles, bool values) override;
  e_MouseResult MouseHover(BEvent& ev) override;
  e_MouseResult MouseDown(BEvent& ev, Scene& scene) override;
  e_MouseResult MouseUp(BEvent& ev, Scene& scene) override;
  e_MouseResult MouseMove(BEvent& ev, Scene& scene) override;

  // ---------------------------------------------------------- own slots
  // The three branches of a batch; each answers whether a zone changed.
  virtual bool EditPicksInZones(DynamicArray<int>& zoneOfPick, const Container<GeomPick<double>>& picks);
  virtual bool AddPicksToZones(DynamicArray<int>& zoneOfPick, const Container<GeomPick<double>>& picks);
  virtual bool RemPicksFromZones(DynamicArray<int>& zoneOfPick, const Container<GeomPick<double>>& picks);
  // Edits the zone with a pick in phase phase of the stroke; false here.
  virtual bool EditPickInZone(const GeomPick<double>& pick, int zoneIndex, int phase);
  // Where a concrete tool creates zones: takes a pick no zone claimed (with
  // the zones' usability verdict) and answers the index of the zone that
  // took it, or -1 (here always). pickCount serves as growth step only.
  virtual int AddPickToZones(const GeomPick<double>& pick, e_Bool& verdict, int pickCount);
  // The element kinds picked, and the extra kinds picked with the
  // constrain flag: none here.
  virtual f_SnapMask PickMask();
  virtual f_SnapMask PickMaskCtrl();
  // What the zones' Draw adds (f_DrawZoneFlag): nothing here.
  virtual f_DrawZoneFlag DrawZoneFlag();
  // True makes every stroke an Edit stroke; false here.
  virtual bool EditZoneMode();

  // ---------------------------------------------------------- strokes
  // Select-all: an undecided stroke over every pick of the NURBS object the
  // mask allows; nothing more without a NURBS object.
  void ProcessingAllToZones();
  // Sorts picks into zones by the stroke mode (an undecided stroke becomes
  // Add when some pick is unclaimed, else Remove); marks the tool dirty on
  // a change. An empty list does nothing.
  void ProcessingPicksToZones(const Container<GeomPick<double>>& picks);
  // The picks under the event's cursor, then ProcessingPicksToZones.
  void ProcessingMouseToZones(BEvent& ev);
  // Appends to out the picks under the cursor as ProcessingMouseToZones
  // takes them.
  void CollectMousePicks(Container<GeomPick<double>>& out, BEvent& ev);

  // -------------------------------------------------- values and colours
  // Sets every zone's values (only the selected sketch colour's zones when
  // "EditAllSketch" is linked and on and that colour exists); dirty.
  void SetValues(double v);
  // Moves every zone's values by d and restarts their drags.
  void AddValues(double d);
  // The value of the first handle of the first zone (of the selected
  // colour, as SetValues) that has one; null when there is none or it has
  // no value.
  double* ValueP();
  // The selected sketch colour, else the lowest present; -1 for none.
  int CalcSketchColorI() const;
  // The bit set of the zones' sketch colours (colour c sets bit c mod 32).
  std::uint32_t CalcSketchColor() const;
  // The box of every zone's control points, cached until the zones change;
  // without zones, the NURBS object's box (not cached).
  BBox<double>& ZonesBoxDefer();
  // Drops empty zone entries (order kept) and dead handle observers.
  void CleanUpPickHnd();

  // ----------------------------------------------------- linked fields
  // Each links its field to tag, first leaving the tag it was linked to.
  void SetAngleThresh(Tag& tag);
  void SetEditAllSketch(Tag& tag);
  void SetShowZone(Tag& tag);
  void SetShowHnd(Tag& tag);
  void SetShowHndVal(Tag& tag);
  // Whether the field links a tag that holds a value; its value as an
  // integer (0 unlinked).
  bool IsLinked(int field) const;
  int LinkedInt(int field) const;
  // The linked angle threshold in radians; 0 unlinked.
  double AngleThresh() const;

  SSlave<GObj> snapObj;
  SSlave<Nurbs<double>> nurbs;
  Container<Zone> zones;  // owned; a zone's index is its place here
  e_ZoneStroke strokeMode = ZoneStroke_Idle;
  std::uint32_t zoneColors = 0;
  int selColor = 0;
  SSlave<BEvent> strokeEvent;
  BBox<double> zonesBox;
  bool zonesBoxValid = false;

 protected:
  // The selected sketch colour: the colour of set bit number selColor + 1
  // of zoneColors; -1 when there are fewer set bits.
  int SelectedColor() const;
  // Whether SetValues and ValueP act on one sketch colour.
  bool IsEditOneColor(int& color) const;
  // Marks the tool dirty and the zones box stale.
  void ZonesChanged();
};

/*
 * Holds the one legacy options block and turns it into file bytes and back by plain memory copy,
 * which is why the compile-time checks tie the record to the stored layout. Construction zeroes
 * the block, gives the library records their constructed values and then applies the defaults. Two
 * visitors list the library and UV records with their per-record defaults, so that setting
 * defaults and repairing loaded values work from the same tables. A load is FromBytes followed by
 * ClampLoaded, because the copy itself checks no value; a save takes the host values with
 * RefreshBeforeSave and then calls ToBytes.
 */
#include "options/OptLeg.h"

#include <bit>
#include <cstddef>
#include <cstring>
#include <initializer_list>
#include <type_traits>

#include "host/ModuleGlobals.h"
#include "sdk/Globals.h"

SObject<OptLeg> options;

// The record is its file format: no hidden members, native little-endian
// numbers, and every field at the offset the stored block has.
static_assert(std::endian::native == std::endian::little);
// Standard layout is what makes offsetof dependable below, and trivial copyability is what allows
// the memset and memcpy calls on the whole object. A virtual method, a string member or a
// user-written copy constructor would stop the build here.
static_assert(std::is_standard_layout_v<OptLeg> && std::is_trivially_copyable_v<OptLeg>);
static_assert(sizeof(OptLeg) == OptLeg::kSize);
static_assert(sizeof(st_UV_OPTIONS) == 48 && sizeof(st_LIB_OPTIONS) == 32 && sizeof(SNAP_OPTIONS) == 128);

// The failure message is the field's name. Members between two listed ones are checked only as a
// group: two neighbours of equal size that trade places would still compile, yet would read each
// other's stored values, so their order must stay.
#define ZARVO_AT(T, field, offset) static_assert(offsetof(T, field) == (offset), #field)
ZARVO_AT(st_UV_OPTIONS, RealWorld, 4);
ZARVO_AT(st_UV_OPTIONS, StretchTypeSlot, 8);
ZARVO_AT(st_UV_OPTIONS, StretchMode, 16);
ZARVO_AT(st_UV_OPTIONS, SizeU, 24);
ZARVO_AT(st_UV_OPTIONS, SizeV, 32);
ZARVO_AT(st_UV_OPTIONS, Ratio, 40);
ZARVO_AT(st_LIB_OPTIONS, LibType, 4);
ZARVO_AT(st_LIB_OPTIONS, Primitive, 12);
ZARVO_AT(st_LIB_OPTIONS, FileI, 20);
ZARVO_AT(st_LIB_OPTIONS, Reserved, 28);
// The first number is the offset in the whole block and 328 is where Snap begins, so this one asks
// for 48 within the record: twelve 4-byte switches precede the field.
ZARVO_AT(SNAP_OPTIONS, SnapRulerMode, 376 - 328);
ZARVO_AT(SNAP_OPTIONS, SnapRulerAbs, 384 - 328);
ZARVO_AT(SNAP_OPTIONS, SnapRulerRel, 392 - 328);
ZARVO_AT(SNAP_OPTIONS, SnapAngleOn, 416 - 328);
ZARVO_AT(SNAP_OPTIONS, SnapAngle, 424 - 328);
ZARVO_AT(SNAP_OPTIONS, SnapGridMode, 432 - 328);
ZARVO_AT(SNAP_OPTIONS, SnapGridValue, 440 - 328);
ZARVO_AT(SNAP_OPTIONS, SnapThresholdPix, 448 - 328);
ZARVO_AT(OptLeg, ProductInfo, 32);
ZARVO_AT(OptLeg, LocaleInfo, 36);
ZARVO_AT(OptLeg, DxfDir, 40);
ZARVO_AT(OptLeg, UcsMagnetThreshold, 304);
ZARVO_AT(OptLeg, UcsFaceAngle, 320);
ZARVO_AT(OptLeg, Snap, 328);
ZARVO_AT(OptLeg, ViewportDepth, 456);
ZARVO_AT(OptLeg, MeasureSketchColor, 464);
ZARVO_AT(OptLeg, NurbsDivisions, 468);
ZARVO_AT(OptLeg, OffsetLegApprox, 472);
ZARVO_AT(OptLeg, OffsetLegTol, 480);
ZARVO_AT(OptLeg, CapMergeHole, 500);
ZARVO_AT(OptLeg, CapMaxAngle, 520);
ZARVO_AT(OptLeg, CapPolyType, 528);
ZARVO_AT(OptLeg, CapMaxNonPlanar, 536);
ZARVO_AT(OptLeg, CapAutoSurface, 552);
ZARVO_AT(OptLeg, RectLib, 556);
// The three records from 556 end at 556 + 3 * 32 = 652, which is no multiple of 8; Pad652 fills
// the gap to 656, where the doubles of the UV record are aligned.
ZARVO_AT(OptLeg, UvLeg, 656);
ZARVO_AT(OptLeg, BoxLib, 704);
ZARVO_AT(OptLeg, UvToolsUv, 832);
ZARVO_AT(OptLeg, Lib1D, 880);
ZARVO_AT(OptLeg, Lib3D, 944);
ZARVO_AT(OptLeg, ArchLibType, 976);
ZARVO_AT(OptLeg, ArchLib, 980);
ZARVO_AT(OptLeg, Unread1204, 1204);
ZARVO_AT(OptLeg, TrimCurves, 1220);
ZARVO_AT(OptLeg, ExtendReduce, 1244);
ZARVO_AT(OptLeg, OffsetLegMode, 1276);
ZARVO_AT(OptLeg, OffsetLegFlipDist, 1280);
ZARVO_AT(OptLeg, CurDivideCount, 1312);
ZARVO_AT(OptLeg, Unread1328, 1328);
ZARVO_AT(OptLeg, Unread1344, 1344);
ZARVO_AT(OptLeg, ReduceAngleLeg, 1360);
ZARVO_AT(OptLeg, NurbsDivLeg, 1400);
ZARVO_AT(OptLeg, CurveConvertSegDiv, 1408);
ZARVO_AT(OptLeg, CloneLibType, 1424);
ZARVO_AT(OptLeg, CloneLib, 1428);
ZARVO_AT(OptLeg, Seed, 1556);
ZARVO_AT(OptLeg, RandSelRatio, 1568);
ZARVO_AT(OptLeg, RandSurfCount, 1580);
ZARVO_AT(OptLeg, RandSurfColor, 1584);
ZARVO_AT(OptLeg, JitterGeomMode, 1704);
ZARVO_AT(OptLeg, JitterMoveMax, 1712);
ZARVO_AT(OptLeg, JitterScaleMax, 1808);
ZARVO_AT(OptLeg, JitterPivot, 1824);
ZARVO_AT(OptLeg, JitterShowPivot, 1836);
ZARVO_AT(OptLeg, WallUv, 1840);
ZARVO_AT(OptLeg, FloorUv, 1888);
ZARVO_AT(OptLeg, RoofUv, 1936);
ZARVO_AT(OptLeg, RoofLineShowDist, 1984);
ZARVO_AT(OptLeg, ShinglesLib, 2008);
ZARVO_AT(OptLeg, ShapeInstances, 2040);
ZARVO_AT(OptLeg, WinDoorLayerOn, 2052);
ZARVO_AT(OptLeg, Unread2064, 2064);
ZARVO_AT(OptLeg, Unread2072, 2072);
ZARVO_AT(OptLeg, WinDoorDrill, 2080);
ZARVO_AT(OptLeg, WinDoorDepthSet, 2104);
ZARVO_AT(OptLeg, WinDoorLib, 2116);
ZARVO_AT(OptLeg, Unread2308, 2308);
ZARVO_AT(OptLeg, WinDoorDrillMode, 2316);
ZARVO_AT(OptLeg, WinDoorDepth, 2320);
ZARVO_AT(OptLeg, WinDoorShowDim, 2328);
ZARVO_AT(OptLeg, FenceColumn, 2344);
ZARVO_AT(OptLeg, FenceDepth1, 2352);
ZARVO_AT(OptLeg, FenceLib, 2368);
ZARVO_AT(OptLeg, FenceShowDist, 2432);
ZARVO_AT(OptLeg, Unread2440, 2440);
ZARVO_AT(OptLeg, FurnitureShowDim, 2448);
ZARVO_AT(OptLeg, SpareLib, 2452);
ZARVO_AT(OptLeg, EngraverLegClosedEnds, 2484);
ZARVO_AT(OptLeg, EngraverLegFreezeErr, 2496);
ZARVO_AT(OptLeg, EngraverLegLib, 2504);
ZARVO_AT(OptLeg, EngraverLegShowHelpers, 2536);
ZARVO_AT(OptLeg, ProfileLegLibType, 2556);
ZARVO_AT(OptLeg, ProfileLegLib, 2560);
ZARVO_AT(OptLeg, ProfileLegUV, 2624);
ZARVO_AT(OptLeg, ProfileLegShowXY, 2680);
ZARVO_AT(OptLeg, StairUv, 2688);
ZARVO_AT(OptLeg, Unread2736, 2736);
ZARVO_AT(OptLeg, RoadLinesSpace, 2744);
ZARVO_AT(OptLeg, RoadLine1, 2752);
ZARVO_AT(OptLeg, RoadLinesWidth, 2760);
ZARVO_AT(OptLeg, RoadLinesDashDotSpace, 2792);
ZARVO_AT(OptLeg, CrosswalkGeomType, 2800);
ZARVO_AT(OptLeg, CrosswalkWidth, 2816);
ZARVO_AT(OptLeg, CrosswalkSideSpace, 2864);
ZARVO_AT(OptLeg, CrosswalkShowDim, 2872);
ZARVO_AT(OptLeg, ProfileLegRailDiv, 2876);
ZARVO_AT(OptLeg, ProfileLegShapeErr, 2880);
ZARVO_AT(OptLeg, AnalyzeShowProblem, 2888);
ZARVO_AT(OptLeg, AnalyzeValue, 2896);
ZARVO_AT(OptLeg, Unused2904, 2904);
ZARVO_AT(OptLeg, Pad2964, 2964);
ZARVO_AT(OptLeg, DistancePermanent, 2972);
// The last field ends at 2996 + 4 = 3000, a multiple of 8, so the compiler adds no tail padding
// and the size check above holds.
ZARVO_AT(OptLeg, VolumePermanent, 2996);
#undef ZARVO_AT

namespace {

// A quarter of pi, 45 degrees in radians; the default of both the UCS face angle and the snap
// angle.
constexpr double kQuarterPi = 0.7853981633974483;

// One library view record of the block with its defaults (fields 0, 4, 12
// and 24; 8, 16 and 20 default to 0) and whether the defaults set its last
// word (256).
struct LibRow {
  // Points into the block being visited, so a row is good only as long as that block lives.
  st_LIB_OPTIONS* rec;
  int view, kind, prim, rows;
  bool setsReserved;
};

// Visits the 33 records the defaults set (the record at 2452 keeps its
// constructed values and is visited by neither the defaults nor the clamps
// of kinds, since nothing selects it).
template <class F>
void ForEachLib(OptLeg& o, F&& f) {
  // The table is built anew in each call because it holds addresses inside the given block. Apart
  // from CloneLib[0], which has neither, a row names either a library kind or a primitive and sets
  // the other to -1: RectLib[0] is primitive 1, RectLib[1] is kind 0. A record added to the block
  // needs a row here, or it gets neither defaults nor range checks.
  const LibRow rows[] = {
      {&o.RectLib[0], 1, -1, 1, 1, false},
      {&o.RectLib[1], 1, 0, -1, 2, true},
      {&o.RectLib[2], 1, 1, -1, 2, true},
      {&o.BoxLib[0], 1, -1, 2, 1, false},
      {&o.BoxLib[1], 1, -1, 3, 1, false},
      {&o.BoxLib[2], 1, 1, -1, 2, true},
      {&o.BoxLib[3], 1, 2, -1, 2, true},
      {&o.Lib1D, 1, 0, -1, 2, true},
      {&o.Lib2D, 1, 1, -1, 2, true},
      {&o.Lib3D, 1, 2, -1, 2, true},
      {&o.ArchLib[0], 1, 3, -1, 2, true},
      {&o.ArchLib[1], 1, 4, -1, 2, true},
      {&o.ArchLib[2], 1, 5, -1, 2, true},
      {&o.ArchLib[3], 1, 6, -1, 2, true},
      {&o.ArchLib[4], 1, 7, -1, 2, true},
      {&o.ArchLib[5], 1, 8, -1, 2, true},
      {&o.ArchLib[6], 1, 9, -1, 2, true},
      {&o.CloneLib[0], 0, -1, -1, 1, false},
      {&o.CloneLib[1], 1, 0, -1, 2, true},
      {&o.CloneLib[2], 1, 1, -1, 2, true},
      {&o.CloneLib[3], 1, 2, -1, 2, true},
      {&o.ShinglesLib, 1, 10, -1, 2, true},
      {&o.WinDoorLib[0], 1, 3, -1, 2, true},
      {&o.WinDoorLib[1], 1, 3, -1, 2, true},
      {&o.WinDoorLib[2], 1, 3, -1, 2, true},
      {&o.WinDoorLib[3], 1, 4, -1, 2, true},
      {&o.WinDoorLib[4], 1, 4, -1, 2, true},
      {&o.WinDoorLib[5], 1, 4, -1, 2, true},
      {&o.FenceLib[0], 1, 5, -1, 2, true},
      {&o.FenceLib[1], 1, 6, -1, 2, true},
      {&o.EngraverLegLib, 1, 0, -1, 2, true},
      {&o.ProfileLegLib[0], 1, 0, -1, 2, true},
      {&o.ProfileLegLib[1], 1, 1, -1, 2, true},
  };
  for (const LibRow& r : rows) f(r);
}

// Covers the seven UV records of the block. One left out would stay all zero after construction
// and would keep whatever a file put into its meaningless slots.
template <class F>
void ForEachUv(OptLeg& o, F&& f) {
  for (st_UV_OPTIONS* uv : {&o.UvLeg, &o.UvToolsUv, &o.WallUv, &o.FloorUv, &o.RoofUv, &o.ProfileLegUV, &o.StairUv}) {
    f(*uv);
  }
}

// Both ends are inclusive, and lo must not exceed hi. With 1 and 30, a 0 becomes 1, 31 becomes 30,
// and 30 stays.
template <class T>
void Clamp(T& v, T lo, T hi) {
  if (v < lo) v = lo;
  if (v > hi) v = hi;
}

// Taking the member by reference keeps its array type, so sizeof covers the whole array, 12 bytes
// for Pad488; passed as a pointer, only the pointer's size would count.
template <class T>
void Zero(T& v) {
  std::memset(static_cast<void*>(&v), 0, sizeof v);
}

void SetVec(double (&v)[3], double x, double y, double z) {
  v[0] = x;
  v[1] = y;
  v[2] = z;
}

}  // namespace

OptLeg::OptLeg() {
  // Every byte starts as zero, padding included, so a fresh block written
  // out holds nothing but its values.
  std::memset(static_cast<void*>(this), 0, sizeof *this);
  const st_LIB_OPTIONS constructed;
  // This has to come before DefaultOptions, which leaves the last word of four records alone;
  // those words get their 256 here and would otherwise stay 0 from the memset.
  ForEachLib(*this, [&](const LibRow& r) { *r.rec = constructed; });
  // No row of the table names this record, so this assignment is the only one that gives it its
  // values.
  SpareLib = constructed;
  ForEachUv(*this, [](st_UV_OPTIONS& uv) { uv.StretchMode = -1; });
  DefaultOptions();
}

// Also works on a block in use, not just a new one: what it does not assign keeps its current
// content, so the result can differ from a freshly constructed block.
void OptLeg::DefaultOptions() {
  ProductInfo = 0;
  // Stands until RefreshBeforeSave replaces it with the host's answer.
  LocaleInfo = 1033;
  UcsMagnetThreshold = 0.0;
  LineMagnetThreshold = 0.1;
  UcsFaceAngle = kQuarterPi;

  SNAP_OPTIONS& s = Snap;
  s.SnapOnLeg = 1;
  s.SnapBgLayersLeg = 1;
  s.SnapNear = 1;
  s.SnapEnd = 1;
  s.SnapPnt = 0;
  s.SnapPerp = 0;
  s.SnapTan = 0;
  s.SnapInt = 0;
  s.SnapCent = 0;
  s.SnapAxis = 0;
  s.SnapInst = 1;
  s.SnapRuler = 0;
  s.SnapRulerMode = 0;
  s.SnapRulerAbs = 0.1;
  s.SnapRulerRel = 10;
  s.SnapProj = 0;
  s.SnapProjCount = 0;
  s.SnapProjPerp = 0;
  s.SnapProjTan = 0;
  s.SnapProjOrtho = 0;
  s.SnapAngleOn = 0;
  s.SnapAngle = kQuarterPi;
  s.SnapGridMode = 1;
  s.SnapGridValue = 0.05;
  s.SnapThresholdPix = 10;

  ViewportDepth = 997.6312;
  MeasureSketchColor = 5;
  NurbsDivisions = 16;
  OffsetLegApprox = 0;
  OffsetLegTol = 0.05;
  CapMergeHole = 1;
  CapShowOpenEdges = 0;
  CapHole = 1;
  CapPreferredAngle = 0;
  // 145 degrees in radians.
  CapMaxAngle = 2.5307274153917776;
  CapPolyType = 1;
  // 5 degrees in radians.
  CapMaxNonPlanar = 0.08726646259971647;
  CapTimeLimit = 5.0;
  CapAutoSurface = 1;

  ForEachLib(*this, [](const LibRow& r) {
    st_LIB_OPTIONS& l = *r.rec;
    l.View = r.view;
    l.LibType = r.kind;
    l.ShapeType = 0;
    l.Primitive = r.prim;
    l.DirI = 0;
    l.FileI = 0;
    l.Rows = r.rows;
    // Rows without the flag keep the word they have: 256 in a new block, the stored value in a
    // loaded one.
    if (r.setsReserved) l.Reserved = 256;
  });
  ForEachUv(*this, [](st_UV_OPTIONS& uv) {
    uv.Active = 0;
    uv.RealWorld = 0;
    uv.StretchMode = 0;
    uv.SizeU = 1.0;
    uv.SizeV = 1.0;
    uv.Ratio = 1.0;
  });
  // Must follow the loop, which has just switched Active off in all seven records; this is the one
  // UV record that starts switched on.
  UvToolsUv.Active = 1;

  ArchLibType = 0;
  // The copy length is the member's size, so the local array needs at least as many elements as
  // the member: 4 * 4 = 16 bytes here, 7 * 4 = 28 for Unread1248.
  const std::int32_t unread1204[4] = {1, 1, 0, 1};
  std::memcpy(Unread1204, unread1204, sizeof Unread1204);
  TrimCurves = 1;
  TrimPolygons = 1;
  BoolToolMode = 0;
  BoolToolKeepCut = 0;
  BoolToolCurves = 1;
  BoolToolPolygons = 1;
  ExtendReduce = 1;
  const std::int32_t unread1248[7] = {1, 1, 1, 0, 1, 1, 1};
  std::memcpy(Unread1248, unread1248, sizeof Unread1248);
  OffsetLegMode = 0;
  OffsetLegFlipDist = 0.5;
  Unread1288 = 0;
  OffsetLegShowHnd = 1;
  OffsetLegShowDist = 1;
  ExtrudeExtendMode = 0;
  Unread1304 = 1;
  ExtrudeShowDim = 1;
  CurDivideCount = 2;
  const std::int32_t unread1328[4] = {4, 1, 1, 1};
  std::memcpy(Unread1328, unread1328, sizeof Unread1328);
  Unread1344[0] = 0.0;
  Unread1344[1] = 0.0;
  ReduceAngleLeg = 0.01;
  Unread1368 = 1;
  ReducePointsLeg = 1;
  ReduceSurfacesLeg = 1;
  CursToSurfConvex = 0;
  CursToSurfHoles = 0;
  CursToSurfRemoveCurves = 1;
  CursToSurfFlip = 0;
  QuadNurbsMode = 0;
  NurbsDivLeg = 8;
  CurveConvertMode = 0;
  CurveConvertSegDiv = 1;
  const std::int32_t unread1412[3] = {0, 4, 0};
  std::memcpy(Unread1412, unread1412, sizeof Unread1412);
  // The selector is not the array index, since the scene record comes first in CloneLib but is
  // chosen by 3. A 2 means the record at 1524, which is CloneLib[3] at 1428 + 3 * 32.
  CloneLibType = 2;

  Seed = 1234;
  RandSelMode = 2;
  RandSelRatio = 0.1;
  RandSurfMode = 1;
  // Two of the five colours set below are in use at first; the others are filled so that a higher
  // count finds a colour ready.
  RandSurfCount = 2;
  SetVec(RandSurfColor[0], 1.0, 0.0, 0.0);
  SetVec(RandSurfColor[1], 0.0, 1.0, 0.0);
  SetVec(RandSurfColor[2], 0.0, 0.0, 1.0);
  SetVec(RandSurfColor[3], 0.5, 0.5, 0.0);
  SetVec(RandSurfColor[4], 0.0, 0.5, 0.5);
  JitterGeomMode = 1;
  JitterRandMode = 0;
  SetVec(JitterMoveMax, 0, 0, 0);
  SetVec(JitterMoveMin, 0, 0, 0);
  SetVec(JitterRotMax, 0, 0, 0);
  SetVec(JitterRotMin, 0, 0, 0);
  JitterScaleMax = 1.0;
  JitterScaleMin = 1.0;
  JitterPivot = 0;
  JitterScaleRestrict = 0;
  JitterAxis = 2;
  JitterShowPivot = 0;

  RoofLineShowDist = 0;
  RoofLineShowAngle = 0;
  RoofLineDrawFlag = 0;
  RoofLineShowIndex = 0;
  RoofRectShowDim = 0;
  Unread2004 = 0;
  ShapeInstances = 0;
  WinDoorEnableLayers = 0;
  WinDoorLayers = 0;
  WinDoorLayerOn[0] = 1;
  WinDoorLayerOn[1] = 0;
  WinDoorLayerOn[2] = 0;
  Unread2064 = 0;
  Unread2072 = 0;
  SetVec(WinDoorDrill, 0, 0, 0);
  for (std::int32_t& d : WinDoorDepthSet) d = 0;
  Unread2308[0] = 0;
  Unread2308[1] = 0;
  WinDoorDrillMode = 1;
  WinDoorDepth = 0.5;
  WinDoorShowDim = 0;
  FenceLastSegOnly = 0;
  FenceProject = 0;
  FenceFence = 1;
  FenceColumn = 1;
  FenceDepth1 = 1.0;
  FenceDepth2 = 1.2;
  FenceShowDist = 0;
  FenceShowAngle = 0;
  Unread2440 = 0;
  FurnitureShowDim = 0;

  EngraverLegClosedEnds = 1;
  EngraverLegBasePolys = 1;
  EngraverLegFreezeErr = 0.05;
  EngraverLegShowHelpers = 1;
  EngraverLegShowDim = 1;
  ProfileLegHndInterp = 0;
  ProfileLegCapEnds = 1;
  ProfileLegKeepCurves = 1;
  ProfileLegLibType = 1;
  ProfileLegShowHnd = 1;
  ProfileLegShowDim = 1;
  ProfileLegShowXY = 0;

  Unread2736 = 1;
  RoadLinesMode = 0;
  RoadLinesSpace = 0.13;
  RoadLine1 = 1;
  RoadLine2 = 0;
  RoadLinesWidth = 0.13;
  RoadLinesLength = 1.0;
  RoadLinesDashSpace = 1.0;
  RoadLinesDotSpace = 0.13;
  RoadLinesDashDotSpace = 0.26;
  CrosswalkGeomType = 0;
  CrosswalkFit = 1;
  CrosswalkAlign = 0;
  CrosswalkMode = 2;
  CrosswalkWidth = 4.0;
  CrosswalkLineWidth = 0.5;
  CrosswalkLineSpace = 0.5;
  CrosswalkZebraOffset = 1.0;
  CrosswalkSideWidth = 0.13;
  CrosswalkSideLength = 0.3;
  CrosswalkSideSpace = 0.3;
  CrosswalkShowDim = 1;
  ProfileLegRailDiv = 4;
  ProfileLegShapeErr = 0.05;
  AnalyzeShowProblem = 1;
  AnalyzeMode = 0;
  AnalyzeValue = 0.0;
  DistancePermanent = 1;
  AnglePermanent = 1;
  AreaColorMode = 1;
  AreaMode = 1;
  AreaPermanent = 1;
  VolumeColorMode = 1;
  VolumePermanent = 1;
}

void OptLeg::RefreshBeforeSave() {
  // Without host access both fields keep what the defaults or the last load gave them.
  if (!globalm) return;
  // Both values are answered as the pointer itself; only their low 32 bits
  // are kept.
  ProductInfo = static_cast<std::int32_t>(
      static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(globalm(GLOBAL_PRODUCT_INFO, 0))));
  // The pointer goes through an integer of its own width first, since it cannot be cast straight
  // to a narrower one. An answer of 0x100000005 is kept as 5, and 0xFFFFFFFF as -1.
  LocaleInfo = static_cast<std::int32_t>(
      static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(globalm(GLOBAL_LOCALE_INFO, 0))));
}

// Works in place on whatever FromBytes left, and changes nothing in a block whose values are
// already in range and whose padding is zero. Switches, sizes and the version are not touched.
void OptLeg::ClampLoaded() {
  // Bytes that mean nothing are kept zero, so that a save writes zeros there.
  Zero(Unused24);
  Zero(Pad300);
  Zero(Snap.Pad52);
  Zero(Snap.Pad92);
  Zero(Snap.Pad108);
  Zero(Snap.Pad124);
  Zero(Pad476);
  Zero(Pad488);
  Zero(Pad516);
  Zero(Pad532);
  Zero(Pad652);
  Zero(Pad1316);
  Zero(Pad1564);
  Zero(Pad2076);
  Zero(Pad2348);
  Zero(Pad2492);
  Zero(Pad2684);
  Zero(Unused2904);
  Zero(Pad2964);
  // Only the slot and the padding are cleared; StretchMode keeps its loaded value.
  ForEachUv(*this, [](st_UV_OPTIONS& uv) {
    uv.StretchTypeSlot = 0;
    uv.Pad20 = 0;
  });

  // The host and the panels print the folder as a C text.
  DxfDir[sizeof DxfDir - 1] = '\0';

  // Library kinds index the library table (-1 to 10) and the built-in
  // primitives are 1 to 3; anything else takes the record's default. The
  // browsers show at least one row of previews.
  ForEachLib(*this, [](const LibRow& r) {
    st_LIB_OPTIONS& l = *r.rec;
    // A kind of 11 in WinDoorLib[3] falls back to that row's 4, while -1 passes because it means
    // no library. The fallback is the record's own default, not the nearest bound, which would
    // select an unrelated library.
    if (l.LibType < -1 || l.LibType > 10) l.LibType = r.kind;
    if (l.Primitive < -1 || l.Primitive > 3) l.Primitive = r.prim;
    // Raised to the minimum of 1, not to the row's default, which is 2 for most records.
    if (l.Rows < 1) l.Rows = 1;
  });
  // The tools' "Lib Type" selectors index their lists of records.
  Clamp(ArchLibType, 0, 6);
  // Four choices for the four CloneLib records; ProfileLegLibType has two for its two.
  Clamp(CloneLibType, 0, 3);
  Clamp(ProfileLegLibType, 0, 1);

  // Counts and indexes into the colour tables.
  Clamp(RandSurfCount, 1, 5);
  Clamp(MeasureSketchColor, -1, 12);

  // Divisions and counts that size meshes, loops and divisions.
  Clamp(NurbsDivisions, 1, 256);
  Clamp(NurbsDivLeg, 1, 512);
  // This and the next four lines set a lower bound only. A curve divide count of 1 becomes 2, and
  // the projection count may be 0.
  if (ProfileLegRailDiv < 1) ProfileLegRailDiv = 1;
  if (CurDivideCount < 2) CurDivideCount = 2;
  if (CurveConvertSegDiv < 1) CurveConvertSegDiv = 1;
  if (Snap.SnapRulerRel < 1) Snap.SnapRulerRel = 1;
  if (Snap.SnapProjCount < 0) Snap.SnapProjCount = 0;
  Clamp(Snap.SnapThresholdPix, 1, 30);
}

// The parameter is a reference to an array of kSize bytes, so a buffer of another size does not
// compile. Padding members are copied too, which is why they are kept zero.
void OptLeg::ToBytes(std::uint8_t (&bytes)[kSize]) const { std::memcpy(bytes, this, kSize); }

void OptLeg::FromBytes(const std::uint8_t* bytes, int n) {
  if (!bytes || n <= 0) return;
  // A short image replaces only the front of the block: with n = 2000 the fields up to
  // RoofLineShowIndex change and those from RoofRectShowDim on keep their values. Anything beyond
  // 3000 bytes is ignored. Values arrive unchecked, so ClampLoaded has to run before they are
  // used.
  std::memcpy(static_cast<void*>(this), bytes, static_cast<std::size_t>(n < kSize ? n : kSize));
}

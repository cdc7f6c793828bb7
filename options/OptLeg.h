#pragma once
// OptLeg: the legacy options block, the last used panel values of the older
// tools (plain functions with static callbacks): snapping switches, hole
// capping, UV mapping of the older object tools, jitter, crosswalk and road
// lines, measuring tools, the library browsers' view settings and more.
//
// The block is a plain record of exactly 3,000 bytes whose memory layout is
// its file format: little-endian numbers at their natural alignment, every
// gap an explicit, zeroed padding member, no pointers and no virtual table.
// The static_asserts in OptLeg.cpp pin every offset, so the bytes of the
// legacy options file can be copied in and out whole, and any byte pattern
// read from a file is plain data. Tools read and write the members in place;
// the library browsers keep pointers to the st_LIB_OPTIONS records, which
// never move (the block is created once at start-up).

#include <cstdint>

#include "foundation/ownership/SObject.h"

// The UV mapping settings of one older tool (48 bytes). The stretch mode
// slot held the type word of an embedded enumeration cell: it carries no
// meaning, is written as zero and ignored when read.
struct st_UV_OPTIONS {
  std::int32_t Active = 0;      // "Make UV Map"
  std::int32_t RealWorld = 0;   // "Real-World Size": sizes are world lengths, not repeats
  std::uint64_t StretchTypeSlot = 0;
  std::int32_t StretchMode = -1;  // an ec_UVStretchMode value
  std::int32_t Pad20 = 0;
  double SizeU = 0;             // "U Size"
  double SizeV = 0;             // "V Size"
  double Ratio = 0;             // third size value; nothing reads it
};

// The view settings of one shape library as a library browser shows it
// (32 bytes).
struct st_LIB_OPTIONS {
  std::int32_t View = 0;        // view flag
  std::int32_t LibType = -1;    // library kind, an ec_LibType value; -1: none
  std::int32_t ShapeType = 0;   // the browsers' "Shape Type" choice
  std::int32_t Primitive = -1;  // built-in primitive of a record without library kind; -1: none
  std::int32_t DirI = 0;        // current folder within the library
  std::int32_t FileI = 0;       // shape picked last (checked against the shape count by its users)
  std::int32_t Rows = 0;        // preview rows, at least 1
  std::int32_t Reserved = 256;
};

// The legacy snap settings (128 bytes), handed whole to every legacy tool's
// snapping engine.
struct SNAP_OPTIONS {
  std::int32_t SnapOnLeg = 0;        // ctl_SNAP: snapping on
  std::int32_t SnapBgLayersLeg = 0;  // ctl_SNAP_BG "BG LAYERS"
  std::int32_t SnapNear = 0;         // ctl_SNAP_NEAR
  std::int32_t SnapEnd = 0;          // ctl_SNAP_END
  std::int32_t SnapPnt = 0;          // ctl_SNAP_PNT
  std::int32_t SnapPerp = 0;         // ctl_SNAP_PERP
  std::int32_t SnapTan = 0;          // ctl_SNAP_TAN
  std::int32_t SnapInt = 0;          // ctl_SNAP_INT
  std::int32_t SnapCent = 0;         // ctl_SNAP_CENT
  std::int32_t SnapAxis = 0;         // ctl_SNAP_AXIS
  std::int32_t SnapInst = 0;         // ctl_SNAP_INST
  std::int32_t SnapRuler = 0;        // ctl_SNAP_RULER "RULER SNAP"
  std::int32_t SnapRulerMode = 0;    // ctl_SNAP_RULER_MODE: 0 absolute, 1 relative
  std::int32_t Pad52 = 0;
  double SnapRulerAbs = 0;           // ctl_SNAP_RULER_ABS: ruler step
  std::int32_t SnapRulerRel = 0;     // ctl_SNAP_RULER_REL: ruler divisions
  std::int32_t SnapProj = 0;         // ctl_SNAP_PROJ "PROJECTION SNAP"
  std::int32_t SnapProjCount = 0;    // ctl_SNAP_PROJ_COUNT: remembered projection points
  std::int32_t SnapProjPerp = 0;     // ctl_SNAP_PROJ_PERP
  std::int32_t SnapProjTan = 0;      // ctl_SNAP_PROJ_TAN
  std::int32_t SnapProjOrtho = 0;    // ctl_SNAP_PROJ_ORTHO
  std::int32_t SnapAngleOn = 0;      // ctl_SNAP_ANGLE_bool "ANGLE SNAP <ctrl>"
  std::int32_t Pad92 = 0;
  double SnapAngle = 0;              // ctl_SNAP_ANGLE, radians
  std::int32_t SnapGridMode = 0;     // ctl_SNAP_GRID_MODE: 0 off, 1 host grid, 2 work-plane grid
  std::int32_t Pad108 = 0;
  double SnapGridValue = 0;          // ctl_SNAP_GRID_VALUE
  std::int32_t SnapThresholdPix = 0; // "Snap Threshold [pix]": snap reach, 1..30
  std::int32_t Pad124 = 0;
};

class OptLeg {
 public:
  // The format version of the block and its file.
  static constexpr double kVersion = 2020.01;
  static constexpr int kSize = 3000;

  // Zero version and reserved values, an empty DXF folder, the records'
  // constructed values, then DefaultOptions().
  OptLeg();

  // Every field to its default. Leaves the version, the reserved values,
  // bytes 24 to 31, the DXF folder, the stretch-mode slots, the last word of
  // the records at 556, 704, 736 and 1428, and the whole record at 2452.
  void DefaultOptions();
  // Takes the host's "Product Info" and "Locale Info" values (cut to 32
  // bits) when the host's global access is known; otherwise does nothing.
  void RefreshBeforeSave();

  // After a load: padding and meaningless bytes are zeroed, the DXF folder
  // is terminated, and every value the code uses to index, count or print
  // (library kinds and selectors, colour counts and indexes, division and
  // count settings, the snap reach) is brought into its range, so a damaged
  // or foreign file cannot lead a reader outside its tables.
  void ClampLoaded();

  // The raw image of the block: exactly kSize bytes.
  void ToBytes(std::uint8_t (&bytes)[kSize]) const;
  // Copies the first n bytes (at most kSize) of an image over the block.
  void FromBytes(const std::uint8_t* bytes, int n);

  // ------------------------------------------------------------- layout
  double Version;                  // 0
  double Reserved8;                // 8
  double Reserved16;               // 16
  std::uint8_t Unused24[8];        // 24
  std::int32_t ProductInfo;        // 32: host "Product Info", taken before each save
  std::int32_t LocaleInfo;         // 36: host "Locale Info", taken before each save
  char DxfDir[260];                // 40: folder of the DXF file requesters, zero-terminated
  std::int32_t Pad300;
  double UcsMagnetThreshold;       // 304: UCS magnet "Threshold"
  double LineMagnetThreshold;      // 312: line magnet "Threshold"
  double UcsFaceAngle;             // 320: UCS face "Angle"
  SNAP_OPTIONS Snap;               // 328
  double ViewportDepth;            // 456: written by the viewport adapter on mouse-down
  std::int32_t MeasureSketchColor; // 464: "Sketch Color" of the measuring tools, -1 none
  std::int32_t NurbsDivisions;     // 468: "Nurbs Divisions" of the display meshes
  std::int32_t OffsetLegApprox;    // 472: offset "Approximation"
  std::int32_t Pad476;
  double OffsetLegTol;             // 480: "Offset Tolerance"
  std::uint8_t Pad488[12];
  std::int32_t CapMergeHole;       // 500: hole capping "Merge Hole"
  std::int32_t CapShowOpenEdges;   // 504: "Show Open Edges"
  std::int32_t CapHole;            // 508: "Cap Hole"
  std::int32_t CapPreferredAngle;  // 512: "Preferred Angle"
  std::int32_t Pad516;
  double CapMaxAngle;              // 520: "Maximum Angle", radians
  std::int32_t CapPolyType;        // 528: "Polygons type"
  std::int32_t Pad532;
  double CapMaxNonPlanar;          // 536: "Max non-planarity", radians
  double CapTimeLimit;             // 544: "Cap time limit[s]"
  std::int32_t CapAutoSurface;     // 552: "Auto Surface"
  st_LIB_OPTIONS RectLib[3];       // 556: rectangle tool "RECT", "LIB1D", "LIB2D"
  std::int32_t Pad652;
  st_UV_OPTIONS UvLeg;             // 656: box, cylinder, sphere, arc section, pipe, extrude
  st_LIB_OPTIONS BoxLib[4];        // 704: box tool
  st_UV_OPTIONS UvToolsUv;         // 832: rectangle UV and quad UV tools
  st_LIB_OPTIONS Lib1D;            // 880: shape library browsers
  st_LIB_OPTIONS Lib2D;            // 912
  st_LIB_OPTIONS Lib3D;            // 944
  std::int32_t ArchLibType;        // 976: selects one of ArchLib
  st_LIB_OPTIONS ArchLib[7];       // 980: architectural library browser, instance manager
  std::int32_t Unread1204[4];      // 1204
  std::int32_t TrimCurves;         // 1220
  std::int32_t TrimPolygons;       // 1224
  std::int32_t BoolToolMode;       // 1228
  std::int32_t BoolToolKeepCut;    // 1232
  std::int32_t BoolToolCurves;     // 1236
  std::int32_t BoolToolPolygons;   // 1240
  std::int32_t ExtendReduce;       // 1244
  std::int32_t Unread1248[7];      // 1248
  std::int32_t OffsetLegMode;      // 1276
  double OffsetLegFlipDist;        // 1280: offset distance
  std::int32_t Unread1288;         // 1288
  std::int32_t OffsetLegShowHnd;   // 1292
  std::int32_t OffsetLegShowDist;  // 1296
  std::int32_t ExtrudeExtendMode;  // 1300
  std::int32_t Unread1304;         // 1304
  std::int32_t ExtrudeShowDim;     // 1308
  std::int32_t CurDivideCount;     // 1312: curve divide "Count", at least 2
  std::uint8_t Pad1316[12];
  std::int32_t Unread1328[4];      // 1328
  double Unread1344[2];            // 1344
  double ReduceAngleLeg;           // 1360
  std::int32_t Unread1368;         // 1368
  std::int32_t ReducePointsLeg;    // 1372
  std::int32_t ReduceSurfacesLeg;  // 1376
  std::int32_t CursToSurfConvex;   // 1380
  std::int32_t CursToSurfHoles;    // 1384
  std::int32_t CursToSurfRemoveCurves;  // 1388
  std::int32_t CursToSurfFlip;     // 1392
  std::int32_t QuadNurbsMode;      // 1396
  std::int32_t NurbsDivLeg;        // 1400: "Sides per Seg" / "Nurbs Divisions" of the legacy panels
  std::int32_t CurveConvertMode;   // 1404
  std::int32_t CurveConvertSegDiv; // 1408: at least 1
  std::int32_t Unread1412[3];      // 1412
  std::int32_t CloneLibType;       // 1424: 0..3, the clone tools' record (1460, 1492, 1524, 1428)
  st_LIB_OPTIONS CloneLib[4];      // 1428: scene record, then 1D, 2D, 3D
  std::int32_t Seed;               // 1556: jitter, random surfaces, random selection
  std::int32_t RandSelMode;        // 1560
  std::int32_t Pad1564;
  double RandSelRatio;             // 1568: 0..1
  std::int32_t RandSurfMode;       // 1576
  std::int32_t RandSurfCount;      // 1580: surfaces in use, 1..5
  double RandSurfColor[5][3];      // 1584
  std::int32_t JitterGeomMode;     // 1704
  std::int32_t JitterRandMode;     // 1708
  double JitterMoveMax[3];         // 1712
  double JitterMoveMin[3];         // 1736
  double JitterRotMax[3];          // 1760
  double JitterRotMin[3];          // 1784
  double JitterScaleMax;           // 1808
  double JitterScaleMin;           // 1816
  std::int32_t JitterPivot;        // 1824
  std::int32_t JitterScaleRestrict;  // 1828
  std::int32_t JitterAxis;         // 1832
  std::int32_t JitterShowPivot;    // 1836
  st_UV_OPTIONS WallUv;            // 1840: wall and window/door tools
  st_UV_OPTIONS FloorUv;           // 1888
  st_UV_OPTIONS RoofUv;            // 1936: roof rectangle, line and circle tools
  std::int32_t RoofLineShowDist;   // 1984
  std::int32_t RoofLineShowAngle;  // 1988
  std::int32_t RoofLineDrawFlag;   // 1992
  std::int32_t RoofLineShowIndex;  // 1996
  std::int32_t RoofRectShowDim;    // 2000
  std::int32_t Unread2004;         // 2004
  st_LIB_OPTIONS ShinglesLib;      // 2008
  std::int32_t ShapeInstances;     // 2040: element, fence, furniture, window/door tools
  std::int32_t WinDoorEnableLayers;  // 2044
  std::int32_t WinDoorLayers;      // 2048
  std::int32_t WinDoorLayerOn[3];  // 2052
  std::int64_t Unread2064;         // 2064
  std::int32_t Unread2072;         // 2072
  std::int32_t Pad2076;
  double WinDoorDrill[3];          // 2080
  std::int32_t WinDoorDepthSet[3]; // 2104
  st_LIB_OPTIONS WinDoorLib[6];    // 2116: three window, three door records
  std::int32_t Unread2308[2];      // 2308
  std::int32_t WinDoorDrillMode;   // 2316
  double WinDoorDepth;             // 2320
  std::int32_t WinDoorShowDim;     // 2328
  std::int32_t FenceLastSegOnly;   // 2332
  std::int32_t FenceProject;       // 2336
  std::int32_t FenceFence;         // 2340
  std::int32_t FenceColumn;        // 2344
  std::int32_t Pad2348;
  double FenceDepth1;              // 2352
  double FenceDepth2;              // 2360
  st_LIB_OPTIONS FenceLib[2];      // 2368: fences, columns
  std::int32_t FenceShowDist;      // 2432
  std::int32_t FenceShowAngle;     // 2436
  std::int64_t Unread2440;         // 2440
  std::int32_t FurnitureShowDim;   // 2448
  st_LIB_OPTIONS SpareLib;         // 2452: no tool selects it
  std::int32_t EngraverLegClosedEnds;  // 2484
  std::int32_t EngraverLegBasePolys;   // 2488
  std::int32_t Pad2492;
  double EngraverLegFreezeErr;     // 2496
  st_LIB_OPTIONS EngraverLegLib;   // 2504
  std::int32_t EngraverLegShowHelpers;  // 2536
  std::int32_t EngraverLegShowDim; // 2540
  std::int32_t ProfileLegHndInterp;  // 2544
  std::int32_t ProfileLegCapEnds;  // 2548
  std::int32_t ProfileLegKeepCurves;  // 2552
  std::int32_t ProfileLegLibType;  // 2556: 0..1, selects ProfileLegLib
  st_LIB_OPTIONS ProfileLegLib[2]; // 2560: 1D, 2D
  st_UV_OPTIONS ProfileLegUV;      // 2624
  std::int32_t ProfileLegShowHnd;  // 2672
  std::int32_t ProfileLegShowDim;  // 2676
  std::int32_t ProfileLegShowXY;   // 2680
  std::int32_t Pad2684;
  st_UV_OPTIONS StairUv;           // 2688: spiral, rectangle, arc and line stairs
  std::int32_t Unread2736;         // 2736
  std::int32_t RoadLinesMode;      // 2740
  double RoadLinesSpace;           // 2744
  std::int32_t RoadLine1;          // 2752
  std::int32_t RoadLine2;          // 2756
  double RoadLinesWidth;           // 2760
  double RoadLinesLength;          // 2768
  double RoadLinesDashSpace;       // 2776
  double RoadLinesDotSpace;        // 2784
  double RoadLinesDashDotSpace;    // 2792
  std::int32_t CrosswalkGeomType;  // 2800
  std::int32_t CrosswalkFit;       // 2804
  std::int32_t CrosswalkAlign;     // 2808
  std::int32_t CrosswalkMode;      // 2812
  double CrosswalkWidth;           // 2816
  double CrosswalkLineWidth;       // 2824
  double CrosswalkLineSpace;       // 2832
  double CrosswalkZebraOffset;     // 2840
  double CrosswalkSideWidth;       // 2848
  double CrosswalkSideLength;      // 2856
  double CrosswalkSideSpace;       // 2864
  std::int32_t CrosswalkShowDim;   // 2872
  std::int32_t ProfileLegRailDiv;  // 2876: "Rail Divisions", at least 1
  double ProfileLegShapeErr;       // 2880
  std::int32_t AnalyzeShowProblem; // 2888
  std::int32_t AnalyzeMode;        // 2892
  double AnalyzeValue;             // 2896
  std::uint8_t Unused2904[60];     // 2904
  std::uint8_t Pad2964[8];
  std::int32_t DistancePermanent;  // 2972
  std::int32_t AnglePermanent;     // 2976
  std::int32_t AreaColorMode;      // 2980
  std::int32_t AreaMode;           // 2984
  std::int32_t AreaPermanent;      // 2988
  std::int32_t VolumeColorMode;    // 2992
  std::int32_t VolumePermanent;    // 2996
};

// The legacy options block of the plug-in: made at start-up, deleted at
// shutdown; code reaches it through this holder at every use.
extern SObject<OptLeg> options;

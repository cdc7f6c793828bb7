#pragma once
// Every enumeration cell of the system, generated from the two tables below:
// one row per class with its value count and, for the three enumerations
// whose values have names of their own, those names (ChoiceName). The
// comment of a row gives the panel labels of the values and the fields that
// hold the enumeration; the labels live in the panels, not in the cells.
//
// Each row becomes a class of its own: ec_Name, class key = CRC-64/WE of
// "ec_Name", static constexpr kCount, and Count() (EnumICell members). Its
// factory gives -1; a field declares its own initial value:
//   EnumField<ec_RoofType>("Type", 0)
// RegisterEnumCells() registers them all (from RegisterCellsOfCells).

#include "cells/values/EnumICell.h"

// clang-format off
// X(Class, count[, names of the values 0..count-1])
#define ZARVO_ENUM_ICELLS(X)                                                                       \
  X(ec_2D3D, 2)            /* "2D" "3D": DepthType, HeightType, SlcType */                        \
  X(ec_AddLibType, 6)      /* "Window" "Door" "Fence" "Column" "Shingle" "Element": LibI */       \
  X(ec_Attach, 2)                                                                                  \
  X(ec_BoolMode, 4)        /* "off" "add" "sub" "int": BoolMode of boolean objects */            \
  X(ec_BoxPrim, 4)         /* "Box" "Pyr" "LIB2D" "LIB3D": BoxObjOpt Prim */                    \
  X(ec_CloneAlign, 2)      /* "Rail" "Ucs" */                                                     \
  X(ec_CloneColl, 2)       /* "None" "Del" */                                                     \
  X(ec_CloneLibType, 3)                                                                            \
  X(ec_ClonePriority, 2)   /* "Count" "Spacing" */                                                \
  X(ec_CloneSpacing, 2)    /* "Pivot" "Bound" */                                                  \
  X(ec_CloneSurCount, 2)   /* "absolute" "per sq.unit" */                                         \
  X(ec_CollType, 4)        /* "Off" "Bubb" "Box" "Cyl" */                                        \
  X(ec_Corn4, 4)           /* left down, right down, right up, left up: work-plane corner */     \
  X(ec_CutMode, 3)         /* "Slice" "Sub" "Int" */                                             \
  X(ec_CylPrim, 3)         /* "Cylinder" "Cone" "Tube" */                                        \
  X(ec_DistUnits, 13)      /* "SI" "English" "Mm" "km" "m" "dm" "cm" "mm" "um" "nm" "mi" "ft" "in" */ \
  X(ec_DragCtrl, 5)                                                                                \
  X(ec_DragRefine, 2)      /* "Single" "Dual" */                                                  \
  X(ec_DrillMode, 3)       /* off, wall, user */                                                  \
  X(ec_DUC, 3)             /* Down, Up, Center: vertical text alignment */                       \
  X(ec_Edg4, 4)                                                                                    \
  X(ec_ExplCurTo, 4)                                                                               \
  X(ec_FloorMode, 2)       /* "Floor" "Ceiling" */                                                \
  X(ec_FreezeMode, 2)      /* "Fixed" "Adaptive" */                                               \
  X(ec_HV, 2, "%-", "%|")  /* horizontal, vertical */                                             \
  X(ec_LibType, 11)        /* the rows of the library table: 1D ... shingle-roof presets */      \
  X(ec_LineCurSpl, 3)                                                                              \
  X(ec_LineType, 3)        /* "Line" "Curve" "Spline" */                                         \
  X(ec_LRC, 3)             /* Left, Right, Center: horizontal text alignment, sides */           \
  X(ec_MergeThresh, 2)     /* "Default" "Custom" */                                               \
  X(ec_NetMode, 2)                                                                                 \
  X(ec_OffIdNormTan, 4)    /* nothing, edge labels, edge normals, edge tangents */               \
  X(ec_OffIdPos, 3)        /* nothing, point indices, point positions */                          \
  X(ec_OffPntDerAcc, 4)    /* nothing, points, first, second derivatives */                       \
  X(ec_OSide, 2)           /* "Single" "Double" */                                                \
  X(ec_PipeOffset, 3)      /* "off" "Offset" "Handle" */                                         \
  X(ec_PipePrim, 3)        /* Line, Curve, Round */                                              \
  X(ec_PipeShape, 2)       /* Square, Circle */                                                   \
  X(ec_PolInst, 2)         /* "polygons" "instances" */                                           \
  X(ec_PolysType, 2)       /* "polygons" "nurbs" */                                               \
  X(ec_PresetPath, 2)      /* beside the plug-in, chosen by the user */                           \
  X(ec_ProfHndPlace, 3)    /* "Segment Ends" "Corner Ends" "Rail Ends" */                        \
  X(ec_RadAngMode, 2)      /* diameter, angle */                                                  \
  X(ec_RailFillingH, 5)    /* "Along Segment" "Along Rail" "Between Posts" "Between Sub-Posts" "Between Posts & Sub-Posts" */ \
  X(ec_RailFillingV, 2)    /* "Low To High" "Between Sub-Rail" */                                 \
  X(ec_RailPostPlace, 3)   /* "Segment Ends" "Corner Ends" "Rail Ends" */                        \
  X(ec_RailProfile, 4)     /* "None" "Curve" "Rect" "Circ" */                                    \
  X(ec_RailSubPostDiv, 2)  /* "Absolute" "Relative" */                                            \
  X(ec_RailSubPostPlace, 6) /* "Inside Segments" "Inside Corners" "Inside Rail" "Along Segments" "Along Corners" "Along Rail" */ \
  X(ec_RandUvMode, 2)                                                                              \
  X(ec_RefMode, 2)         /* "Manual" "Adaptive" */                                              \
  X(ec_RefToolMode, 3, "edg", "add", "rem") /* "Select Edge" "Add Knot" "Remove Knot" */          \
  X(ec_RoadGeomType, 3)    /* "None" "Curves" "Surface" */                                       \
  X(ec_RoofTipEdge, 2)     /* "Tip" "Edge" */                                                     \
  X(ec_RoofType, 3)        /* "Gabled" "Hipped" "Side" */                                        \
  X(ec_RoundLimit, 2)      /* "Center" "Weighted" */                                              \
  X(ec_RoundMode, 3)       /* "Fillet" "Chamfer" "Blend" */                                      \
  X(ec_ScaleType, 3)       /* "1D" "2D" "3D" */                                                  \
  X(ec_SceneLib, 2)        /* "Scene" "Lib" */                                                    \
  X(ec_SegFull, 2)         /* "Segment" "Full" */                                                 \
  X(ec_SelMode, 3)         /* "Point" "Edge" "Surface" */                                        \
  X(ec_SetSuggest, 4)      /* Choice SetSuggest */                                                \
  X(ec_SingleAll, 2)                                                                               \
  X(ec_Slope, 2)                                                                                   \
  X(ec_SnapAngle, 4)       /* SnapOpt AngleMode */                                                \
  X(ec_StairBeam, 3)       /* "None" "Curve" "Surface" */                                        \
  X(ec_StairPlatf, 4)      /* "None" "Corner" "Even" "Odd" */                                    \
  X(ec_StairRail, 5)       /* "None" "Curve" "Surface" "Preset" "Children" */                    \
  X(ec_StepsType, 3)       /* "Box" "Slab" "Steps" */                                            \
  X(ec_Suggest, 3)         /* AutoParentOpt Mode; 0 needs no parent */                            \
  X(ec_SurfGroup, 2)                                                                               \
  X(ec_TAngleMode, 3)                                                                              \
  X(ec_TArcMode, 3)        /* "3 point" "Tangent" "Angle" */                                     \
  X(ec_TCirMode, 4)        /* "Radius" "Diameter" "3point" "Elliptic" */                         \
  X(ec_TerProjMode, 2)     /* "Points" "Objects" */                                               \
  X(ec_Top, 3)                                                                                     \
  X(ec_TopoSelMode, 6)     /* "None" "Open Surface Edge" "Shared Surface Edge" "Curve Ends" "Disconnected Curve Ends" "Connected Curve Ends" */ \
  X(ec_TQuadMode, 2)                                                                               \
  X(ec_TRectMode, 3)       /* "Center" "Corner" "Rotate" */                                      \
  X(ec_TVecMode, 5)        /* pivot only, arrow, line, scale point, centre point */               \
  X(ec_UcsMode, 3)         /* "Off" "Auto" "Fix" */                                              \
  X(ec_UtilMode, 2)        /* "Node" "Mesh" */                                                    \
  X(ec_UV, 2, "U", "V")                                                                            \
  X(ec_UvMode, 2)          /* "Manual" "Automatic" */                                             \
  X(ec_UVRectMode, 3)      /* "Polygon" "Plane" "Project" */                                     \
  X(ec_UVStretchMode, 6)                                                                           \
  X(ec_ValAdjust, 2)                                                                               \
  X(ec_ValRange, 4)        /* unbounded, 0..+inf, -inf..0, the handle's min..max */               \
  X(ec_ValType, 3)         /* weight, radius, angle: ValType Type */                             \
  X(ec_WinAlign, 2)        /* "Window" "Wall" */                                                  \
  X(ec_WinDoorType, 2)                                                                             \
  X(ec_WindowTopType, 7)   /* "Flat" "Triangle" "Arch" "Triangle Right" "Triangle Left" "Arch Right" "Arch Left" */ \
  X(ec_WinDrill, 3)                                                                                \
  X(ec_WinGeom, 3)         /* "Curves" "Polygons" "Nurbs" */

// The enumerations whose registered base is Cell (PlainEnumCell members).
#define ZARVO_PLAIN_ENUM_CELLS(X)                                                                  \
  X(ec_Cage9, 9)           /* box anchors: corners, edge middles, centre (e_Cage9) */             \
  X(ec_LayHV, 2)           /* Horizontal, Vertical; -1 a leaf box */                              \
  X(ec_ParamMapItemType, 0) /* no kinds are defined */                                            \
  X(ec_UiBoxVisibility, 2) /* Hidden, Shown; -1 unset */                                          \
  X(ec_UiComboState, 4)    /* normal, highlighted, active, inactive */                            \
  X(ec_UiSymbol, 5)        /* none, corner, right, bars, down */                                  \
  X(ec_UiTextType, 4)      /* the four text colours */
// clang-format on

#define ZARVO_ENUM_ICELL_CLASS(Class, N, ...)            \
  class Class : public EnumICell {                       \
    ZARVO_CELL_CLASS(Class, EnumICell)                   \
                                                         \
   public:                                               \
    static constexpr int kCount = N;                     \
    int Count() const override;                          \
    __VA_OPT__(const char* ChoiceName() const override;) \
  };

#define ZARVO_PLAIN_ENUM_CELL_CLASS(Class, N) \
  class Class : public PlainEnumCell {        \
    ZARVO_CELL_CLASS(Class, Cell)             \
                                              \
   public:                                    \
    static constexpr int kCount = N;          \
  };

ZARVO_ENUM_ICELLS(ZARVO_ENUM_ICELL_CLASS)
ZARVO_PLAIN_ENUM_CELLS(ZARVO_PLAIN_ENUM_CELL_CLASS)

// Registers every class of the two tables.
void RegisterEnumCells();

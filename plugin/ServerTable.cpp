/*
 * Builds the table through which the host finds the plug-in's commands, tools and polygon
 * handlers; ModuleEntry.cpp puts it in the module descriptor. One macro list, ZARVO_SERVERS, holds
 * a row per server and is expanded twice. The first pass turns each row into a constant tag array
 * through Tags, the second into a record that points at that array, so the passes must keep this
 * order. Both form the array's name from the row's id, which ties a record to its tags. A new
 * server needs one row, and the header that declares its activation function must be included
 * here.
 */
#include "plugin/ServerTable.h"

#include <array>

#include "bridge/InstanceType.h"
#include "bridge/NurbCurveType.h"
#include "bridge/NurbSurfaceType.h"
#include "library/dxf/DxfCommands.h"
#include "options/OptionsPanel.h"
#include "tools/framework/WebCmd.h"
#include "tools/measure/Analyze.h"
#include "tools/measure/CapHoleTool.h"
#include "tools/measure/Dimension.h"
#include "tools/measure/MeshCommands.h"
#include "tools/measure/MeshInfo.h"
#include "tools/measure/ReadOuts.h"
#include "tools/uv/MaterialPicker.h"
#include "tools/uv/RectangleUVTool.h"
#include "tools/uv/UvRandomTool.h"
#include "tools/modify/DragServer.h"
#include "tools/clone/CloneServers.h"
#include "tools/modify/ModifyServers.h"
#include "tools/sketch/ArcServer.h"
#include "tools/sketch/CircleServer.h"
#include "tools/sketch/PointServer.h"
#include "tools/sketch/PolygonServer.h"
#include "tools/snap/SnapPanel.h"
#include "tools/sketch/LineServer.h"
#include "tools/snap/UcsCommands.h"
#include "tools/snap/UcsFaceTool.h"
#include "tools/snap/UcsMagnetTool.h"
#include "tools/sketch/RectangleServer.h"
#include "tools/nurbs/EdgeTools.h"
#include "tools/nurbs/ExplodeTool.h"
#include "tools/nurbs/FreezeNurbsLegacy.h"
#include "tools/nurbs/JoinTool.h"
#include "tools/nurbs/NurbsFiles.h"
#include "tools/nurbs/RefineTool.h"
#include "tools/nurbs/ReduceTool.h"
#include "tools/legacy/BoolTool.h"
#include "tools/legacy/ExtrudeTool.h"
#include "tools/legacy/KnifeTool.h"
#include "tools/legacy/TrimExtendTool.h"
#include "tools/legacy/OffsetLegacyTool.h"
#include "tools/nurbs/RoundCornTool.h"
#include "tools/nurbs/RoundEdgeTool.h"
#include "tools/nurbs/ValutTool.h"
#include "objects/primitives/ArcSectionTool.h"
#include "objects/primitives/BoxTool.h"
#include "objects/primitives/CylinderTool.h"
#include "objects/primitives/SphereTool.h"
#include "objects/primitives/PipeTool.h"
#include "objects/railings/RoadTool.h"
#include "objects/railings/RoadLinesTool.h"
#include "objects/railings/CrossWalkTool.h"
#include "objects/railings/FenceTool.h"
#include "objects/walls/FloorTool.h"
#include "objects/roofs/AutoRoofTool.h"
#include "objects/roofs/RoofCircleTool.h"
#include "objects/stairs/LineStairTool.h"

namespace {

// A tag list as the table needs it. Tools and commands: user name, command
// group, user name again as the button name and, when given, the enable
// condition. Polygon handlers (no group): the user name only.
constexpr std::array<st_ServerTagInfo, 5> Tags(const char* user, const char* group,
                                               const char* enable) {
  // The group is tested before the enable text, so an enable text given without a group is
  // dropped. For NurbCurveType2 the result is the user name at index 0 and the end entry at index
  // 1; indices 2 to 4 are value-initialized and lie past the end. The array has five entries
  // whatever the row, because one function returns one type and the longest case is four tags plus
  // the end entry. Of the nested braces, the outermost belongs to std::array, the next to the
  // plain array inside it and the innermost to the single entries.
  if (!group) return {{{user, SRVTAG_USERNAME}, {"", 0}}};
  // Takes rows with a group but no enable text. LineTool gives "Line" as user name,
  // "ZARVO2018_Primitives" as group, "Line" again as button name and the end entry at index 3,
  // with index 4 value-initialized behind it. The enable entry is left out altogether instead of
  // being written with a null text pointer. The test looks at the pointer and not at the text, so
  // a row without a condition has to pass nullptr.
  if (!enable)
    return {{{user, SRVTAG_USERNAME}, {group, SRVTAG_CMDGROUP}, {user, SRVTAG_BUTTONNAME},
             {"", 0}}};
  // The full list uses all five entries, with the end entry at index 4: Flip gives "Flip",
  // "ZARVO2018_EditCmd", "Flip", "pol" and the end. One more kind of tag therefore needs a larger
  // array size in the return type, or the initializer has too many entries and does not compile.
  // The entries keep the pointers they are given and do not copy the text. That holds up because
  // the rows pass string literals, which live as long as the program.
  return {{{user, SRVTAG_USERNAME},
           {group, SRVTAG_CMDGROUP},
           {user, SRVTAG_BUTTONNAME},
           {enable, SRVTAG_ENABLE},
           {"", 0}}};
}

// One line per server, each continued with a backslash:
//   X(id, class, short name, user name, command group or nullptr,
//     enable text or nullptr, activation function)
// for example
//   X(Flip, SERVER_CLASS_COMMAND, "Flip", "Flip", "ZARVO2018_EditCmd", "pol",
//     Activate_q_Flip)
// The server's name is "MENU_ZARVO2020_" followed by the short name; `id` is
// any identifier unique in the list. Polygon handlers give nullptr as group.
#define ZARVO_SERVERS(X)                                                                           \
  X(ZARVOOptions, SERVER_CLASS_COMMAND, "ZARVOOptions", "ZARVO Options", "ZARVO2018_Options",      \
    nullptr, Activate_q_ZARVOOptions)                                                              \
  X(ZARVOForum, SERVER_CLASS_COMMAND, "ZARVOForum", "ZARVO Forum", "ZARVO2018_Forum", nullptr,     \
    Activate_q_ZARVOForum)                                                                         \
  X(ZARVOSupport, SERVER_CLASS_COMMAND, "ZARVOSupport", "ZARVO Support", "ZARVO2018_Support",      \
    nullptr, Activate_q_ZARVOSupport)                                                              \
  X(SNAP, SERVER_CLASS_COMMAND, "SNAP", "Snap Panel", "ZARVO2018_Options", nullptr,                \
    Activate_q_SNAP)                                                                               \
  X(UCSoff, SERVER_CLASS_COMMAND, "UCSoff", "UCS off", "ZARVO2018_UCS", nullptr,                   \
    Activate_q_UCSoff)                                                                             \
  X(UCSauto, SERVER_CLASS_COMMAND, "UCSauto", "UCS auto", "ZARVO2018_UCS", nullptr,                \
    Activate_q_UCSauto)                                                                            \
  X(UCS3pnt, SERVER_CLASS_COMMAND, "UCS3pnt", "UCS 3pnt", "ZARVO2018_UCS", nullptr,                \
    Activate_q_UCS3pnt)                                                                            \
  X(UCSface, SERVER_CLASS_TOOL, "UCSface", "UCS face", "ZARVO2018_UCS", nullptr,                   \
    Activate_q_UCSface)                                                                            \
  X(UCSMagnetTool, SERVER_CLASS_TOOL, "UCSMagnetTool", "UCS Magnet", "ZARVO2018_FixAnalyze",       \
    "pol", Activate_q_UCSMagnetTool)                                                               \
  X(LineTool, SERVER_CLASS_TOOL, "LineTool", "Line", "ZARVO2018_Primitives", nullptr,             \
    Activate_q_LineTool)                                                                           \
  X(ArcTool, SERVER_CLASS_TOOL, "ArcTool", "Arc", "ZARVO2018_Primitives", nullptr,                 \
    Activate_q_ArcTool)                                                                            \
  X(CircleTool, SERVER_CLASS_TOOL, "CircleTool", "Circle", "ZARVO2018_Primitives", nullptr,        \
    Activate_q_CircleTool)                                                                         \
  X(NurbCurveType2, SERVER_CLASS_POLYGON_HANDLER, "NurbCurveType2", "NurbCurveType2", nullptr,     \
    nullptr, Activate_q_NurbCurveType2)                                                            \
  X(NurbSurfaceType, SERVER_CLASS_POLYGON_HANDLER, "NurbSurfaceType", "NurbSurfaceType", nullptr,  \
    nullptr, Activate_q_NurbSurfaceType)                                                           \
  X(InstanceType, SERVER_CLASS_POLYGON_HANDLER, "InstanceType", "InstanceType", nullptr, nullptr,   \
    Activate_q_InstanceType)                                                                       \
  X(PointTool, SERVER_CLASS_TOOL, "PointTool", "Point", "ZARVO2018_Primitives", nullptr,           \
    Activate_q_PointTool)                                                                          \
  X(PolygonTool, SERVER_CLASS_TOOL, "PolygonTool", "Polygon", "ZARVO2018_Primitives", nullptr,     \
    Activate_q_PolygonTool)                                                                        \
  X(RectangleTool, SERVER_CLASS_TOOL, "RectangleTool", "Rectangle", "ZARVO2018_Primitives",         \
    nullptr, Activate_q_RectangleTool)                                                             \
  X(BoxTool, SERVER_CLASS_TOOL, "BoxTool", "Box", "ZARVO2018_Primitives", nullptr, Activate_q_BoxTool) \
  X(CylinderTool, SERVER_CLASS_TOOL, "CylinderTool", "Cylinder", "ZARVO2018_Primitives", nullptr,  \
    Activate_q_CylinderTool)                                                                       \
  X(ArcSectionTool, SERVER_CLASS_TOOL, "ArcSectionTool", "Arc Section", "ZARVO2018_Primitives",    \
    nullptr, Activate_q_ArcSectionTool)                                                            \
  X(SphereTool, SERVER_CLASS_TOOL, "SphereTool", "Sphere", "ZARVO2018_Primitives", nullptr,        \
    Activate_q_SphereTool)                                                                         \
  X(LineStairTool, SERVER_CLASS_TOOL, "LineStairTool", "Line Stair", "ZARVO2018_Stair", nullptr,   \
    Activate_q_LineStairTool)                                                                      \
  X(PipeTool, SERVER_CLASS_TOOL, "PipeTool", "Pipe", "ZARVO2018_Primitives", nullptr,              \
    Activate_q_PipeTool)                                                                           \
  X(DXFimport, SERVER_CLASS_COMMAND, "DXFimport", "DXF import", "ZARVO2018_Options", nullptr,      \
    Activate_q_DXFimport)                                                                          \
  X(DXFexport, SERVER_CLASS_COMMAND, "DXFexport", "DXF export", "ZARVO2018_Options", "pol",        \
    Activate_q_DXFexport)                                                                          \
  X(Explode, SERVER_CLASS_TOOL, "Explode", "Explode", "ZARVO2018_Connect", "pol", ExplodeActivate)  \
  X(ExplodeCmd, SERVER_CLASS_COMMAND, "Explode Cmd", "Explode Cmd", "ZARVO2018_Connect", "pol",    \
    Activate_ExplodeCmd)                                                                           \
  X(Join, SERVER_CLASS_TOOL, "Join", "Join", "ZARVO2018_Connect", "pol", JoinActivate)              \
  X(JoinCmd, SERVER_CLASS_COMMAND, "Join Cmd", "Join Cmd", "ZARVO2018_Connect", "pol",             \
    Activate_JoinCmd)                                                                              \
  X(CapHoleTool, SERVER_CLASS_TOOL, "CapHoleTool", "Cap Hole Tool 2", "ZARVO2018_FixAnalyze",      \
    nullptr, Activate_q_CapHoleTool)                                                               \
  X(UvRandom, SERVER_CLASS_TOOL, "UvRandom", "Uv Random", "ZARVO2018_Random", nullptr,             \
    Activate_UvRandom)                                                                             \
  X(Material, SERVER_CLASS_TOOL, "Material", "Material Picker", "ZARVO2018_Edit", "pol",           \
    Activate_q_Material)                                                                           \
  X(RectangleUVTool, SERVER_CLASS_TOOL, "RectangleUVTool", "Rectangle UV", "ZARVO2018_UVMap",      \
    "pol", Activate_q_RectangleUVTool)                                                             \
  X(SaveNurbsSel, SERVER_CLASS_COMMAND, "Save Nurbs Sel", "Save Nurbs Sel", "ZARVO2018_IO", "pol", \
    Activate_SaveNurbsSel)                                                                         \
  X(LoadNurbsToLyr, SERVER_CLASS_COMMAND, "Load Nurbs To Lyr", "Load Nurbs To Layer", "ZARVO2018_IO", \
    nullptr, Activate_LoadNurbsToLyr)                                                              \
  X(Valut, SERVER_CLASS_TOOL, "Valut", "Valut", "ZARVO2018_Analyze", nullptr, ValutActivate)       \
  X(Reduce, SERVER_CLASS_TOOL, "Reduce", "Reduce", "ZARVO2018_Detail", "pol", Activate_q_Reduce)   \
  X(FreezeNurbsTool, SERVER_CLASS_TOOL, "FreezeNurbsTool", "Freeze Nurbs Legacy",                  \
    "ZARVO2018_Convert", "pol", Activate_q_FreezeNurbsTool)                                        \
  X(OffsetLegacy, SERVER_CLASS_TOOL, "Offset legacy", "Offset Legacy", "ZARVO2018_Edit", "pol",    \
    Activate_OffsetLegacy)                                                                         \
  X(Drag, SERVER_CLASS_TOOL, "Drag", "Drag & Weight", "ZARVO2018_Modify", nullptr, Activate_Drag)  \
  X(RoadTR, SERVER_CLASS_TOOL, "Road TR", "Road TR", "ZARVO2018_Infrastructure", nullptr,          \
    RoadTRActivate)                                                                                \
  X(RoadLines, SERVER_CLASS_TOOL, "RoadLines", "Road Lines", "ZARVO2018_Infrastructure", "pol",    \
    Activate_q_RoadLines)                                                                          \
  X(CrossWalk, SERVER_CLASS_TOOL, "CrossWalk", "CrossWalk", "ZARVO2018_Infrastructure", nullptr,   \
    Activate_q_CrossWalk)                                                                          \
  X(FenceTool, SERVER_CLASS_TOOL, "FenceTool", "Fence", "ZARVO2018_Railing", nullptr,              \
    Activate_q_FenceTool)                                                                          \
  X(EdgeExplode, SERVER_CLASS_TOOL, "EdgeExplode", "Explode Edge", "ZARVO2018_Connect", "pol",     \
    EdgeExplodeActivate)                                                                           \
  X(EdgeJoin, SERVER_CLASS_TOOL, "EdgeJoin", "Join Edge", "ZARVO2018_Connect", "pol",              \
    EdgeJoinActivate)                                                                              \
  X(Refine, SERVER_CLASS_TOOL, "Refine", "Refine", "ZARVO2018_Detail", "pol", RefineActivate)      \
  X(RefineEdge, SERVER_CLASS_TOOL, "Refine Edge", "Refine Edge", "ZARVO2018_Detail", "pol",        \
    EdgeRefineActivate)                                                                            \
  X(FloorTool, SERVER_CLASS_TOOL, "FloorTool", "Floor", "ZARVO2018_Walls", nullptr,                \
    Activate_q_FloorTool)                                                                          \
  X(AutoRoof, SERVER_CLASS_TOOL, "AutoRoof", "Auto Roof", "ZARVO2018_Roofing", nullptr,            \
    Activate_q_AutoRoof)                                                                           \
  X(RoofCircleTool, SERVER_CLASS_TOOL, "RoofCircleTool", "NGon Roof", "ZARVO2018_Roofing", nullptr, \
    Activate_q_RoofCircleTool)                                                                     \
  X(MoveTool, SERVER_CLASS_TOOL, "MoveTool", "Move snap", "ZARVO2018_Modify", nullptr,             \
    Activate_q_MoveTool)                                                                           \
  X(RotTool, SERVER_CLASS_TOOL, "RotTool", "Rotate snap", "ZARVO2018_Modify", nullptr,             \
    Activate_q_RotTool)                                                                            \
  X(ScaleTool, SERVER_CLASS_TOOL, "ScaleTool", "Scale snap", "ZARVO2018_Modify", nullptr,          \
    Activate_q_ScaleTool)                                                                          \
  X(MirrorTool, SERVER_CLASS_TOOL, "MirrorTool", "Mirror snap", "ZARVO2018_Modify", "pol",         \
    Activate_q_MirrorTool)                                                                         \
  X(JitterTool, SERVER_CLASS_TOOL, "JitterTool", "Jitter Tool", "ZARVO2018_Random", nullptr,       \
    Activate_q_JitterTool)                                                                         \
  X(LineMagnetTool, SERVER_CLASS_TOOL, "LineMagnetTool", "Line Magnet", "ZARVO2018_FixAnalyze",    \
    "pol", Activate_q_LineMagnetTool)                                                              \
  X(VectorClone, SERVER_CLASS_TOOL, "VectorClone", "Vector Clone", "ZARVO2018_Clone", nullptr,     \
    Activate_VectorClone)                                                                          \
  X(RadialClone, SERVER_CLASS_TOOL, "RadialClone", "Radial Clone", "ZARVO2018_Clone", nullptr,     \
    Activate_RadialClone)                                                                          \
  X(ArrayClone, SERVER_CLASS_TOOL, "ArrayClone", "Array Clone", "ZARVO2018_Clone", nullptr,        \
    Activate_ArrayClone)                                                                           \
  X(RoundCornerTR, SERVER_CLASS_TOOL, "Round Corner TR", "Round Corner", "ZARVO2018_Smart",        \
    "pol", RoundCornTRActivate)                                                                    \
  X(RoundEdgeTR, SERVER_CLASS_TOOL, "Round Edge TR", "Round Edge", "ZARVO2018_Smart", nullptr,     \
    RoundEdgeTRActivate)                                                                           \
  X(DistanceTool, SERVER_CLASS_TOOL, "DistanceTool", "Distance", "ZARVO2018_Dimensions", nullptr,  \
    Activate_q_DistanceTool)                                                                       \
  X(AngleTool, SERVER_CLASS_TOOL, "AngleTool", "Angle", "ZARVO2018_Dimensions", nullptr,           \
    Activate_q_AngleTool)                                                                          \
  X(AreaTool, SERVER_CLASS_TOOL, "AreaTool", "Area", "ZARVO2018_Dimensions", nullptr,              \
    Activate_q_AreaTool)                                                                           \
  X(VolumeTool, SERVER_CLASS_TOOL, "VolumeTool", "Volume", "ZARVO2018_Dimensions", nullptr,        \
    Activate_q_VolumeTool)                                                                         \
  X(AreaVolume, SERVER_CLASS_COMMAND, "AreaVolume", "AreaVolume", "ZARVO2018_Dimensions", nullptr, \
    Activate_q_AreaVolume)                                                                         \
  X(Length, SERVER_CLASS_COMMAND, "Length", "Length", "ZARVO2018_Dimensions", nullptr,             \
    Activate_q_Length)                                                                             \
  X(AnalyzeTool, SERVER_CLASS_TOOL, "AnalyzeTool", "Analyze", "ZARVO2018_Analyze", nullptr,        \
    Activate_q_AnalyzeTool)                                                                        \
  X(Info, SERVER_CLASS_TOOL, "Info", "Mesh Info", "ZARVO2018_Analyze", nullptr, Activate_q_Info)   \
  X(KnifeTool, SERVER_CLASS_TOOL, "KnifeTool", "Knife Tool", "ZARVO2018_Edit", "pol",              \
    Activate_q_KnifeTool)                                                                          \
  X(TrimTool, SERVER_CLASS_TOOL, "TrimTool", "Trim", "ZARVO2018_Edit", "pol", Activate_q_TrimTool) \
  X(ExtendTool, SERVER_CLASS_TOOL, "ExtendTool", "Extend", "ZARVO2018_Edit", "pol",                \
    Activate_q_ExtendTool)                                                                         \
  X(BoolTool, SERVER_CLASS_TOOL, "BoolTool", "Bool", "ZARVO2018_Edit", "pol", Activate_q_BoolTool) \
  X(ExtrudeTool, SERVER_CLASS_TOOL, "ExtrudeTool", "Extrude Tool", "ZARVO2018_Edit", "pol",         \
    Activate_q_ExtrudeTool)                                                                        \
  X(Flip, SERVER_CLASS_COMMAND, "Flip", "Flip", "ZARVO2018_EditCmd", "pol",                        \
    Activate_q_Flip)                                                                               \
  X(MakeTriple, SERVER_CLASS_COMMAND, "MakeTriple", "Make Triple", "ZARVO2018_Convert", "pol",     \
    Activate_q_MakeTriple)                                                                         \
  X(MakeQuad, SERVER_CLASS_COMMAND, "MakeQuad", "Make Quad", "ZARVO2018_Convert", "pol",           \
    Activate_q_MakeQuad)                                                                           \
  X(MakeConvex, SERVER_CLASS_COMMAND, "MakeConvex", "Make Convex", "ZARVO2018_Convert", "pol",     \
    Activate_q_MakeConvex)                                                                         \
  X(FixPolygons, SERVER_CLASS_COMMAND, "FixPolygons", "Fix Polygons", "ZARVO2018_FixAnalyze",      \
    "pol", Activate_q_FixPolygons)                                                                 \
  X(SurfaceToEdges, SERVER_CLASS_COMMAND, "SurfaceToEdges", "Surf To Curvs", "ZARVO2018_Convert",  \
    "pol", Activate_q_SurfaceToEdges)                                                              \
  X(ConectCurve, SERVER_CLASS_COMMAND, "ConectCurve", "Connect Curves", "ZARVO2018_EditCmd", "pol",\
    Activate_q_ConectCurve)

// For Flip this writes a constant Flip_tags set to Tags("Flip", "ZARVO2018_EditCmd", "pol"). The
// array needs a name at namespace scope because the table keeps a pointer into it; the temporary
// from a Tags call written inside the record would be gone once the table was initialized. Pasting
// requires id to be a plain identifier, which is why it is separate from the short name: "Explode
// Cmd" contains a space, ExplodeCmd does not. A repeated id is a redefinition and fails to
// compile, while a repeated short name goes unnoticed.
#define ZARVO_TAG_LIST(id, cls, shortName, user, group, enable, activate) \
  constexpr auto id##_tags = Tags(user, group, enable);
// No semicolon follows, since each expansion ends with its own; the list puts nothing between rows
// and leaves the separator to the macro passed in. The whole list is one logical line, so the
// first row line without a trailing backslash ends it: to add a row after ConectCurve, give that
// row's last line a backslash first. A line comment between rows would swallow the rows after it,
// because lines are joined before comments are removed.
ZARVO_SERVERS(ZARVO_TAG_LIST)

}  // namespace

// For ExplodeCmd the record holds SERVER_CLASS_COMMAND, the name "MENU_ZARVO2020_Explode Cmd", the
// address of Activate_ExplodeCmd and a pointer to ExplodeCmd_tags. The prefix is added by joining
// adjacent string literals, so the short name must be a literal; a variable or nullptr there would
// not compile. As the name uses neither the id nor the user name, either of those can change while
// the server's name stays the same. The pointer from data() carries no length, so the end entry
// written by Tags has to mark where the tags stop.
#define ZARVO_RECORD(id, cls, shortName, user, group, enable, activate) \
  {cls, "MENU_ZARVO2020_" shortName, &activate, id##_tags.data()},

// Each record brings its own trailing comma, so the closing row follows the macro call directly; a
// comma between them would be a syntax error. The descriptor receives the table without a count,
// which makes the all-null row the only mark of its end, and it must stay last. Records keep the
// order of the list, from ZARVOOptions to ConectCurve. The table stands outside the unnamed
// namespace because ModuleEntry.cpp refers to it; a const object at namespace scope is visible to
// other translation units only when it is declared extern.
const st_ServerRecord server_table[] = {ZARVO_SERVERS(ZARVO_RECORD){nullptr, nullptr, nullptr,
                                                                     nullptr}};

#pragma once
// Dimension polygons and the four dimension tools "Distance", "Angle",
// "Area" and "Volume" (command group "ZARVO2018_Dimensions"). A dimension
// polygon is a host polygon of type QDIM on the surface "Dimension" whose
// points are the measured points (two for a distance; arm end, vertex, arm
// end for an angle; the corners of the measured triangles, three by three,
// for an area or a volume) and whose tags say what was measured:
//   COLR  the short sketch colour name (none for colour -1)
//   UNIT  the unit system as "%d" (never on an angle)
//   QARE  "true" on an area, QVOL "true" on a volume
// A saved object so carries its dimensions; nothing in the plug-in draws
// them once the tool has ended.
//
// The tools are older host tools on the sketch server frame
// (SketchServer.h): a record per activation with the element mirror
// (inElems; outElems stays empty) and a snap engine over it, static
// callbacks, and a view panel whose sets save the options at once. Distance
// and Angle wrap the vector and angle inputs; Area and Volume measure the
// polygon under each click (every click keeps its dimension: the down
// answers "clone"). Every callback tolerates a null instance and lets
// nothing escape to the host.

#include <cstdint>
#include <vector>

#include "foundation/math/Vec.h"
#include "sdk/MeshEdit.h"
#include "tools/sketch/SketchServer.h"

class AngleTool;
class BTool;
class VectorTool;

// --------------------------------------------------------- dimension polygon

enum e_DimKind : int { kDimDistance = 0, kDimAngle = 1, kDimArea = 2, kDimVolume = 3 };

constexpr unsigned int kDimType = SDK_ID4('Q', 'D', 'I', 'M');
constexpr unsigned int kDimTagColor = SDK_ID4('C', 'O', 'L', 'R');
constexpr unsigned int kDimTagUnit = SDK_ID4('U', 'N', 'I', 'T');
constexpr unsigned int kDimTagArea = SDK_ID4('Q', 'A', 'R', 'E');
constexpr unsigned int kDimTagVolume = SDK_ID4('Q', 'V', 'O', 'L');
inline constexpr char kDimSurface[] = "Dimension";

// The dimension polygon of kind over the n host points ids, through op:
// type QDIM, no template polygon, surface "Dimension"; then, only when the
// host made the polygon, QARE or QVOL "true" (area, volume), COLR with the
// short name of colour (0 to 12; no tag for -1 or any other value) and,
// except on an angle, UNIT with unit as "%d" (cut to 7 characters). Null,
// nothing written, without op or its add-polygon call, for fewer than two
// points (an area or volume needs three), or when the host adds nothing.
st_GCorePolygon* DimWritePolygon(st_MeshEditOp* op, e_DimKind kind, st_GCoreVertex* const* ids, int n, int colour,
                                 int unit);
// n new points at the positions, then DimWritePolygon over them. Null with
// nothing left in the mesh for a position that is not finite, for a point
// the host does not add (those added are removed again) or when the
// polygon is not made.
st_GCorePolygon* DimWriteAt(st_MeshEditOp* op, e_DimKind kind, const Vec3<double>* at, int n, int colour, int unit);

// The sketch colour a new dimension of kind takes: an area or a volume in
// the random colour mode (1) draws the next value of the shared generator
// (RandInt, not reseeded here) modulo 13; otherwise the measuring tools'
// "Sketch Color" (legacy options, -1 none). -1 without options.
int DimColour(e_DimKind kind);
// The unit system (Global -> Units -> System), 0 without options.
int DimUnitSystem();

// ------------------------------------------------------------------ records

// Distance and Angle: the mirror, the snap engine (the scene's active one)
// and the input tool.
struct st_DistanceData : SketchData {
  VectorTool& Tool() const;
};
struct st_AngleData : SketchData {
  AngleTool& Tool() const;
};
// Area and Volume: the mirror, a snap engine of their own, whether a click
// is to be measured, and the dimensions this activation wrote.
struct st_AreaData : SketchData {
  st_AreaData();
  ~st_AreaData() override;
  // Set by a click and kept until the tool ends: a rebuild without a click
  // (a panel change) measures the same click again, as the host drops the
  // pending build's dimension before it rebuilds.
  std::int8_t picked = 0;
  // The mirror reads the selection only, and a new dimension is not
  // selected: the dimensions written here are looked at besides the
  // mirror's, so that a second click on a face is refused too. Entries the
  // host no longer knows are dropped.
  std::vector<st_GCorePolygon*> written;
};
struct st_VolumeData : st_AreaData {};

// ------------------------------------------------------------------- panels

// Control ids the dimension panels share (each panel's own start at 0x8001).
enum : unsigned long { kDimCtlColor = 0x8400 };
enum : unsigned long {
  kDistCtlFlip = 0x8001,
  kDistCtlOffset = 0x8002,
  kDistCtlDistance = 0x8003,
  kDistCtlTotal = 0x8004,
  kDistCtlUnit = 0x8005,
  kDistCtlPermanent = 0x8006,
};
enum : unsigned long { kAngleCtlAngle = 0x8002, kAngleCtlPermanent = 0x8003 };
enum : unsigned long {
  kAreaCtlColorMode = 0x8001,
  kAreaCtlMode = 0x8002,
  kAreaCtlUnit = 0x8003,
  kAreaCtlPermanent = 0x8004,
};
enum : unsigned long { kVolCtlColorMode = 0x8001, kVolCtlUnit = 0x8002, kVolCtlPermanent = 0x8003 };

// Choice lists of the panels (null-ended).
extern const char* const kDimUnitChoices[];       // "SI", "English"
extern const char* const kDimColorModeChoices[];  // "user", "random"
extern const char* const kDimAreaModeChoices[];   // "polygon", "object"

// Shared gets: the value's storage in the record, read by the host at once.
void* DimGetColor(SketchData& r);
void* DimGetUnit(SketchData& r);
void* DimGetInt(SketchData& r, std::int32_t v);
// Shared sets; each answers 2 after DimSetDone, or 0 with nothing changed.
// "Sketch Color": -1 (none) to 12, stored and the options saved at once; a
// null value or one outside the range answers 0.
int DimSetColor(SketchData& r, const void* value);
// "dimension unit": the non-negative remainder of (value + 13) mod 13 (a
// stored fixed unit 2 to 12 shows no entry of the two-item list).
int DimSetUnit(SketchData& r, const void* value);
// A legacy switch: 1 for any value other than 0.
int DimSetSwitch(SketchData& r, std::int32_t& field, const void* value);
// A legacy choice of count items: a value past the list is its last item,
// one below it the first.
int DimSetChoice(SketchData& r, std::int32_t& field, const void* value, int count);
// The common end of a handled set (SketchSetDone): options saved, the tool
// refreshed where there is one, test code 1, dirty; answers 2.
int DimSetDone(SketchData& r);

// ----------------------------------------------------------- shared frame

// The mirror read again when the host mesh changed (the first build too),
// with the selection mode and the host layer selector of
// LwElements::AddLwMesh; then the snap engine's topology rebuilt.
// Otherwise the mirror writes through op. False without op, mirror or
// engine. The dimension tools read the selection of the primary layer
// (Area, Volume: kDimReadSelection) or all of it, or of every layer when
// snapping and background snapping are both on (Distance, Angle:
// SketchSnapLayerMode()).
bool DimReadMirror(SketchData& r, st_MeshEditOp* op, int selMode, int layerMode);
constexpr int kDimReadSelection = 1;
// The end of a tool without input: the engine's geometry reset, the mirror
// emptied, the options saved, test code 1.
void DimEndMirror(SketchData& r);

// Setup of Distance and Angle: the mirror, a snap engine over it made the
// scene's active one, and tool (owned from here on) as the input; the
// sketch servers' shared panel controls are not theirs. False without
// options or scene.
bool DimSetupInput(SketchData& r, BTool* tool);
// Setup of the tools without input (Area, Volume, Analyze): the mirror and
// a snap engine of their own over it (the scene's active engine stays as
// it is). False without options.
bool DimSetupOwnSnap(SketchData& r);
// The common start of a down: the record's viewport refreshed from event
// and the scene's event filled from it (nothing for a null event).
void DimDownEvent(SketchData& r, st_LWToolEvent* event);
// End of Distance and Angle: the engine's results freed, the mirror
// emptied, the input reset and its work plane stored for the next tool,
// the options saved, test code 1.
void DimEndInput(void* instance);

// -------------------------------------------------------------- the tools

// Activations: a version other than 4 answers 1 and installs nothing;
// without options or scene 2; else 0 with the callbacks filled.
int Activate_q_DistanceTool(int version, GlobalFunc* global, void* local, void* serverData);
int Activate_q_AngleTool(int version, GlobalFunc* global, void* local, void* serverData);
int Activate_q_AreaTool(int version, GlobalFunc* global, void* local, void* serverData);
int Activate_q_VolumeTool(int version, GlobalFunc* global, void* local, void* serverData);

// Distance: the vector's two handles, written while "permanent dimension"
// is on and the vector has a length.
void DrawDistance(void* instance, st_LWWireDrawAccess* access);
const char* BuildDistance(void* instance, st_MeshEditOp* op);
void EndDistance(void* instance, int keep);
st_LWXPanel* PanelDistance(void* instance);
// Gets answer null for an unknown id, and for "Offset" without a vector of
// length. Sets answer 2 for a change, 0 for a null value, a distance or an
// offset that is not finite, a negative distance, "Offset" without a pivot,
// and an unknown id.
void* GetDistance(void* instance, unsigned long cid);
int SetDistance(void* instance, unsigned long cid, void* value);
// "flip side": pivot and direction handle swap places.
void BtnDistaceFlip(st_LWXPanel* panel, int cid);

// Angle: arm end, vertex and arm end written while "permanent dimension" is
// on, the input is placed and the angle is a number other than 0.
void DrawAngle(void* instance, st_LWWireDrawAccess* access);
const char* BuildAngle(void* instance, st_MeshEditOp* op);
void EndAngle(void* instance, int keep);
st_LWXPanel* PanelAngle(void* instance);
// "Angle" set: 0 for a value that is not finite.
void* GetAngle(void* instance, unsigned long cid);
int SetAngle(void* instance, unsigned long cid, void* value);

// Area and Volume: the triangles of the clicked polygon (or its connected
// group) as one dimension polygon, refused with a message when the
// polygons already carry one, when they have no area to measure, and, for
// a volume, when the triangles close no volume.
inline constexpr char kAreaAssignedMsg[] = "Area dimension is already assigned!";
inline constexpr char kVolumeAssignedMsg[] = "Volume dimension is already assigned!";
inline constexpr char kVolumeOpenMsg[] = "NOT valid volume object!";
inline constexpr char kDimNoAreaMsg[] = "The picked polygons have no area to measure!";
int DownArea(void* instance, st_LWToolEvent* event);
void DrawArea(void* instance, st_LWWireDrawAccess* access);
const char* BuildArea(void* instance, st_MeshEditOp* op);
const char* BuildVolume(void* instance, st_MeshEditOp* op);
void EndArea(void* instance, int keep);
st_LWXPanel* PanelArea(void* instance);
st_LWXPanel* PanelVolume(void* instance);
// "Sketch Color" gets no value in the random colour mode.
void* GetArea(void* instance, unsigned long cid);
int SetArea(void* instance, unsigned long cid, void* value);
void* GetVolume(void* instance, unsigned long cid);
int SetVolume(void* instance, unsigned long cid, void* value);

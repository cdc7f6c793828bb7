#pragma once
// "Mesh Info" (group "ZARVO2018_Analyze"): the user clicks surfaces of the
// primary layer into pick zones; every build counts, per zone and in all,
// the polygons, flat and NURBS surfaces and distinct points picked and
// collects their host surface names, into the statistics of the options'
// "Info" set. The draw labels each zone at the centre of its box (and, on
// request, every picked surface and point with its index); the panel shows
// the totals and the names. Nothing in the mesh changes.
//
// The record is the dimension tools' with the surface-pick tool as its
// input and the map of the polygons turned into flat surfaces.

#include "foundation/containers/DynamicArray.h"
#include "sdk/MeshEdit.h"
#include "sdk/Module.h"
#include "sdk/Tool.h"
#include "sdk/XPanel.h"
#include "tools/sketch/SketchServer.h"

class InfoOpt;

struct InfoData : SketchData {
  InfoData();
  ~InfoData() override;
  DynamicArray<int> surfMap;  // per polygon of the engine, its flat surface
};

enum : unsigned long {
  kInfoCtlPolygons = 0x8001,
  kInfoCtlFlatSurfs = 0x8002,
  kInfoCtlNurbsSurfs = 0x8003,
  kInfoCtlPoints = 0x8004,
  kInfoCtlMaterials = 0x8005,
  kInfoCtlShowGeom = 0x8007,
  kInfoCtlShowMat = 0x8008,
};

// A label is cut at this many characters (the terminator included).
constexpr int kInfoLabelSize = 128;

// The options' "Info" set; null without options.
InfoOpt* InfoOptions();
// The label of zone z of the statistics: "[pol] ", "[fsur] " or "[nsur] "
// for one element, else "%d[pol] " / "%d[fsur] " / "%d[nsur] " for each
// kind present, then "%d[pnt] " (with geometry on); then "<%s> " for every
// name of the zone (with names on). Cut at kInfoLabelSize - 1 characters.
void InfoZoneLabel(const InfoOpt& info, int z, bool geometry, bool names, char (&out)[kInfoLabelSize]);

// A version other than 4 answers 1; without options or scene 2; else 0.
int Activate_q_Info(int version, GlobalFunc* global, void* local, void* serverData);

void DrawInfo(void* instance, st_LWWireDrawAccess* access);
int DownInfo(void* instance, st_LWToolEvent* event);
int AdjustInfo(void* instance, st_LWToolEvent* event, int index);
void UpInfo(void* instance, st_LWToolEvent* event);
const char* BuildInfo(void* instance, st_MeshEditOp* op);
void EndInfo(void* instance, int keep);
st_LWXPanel* PanelInfo(void* instance);
// Gets: the totals, the last collected name's index (no value while there
// is none), the two switches; null for an unknown id. Sets: the switches
// store 0 or 1, the counts and "Materials" store nothing; both answer 2;
// a null value or an unknown id answers 0.
void* GetInfo(void* instance, unsigned long cid);
int SetInfo(void* instance, unsigned long cid, void* value);
// The "Materials" popup: the number of collected names, and a name (null
// for an index outside the list).
int get_info_surfcount(void* data);
const char* get_info_surfname(void* data, int index);

#pragma once
// The one-shot commands that rework the selection of the single foreground
// layer in one mesh edit: flipping, triangulating and splitting polygons.
// Each runs through the element-command frame (version check, options,
// one-layer check, mirror, edit closed).

#include "sdk/Module.h"

int Activate_q_Flip(int version, GlobalFunc* global, void* local, void* serverData);
int Activate_q_MakeTriple(int version, GlobalFunc* global, void* local, void* serverData);
int Activate_q_MakeQuad(int version, GlobalFunc* global, void* local, void* serverData);
int Activate_q_MakeConvex(int version, GlobalFunc* global, void* local, void* serverData);
int Activate_q_FixPolygons(int version, GlobalFunc* global, void* local, void* serverData);
int Activate_q_SurfaceToEdges(int version, GlobalFunc* global, void* local, void* serverData);
int Activate_q_ConectCurve(int version, GlobalFunc* global, void* local, void* serverData);

class GObj;
class LwElements;
struct ElemCmdReport;

// The bodies, for the tests: each rewrites what it collected from obj
// through elems and removes the sources.
void FlipLayer(LwElements& elems, GObj& obj, ElemCmdReport& report);
void MakeTripleLayer(LwElements& elems, GObj& obj, ElemCmdReport& report);
void MakeQuadLayer(LwElements& elems, GObj& obj, ElemCmdReport& report);
void MakeConvexLayer(LwElements& elems, GObj& obj, ElemCmdReport& report);
void FixPolygonsLayer(LwElements& elems, GObj& obj, ElemCmdReport& report);
void SurfaceToEdgesLayer(LwElements& elems, GObj& obj, ElemCmdReport& report);
void ConnectCurvesLayer(LwElements& elems, GObj& obj, ElemCmdReport& report);

struct st_FIXPOLYS;
// The repair report of Fix Polygons: the total, a rule, one line per count
// and a closing rule, cut to the room of out.
void FixPolygonsReport(const st_FIXPOLYS& counts, char (&out)[512]);

/*
 * Measures the user's selection once per command and shows the result in a host message of one or
 * two lines. Both commands run through RunReadOut, which opens the edit, mirrors the selection and
 * calls the body that belongs to the command. A body only measures and formats its lines; ending
 * the edit and showing the message stay with RunReadOut, so a body may throw without leaving the
 * edit open.
 */
#include "tools/measure/ReadOuts.h"

#include "bridge/LwElements.h"
#include "foundation/text/DynamicString.h"
#include "geometry/cuts/CVolumes.h"
#include "geometry/cuts/CutEdgLeg.h"
#include "geometry/mesh/Curs.h"
#include "geometry/mesh/Pol.h"
#include "host/LwSysIO.h"
#include "host/ModuleGlobals.h"
#include "options/Opt.h"
#include "options/OptLeg.h"
#include "options/OptionsFiles.h"
#include "options/Units.h"
#include "sdk/Command.h"
#include "tools/framework/GObj.h"
#include "tools/framework/LwWrap.h"

inline constexpr char kVolumeErrorMsg[] = "Volume Error!";

AreaVolumeSums CalcAreaVolume(CVolumes& volumes) {
  AreaVolumeSums s;
  for (int g = 0; g < volumes.objects.count; ++g) {
    CutEdgLeg* group = volumes.objects.items[g];
    if (!group) continue;
    if (!group->IsPolVolumeObj()) s.open = true;
    // Triangulation changes this same polygon list, so the number is taken beforehand and only the
    // original polygons are split. The loop below reads the count afresh to include the new
    // triangles.
    const int n = group->pols.count;
    for (int i = 0; i < n; ++i) group->TriplePolygonUV(i, 1e-10);
    const Points<double>& pts = group->pnts;
    for (int i = 0; i < group->pols.count; ++i) {
      const Pol* t = group->pols.items[i];
      if (!t || t->corners.count != 3) continue;
      const Vec3<double>& p0 = pts.pnt.items[t->corners.items[0]].pos;
      const Vec3<double>& p1 = pts.pnt.items[t->corners.items[1]].pos;
      const Vec3<double>& p2 = pts.pnt.items[t->corners.items[2]].pos;
      s.area += 0.5 * CrossRight(p0 - p1, p2 - p1).Len();
      // The triangle (0,0,1), (1,0,1), (0,1,1) gives 1 * 3 / 6 = 0.5, the prism between it and z =
      // 0; the reverse corner order gives -0.5. Over a closed group these signed prisms add up to
      // the enclosed volume.
      s.volume += ((p0.x * p1.y - p1.x * p0.y) + (p1.x * p2.y - p2.x * p1.y) + (p2.x * p0.y - p0.x * p2.y)) *
                  (p0.z + p1.z + p2.z) / 6;
    }
  }
  return s;
}

double CalcCurvesLength(Curs& c) {
  double sum = 0;
  for (int i = 0; i < c.curs.count; ++i) {
    Cur* cur = c.curs.items[i];
    if (!cur) continue;
    cur->ReAllocLength();
    for (int k = 0; k < cur->segs.count; ++k)
      if (const BaseSegment<double>* seg = cur->segs.items[k]) sum += seg->CalcLength();
  }
  return sum;
}

namespace {

// The lines a read-out shows, from the mirror of the selection.
using ReadOutBody = void (*)(LwElements& mirror, DynamicString<char>& line1, DynamicString<char>& line2);

void UnitsOfOptions(int& system, int& digits) {
  // Set first, so both have a value whatever GlobalUnits writes.
  system = 0;
  digits = 2;
  GlobalUnits(system, digits);
}

void AreaVolumeBody(LwElements& mirror, DynamicString<char>& line1, DynamicString<char>& line2) {
  GObj obj(mirror);
  obj.AllocVolumesUV(false, false);
  const AreaVolumeSums s = CalcAreaVolume(obj.volumes);
  int system, digits;
  UnitsOfOptions(system, digits);
  Units::PrintfArea(line1, s.area, system, digits);
  // One open group is enough to replace the volume of the whole selection by the message; the area
  // is still shown.
  if (s.open)
    line2.SetString(kVolumeErrorMsg);
  else
    Units::PrintfVolume(line2, s.volume, system, digits);
}

// Leaves the second line empty, which RunReadOut passes to the message as null.
void LengthBody(LwElements& mirror, DynamicString<char>& line1, DynamicString<char>&) {
  Curs curves;
  curves.AllocCurs(mirror);
  int system, digits;
  UnitsOfOptions(system, digits);
  Units::PrintfDist(line1, CalcCurvesLength(curves), system, digits);
}

// The edit of the user's selection, the mirror of the primary layer (faces
// only, or every type), the body, the edit ended with nothing written, the
// lines shown.
int RunReadOut(int version, GlobalFunc* global, void* local, unsigned int polygonType, ReadOutBody body) {
  if (version != COMMAND_INTERFACE_VERSION) return ACTIVATE_BAD_VERSION;
  try {
    globalm = global;
    localm = local;
    if (!options.Obj() || !g_opt.Obj() || !lw_wrap.Obj()) return ACTIVATE_OK;
    LoadOptions(options, g_opt);
    auto* command = static_cast<st_LWModCommand*>(local);
    st_MeshEditOp* op = command && command->editBegin ? command->editBegin(0, 0, OPSEL_USER) : nullptr;
    if (!op) return ACTIVATE_OK;
    DynamicString<char> line1, line2;
    bool measured = false;
    // The inner block keeps an exception from skipping op->done. The mirror also goes out of scope
    // here, before the edit ends.
    try {
      LwElements mirror;
      mirror.AddLwMesh(1, static_cast<int>(polygonType), OPLYR_PRIMARY, op);
      mirror.BuildBegin(*lw_wrap);
      body(mirror, line1, line2);
      measured = true;
    } catch (...) {
    }
    if (op->done) op->done(op->state, EDERR_NONE, 0);
    // Shown only after a completed measurement, and after the edit has been closed.
    if (measured) sys.ObjDefer()->MessageInfo(line1.Text(), line2.IsEmpty() ? nullptr : line2.Text());
  } catch (...) {
  }
  return ACTIVATE_OK;
}

}  // namespace

int Activate_q_AreaVolume(int version, GlobalFunc* global, void* local, void*) {
  return RunReadOut(version, global, local, POLY_FACE, &AreaVolumeBody);
}

int Activate_q_Length(int version, GlobalFunc* global, void* local, void*) {
  // Type 0 takes every polygon type, so that curves reach the mirror; with POLY_FACE only faces
  // would.
  return RunReadOut(version, global, local, 0, &LengthBody);
}

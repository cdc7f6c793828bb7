#include "tools/legacy/LegacyFrame.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "cells/Tag.h"
#include "options/Opt.h"
#include "options/OptionsFiles.h"
#include "sdk/Globals.h"
#include "tools/framework/BTool.h"
#include "host/SurfaceQueries.h"
#include "options/OptLeg.h"

const char* const kLegacyGeomTypeChoices[] = {"polygons", "nurbs", nullptr};
const char* const kLegacyPolBooleanChoices[] = {"off", "add", "sub", "int", nullptr};

namespace {

int IntField(Tag* t) { return t ? t->Int() : 0; }

const int* IntValue(const void* value) { return static_cast<const int*>(value); }

}  // namespace

int LegacyFold(int value, int n) {
  if (n <= 0) return 0;
  const int m = value % n;
  return m < 0 ? m + n : m;
}

int LegacyGeomType() { return IntField(SketchOptField("PolygonsNurbs")); }
int LegacyBoolMode() { return IntField(SketchSetField("BoolOpt", "BoolMode")); }
int LegacyReduce() { return IntField(SketchSetField("BoolOpt", "Reduce")); }

st_UV_OPTIONS* LegacyUv() { return options.Obj() ? &options->UvLeg : nullptr; }

// ---------------------------------------------------------------- Surface

void* LegacyGetSurface(SketchData& r) {
  const int* at = get_surfindex(get_active_surface_name());
  r.getInt = at ? *at : 0;
  return &r.getInt;
}

bool LegacySetSurface(const void* value) {
  const int* v = IntValue(value);
  if (!v || *v < 0 || *v >= get_surfcount(nullptr)) return false;
  const char* name = get_surfname(nullptr, *v);
  if (!name) return false;
  // The host keeps its current surface name in a buffer of fixed size: a
  // longer name is cut to what the buffer holds.
  const std::string bounded(name, std::min<std::size_t>(std::char_traits<char>::length(name), SURFACE_NAME_BUFFER - 1));
  return set_active_surface_name(bounded.c_str());
}

// ---------------------------------------------------------- Geometry Type

void* LegacyGetGeomType(SketchData& r) {
  r.getInt = LegacyGeomType();
  return &r.getInt;
}

bool LegacySetGeomType(const void* value) {
  const int* v = IntValue(value);
  return v && SketchStoreInt(SketchOptField("PolygonsNurbs"), LegacyFold(*v, 2));
}

// ---------------------------------------------------------- Sides per Seg

void* LegacyGetSides(SketchData& r, Tag* sides) {
  if (!sides || LegacyGeomType() != 0) return nullptr;
  r.getInt = sides->Int();
  return &r.getInt;
}

bool LegacySetSides(Tag* sides, void* value, int floor) {
  auto* v = static_cast<int*>(value);
  if (!v) return false;
  if (*v < floor) *v = floor;
  return SketchStoreInt(sides, *v);
}

// ------------------------------------------------ Polygon Boolean, Reduce

void* LegacyGetPolBoolean(SketchData& r) {
  if (LegacyGeomType() != 0) return nullptr;
  r.getInt = LegacyBoolMode();
  return &r.getInt;
}

bool LegacySetPolBoolean(const void* value) {
  const int* v = IntValue(value);
  if (!v || *v < 0 || *v > 3) return false;
  return SketchStoreInt(SketchSetField("BoolOpt", "BoolMode"), *v);
}

void* LegacyGetReduce(SketchData& r) {
  if (LegacyBoolMode() == 0) return nullptr;
  r.getInt = LegacyReduce();
  return &r.getInt;
}

bool LegacySetReduce(const void* value) {
  const int* v = IntValue(value);
  return v && SketchStoreInt(SketchSetField("BoolOpt", "Reduce"), *v);
}

// ------------------------------------------------------------ UV controls

void* LegacyGetUv(SketchData& r, unsigned long cid) {
  const st_UV_OPTIONS* uv = LegacyUv();
  if (!uv || LegacyGeomType() != 0) return nullptr;
  return LegacyGetUv(r, cid, *uv);
}

void* LegacyGetUv(SketchData& r, unsigned long cid, const st_UV_OPTIONS& uv) {
  switch (cid) {
    case kLegacyCtlUvActive:
      r.getInt = uv.Active;
      return &r.getInt;
    case kLegacyCtlUvRealWorld:
      if (!uv.Active) return nullptr;
      r.getInt = uv.RealWorld;
      return &r.getInt;
    case kLegacyCtlUvSizeU:
    case kLegacyCtlUvSizeV:
      if (!uv.Active || !uv.RealWorld) return nullptr;
      r.getDouble = cid == kLegacyCtlUvSizeU ? uv.SizeU : uv.SizeV;
      return &r.getDouble;
    default:
      return nullptr;
  }
}

bool LegacySetUv(unsigned long cid, void* value) {
  st_UV_OPTIONS* uv = LegacyUv();
  return uv && LegacySetUv(cid, value, *uv);
}

bool LegacySetUv(unsigned long cid, void* value, st_UV_OPTIONS& uv) {
  if (!value) return false;
  switch (cid) {
    case kLegacyCtlUvActive:
      uv.Active = *IntValue(value);
      return true;
    case kLegacyCtlUvRealWorld:
      if (uv.Active) uv.RealWorld = *IntValue(value);
      return true;
    case kLegacyCtlUvSizeU:
    case kLegacyCtlUvSizeV: {
      auto* v = static_cast<double*>(value);
      if (!std::isfinite(*v)) return false;
      if (*v < 0) *v = 0;
      if (uv.Active && uv.RealWorld) (cid == kLegacyCtlUvSizeU ? uv.SizeU : uv.SizeV) = *v;
      return true;
    }
    default:
      return false;
  }
}

int LegacySetDone(SketchData& r, const st_LWXPanelFuncs* xpanf, st_LWXPanel* panel) {
  if (r.tool) r.tool->Refresh();
  SaveOptions(options, g_opt);
  if (xpanf && xpanf->viewRefresh && panel) xpanf->viewRefresh(panel);
  r.testCode = TOOLTEST_UPDATE;
  r.dirtyFlag = 1;
  return XPSET_REDRAW;
}

/*
 * Answers questions about the host's surfaces, maps and layers and recolours the sketch surfaces,
 * fetching the host's function tables anew through globalm and keeping none. The functions built
 * on the table getters test the member they need and otherwise fall back to null, 1, "Default",
 * index 0 or true. Surfaces are walked as a list that a null entry ends, counted from 0.
 */
#include "host/SurfaceQueries.h"

#include <cstring>
#include <string>

#include "host/ModuleGlobals.h"
#include "host/SketchColors.h"
#include "sdk/Command.h"
#include "sdk/Globals.h"

namespace {

const st_LWStateQueryFuncs* StateQuery() {
  return globalm ? static_cast<const st_LWStateQueryFuncs*>(globalm(GLOBAL_STATE_QUERY, 0))
                 : nullptr;
}

const st_LWSurfaceFuncs* SurfaceFuncs() {
  return globalm ? static_cast<const st_LWSurfaceFuncs*>(globalm(GLOBAL_SURFACE_FUNCS, 0))
                 : nullptr;
}

const char* CurrentObject() {
  const st_LWStateQueryFuncs* q = StateQuery();
  return q && q->object ? q->object() : nullptr;
}

// The current object's surfaces, ended by null; null without the services.
st_LWSurface** ObjectSurfaces() {
  const st_LWSurfaceFuncs* s = SurfaceFuncs();
  return s && s->byObject ? s->byObject(CurrentObject()) : nullptr;
}

// The list "2" gives true and "1 3" gives false, because a space parts two layers; a missing list
// counts as one layer.
bool OneForegroundLayer() {
  const st_LWStateQueryFuncs* q = StateQuery();
  const char* list = q && q->layerList ? q->layerList(OPLYR_FG, nullptr) : nullptr;
  return !list || std::strchr(list, ' ') == nullptr;
}

}  // namespace

const char* get_active_surface_name() {
  const st_LWStateQueryFuncs* q = StateQuery();
  return q && q->surface ? q->surface() : nullptr;
}

// A double quote is refused because the name goes between quotes in the command, where it would
// end the argument early: Dark Blue is sent as SURFACE "Dark Blue".
bool set_active_surface_name(const char* name) {
  if (!name || !*name || std::strchr(name, '"') || !globalm) return false;
  // The host keeps its current surface name in a buffer of this size: a
  // longer name would not fit it.
  if (strnlen(name, SURFACE_NAME_BUFFER) > SURFACE_NAME_BUFFER - 1) return false;
  auto* evaluate = reinterpret_cast<st_LWCommandEvaluateFunc*>(globalm(GLOBAL_COMMAND_EVALUATE, 0));
  if (!evaluate) return false;
  const std::string command = std::string("SURFACE \"") + name + "\"";
  return evaluate(command.c_str()) == CMDERR_NONE;
}

const char* get_active_UVmap_name() {
  const st_LWStateQueryFuncs* q = StateQuery();
  return q && q->vmap ? q->vmap(1, nullptr) : nullptr;
}

int get_surfcount(void*) {
  int n = 0;
  if (st_LWSurface** list = ObjectSurfaces())
    while (list[n]) ++n;
  return n > 0 ? n : 1;
}

const char* get_surfname(void*, int i) {
  st_LWSurface** list = ObjectSurfaces();
  const st_LWSurfaceFuncs* s = SurfaceFuncs();
  if (list && s->name && i >= 0) {
    // Walks from the start instead of reading list[i], so an i past the end stops at the null
    // entry.
    for (int k = 0; list[k]; ++k)
      if (k == i) {
        const char* name = s->name(list[k]);
        return name ? name : "Default";
      }
  }
  return "Default";
}

int* get_surfindex(const char* name) {
  static int index = 0;
  // All calls share this one int, so a caller must copy the value before asking again. The reset
  // keeps an earlier match from being returned when nothing matches.
  index = 0;
  st_LWSurface** list = ObjectSurfaces();
  const st_LWSurfaceFuncs* s = SurfaceFuncs();
  if (list && name && s->name)
    for (int k = 0; list[k]; ++k) {
      const char* n = s->name(list[k]);
      if (n && std::strncmp(n, name, 1024) == 0) {
        index = k;
        break;
      }
    }
  return &index;
}

bool isPrimaryLyrOnlySelcted() { return OneForegroundLayer(); }

bool isPrimaryLyrOnlySelcted_LEGACY() { return OneForegroundLayer(); }

void setSketchSurfacesColor() {
  const st_LWSurfaceFuncs* s = SurfaceFuncs();
  if (!s || !s->byName || !s->getFlt) return;
  const char* object = CurrentObject();
  // The colour pointer given for no surface. A surface that answers with the same pointer is
  // passed over below, since writing there would change that common value.
  const double* shared = s->getFlt(nullptr, "BaseColor");
  for (int i = 0; i < kSketchColorCount; ++i) {
    st_LWSurface* surface = s->byName(sketchCOLORname[i], object);
    if (!surface) continue;
    double* colour = s->getFlt(surface, "BaseColor");
    if (!colour || colour == shared) continue;
    for (int k = 0; k < 3; ++k) colour[k] = sketchCOLORrgb[i][k];
  }
}

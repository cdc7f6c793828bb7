/*
 * Serves two library browsers from one set of helpers. The host's callbacks carry no library, so
 * each public function picks lib or lib2 from glv, and the F and F2 families differ only in that
 * choice. The pointers are read afresh on each call, so a library must outlive its time in glv.
 */
#include "tools/sketch/LibPanelFuncs.h"

#include "tools/framework/BShapeLibrary.h"

st_LibPanelGlobals glv;

namespace {

// Without the host's draw table nothing is drawn, even with a library present.
void DrawThumbs(BShapeLibrary* lib, void* region, int width, int height) {
  const st_LWXPDrawFuncs* draw = glv.xpanf ? glv.xpanf->drawf : nullptr;
  if (!draw) return;
  if (lib) {
    lib->DrawThumbs(*draw, region, width, height);
  } else if (draw->drawRGBBox) {
    draw->drawRGBBox(region, 130, 130, 130, 0, 0, width, height);
  }
}

int ThumbMouse(BShapeLibrary* lib, st_LWXPanel* panel, int x, int y, int clicks) {
  // A missing library and an event that changed nothing both answer 0 and skip the refresh.
  if (!lib || !lib->ThumbMouse(x, y, clicks)) return 0;
  if (glv.xpanf && glv.xpanf->viewRefresh && panel) glv.xpanf->viewRefresh(panel);
  return 1;
}

const char* DirName(BShapeLibrary* lib, int index) {
  // Indices run from 0 to DirCount() - 1: with 2 folders, 2 and -1 give null. The library is never
  // asked for a name out of range.
  if (!lib || index < 0 || index >= lib->DirCount()) return nullptr;
  return lib->DirName(index);
}

const char* FileName(BShapeLibrary* lib, int index) {
  if (!lib || index < 0 || index >= lib->FileCount()) return nullptr;
  return lib->FileName(index);
}

}  // namespace

void DrawFunc_libthumb_F(st_LWXPanel*, unsigned long, void* region, int width, int height) {
  DrawThumbs(glv.lib, region, width, height);
}

int ZoomFunc_libthumb_F(st_LWXPanel* panel, unsigned long, int x, int y, void*, int clicks) {
  return ThumbMouse(glv.lib, panel, x, y, clicks);
}

// A count of 0 gives the popup no entries.
int PopCnt_dir_F(void*) { return glv.lib ? glv.lib->DirCount() : 0; }
const char* PopFnc_dir_F(void*, int index) { return DirName(glv.lib, index); }
int PopCnt_preset_F(void*) { return glv.lib ? glv.lib->FileCount() : 0; }
const char* PopFnc_preset_F(void*, int index) { return FileName(glv.lib, index); }

void DrawFunc_libthumb_F2(st_LWXPanel*, unsigned long, void* region, int width, int height) {
  DrawThumbs(glv.lib2, region, width, height);
}

int ZoomFunc_libthumb_F2(st_LWXPanel* panel, unsigned long, int x, int y, void*, int clicks) {
  return ThumbMouse(glv.lib2, panel, x, y, clicks);
}

int PopCnt_dir_F2(void*) { return glv.lib2 ? glv.lib2->DirCount() : 0; }
const char* PopFnc_dir_F2(void*, int index) { return DirName(glv.lib2, index); }
int PopCnt_preset_F2(void*) { return glv.lib2 ? glv.lib2->FileCount() : 0; }
const char* PopFnc_preset_F2(void*, int index) { return FileName(glv.lib2, index); }

#include "tools/sketch/LibPanelFuncs.h"

#include "tools/framework/BShapeLibrary.h"

st_LibPanelGlobals glv;

void DrawFunc_libthumb_F(st_LWXPanel*, unsigned long, void* region, int width, int height) {
  const st_LWXPDrawFuncs* draw = glv.xpanf ? glv.xpanf->drawf : nullptr;
  if (!draw) return;
  if (glv.lib) {
    glv.lib->DrawThumbs(*draw, region, width, height);
  } else if (draw->drawRGBBox) {
    draw->drawRGBBox(region, 130, 130, 130, 0, 0, width, height);
  }
}

int ZoomFunc_libthumb_F(st_LWXPanel* panel, unsigned long, int x, int y, void*, int clicks) {
  if (!glv.lib || !glv.lib->ThumbMouse(x, y, clicks)) return 0;
  if (glv.xpanf && glv.xpanf->viewRefresh && panel) glv.xpanf->viewRefresh(panel);
  return 1;
}

int PopCnt_dir_F(void*) { return glv.lib ? glv.lib->DirCount() : 0; }

const char* PopFnc_dir_F(void*, int index) {
  if (!glv.lib || index < 0 || index >= glv.lib->DirCount()) return nullptr;
  return glv.lib->DirName(index);
}

int PopCnt_preset_F(void*) { return glv.lib ? glv.lib->FileCount() : 0; }

const char* PopFnc_preset_F(void*, int index) {
  if (!glv.lib || index < 0 || index >= glv.lib->FileCount()) return nullptr;
  return glv.lib->FileName(index);
}

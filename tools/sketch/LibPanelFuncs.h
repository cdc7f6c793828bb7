#pragma once
// The shape-library browser of the legacy panels (the rectangle server's
// and the railings'): the thumbnail control's draw and mouse functions and
// the folder and shape popups. They act on the library in glv, which the
// panel builder sets before it creates its panel.

#include "sdk/XPanel.h"

class BShapeLibrary;

// The panel globals: the host's XPanel function table, the library the
// browser shows (not owned; null for none) and two entries the builders
// clear with it.
struct st_LibPanelGlobals {
  const st_LWXPanelFuncs* xpanf = nullptr;
  BShapeLibrary* lib = nullptr;
  // The second library of a panel with two browsers (the fence tool's
  // columns); not owned, null for none.
  BShapeLibrary* lib2 = nullptr;
  void* aux[2] = {nullptr, nullptr};
};

extern st_LibPanelGlobals glv;

// The thumbnails of the current folder; a grey (130, 130, 130) field
// without a library.
void DrawFunc_libthumb_F(st_LWXPanel* panel, unsigned long cid, void* region, int width, int height);
// A mouse event on the thumbnails, passed to the library; the panel view is
// refreshed when the library reports a change (answered 1, else 0).
int ZoomFunc_libthumb_F(st_LWXPanel* panel, unsigned long cid, int x, int y, void* region, int clicks);
// Folder count and names; shape count and names of the current folder.
// 0 and null without a library, null for an index out of range.
int PopCnt_dir_F(void* data);
const char* PopFnc_dir_F(void* data, int index);
int PopCnt_preset_F(void* data);
const char* PopFnc_preset_F(void* data, int index);
// The same five for the second library (lib2).
void DrawFunc_libthumb_F2(st_LWXPanel* panel, unsigned long cid, void* region, int width, int height);
int ZoomFunc_libthumb_F2(st_LWXPanel* panel, unsigned long cid, int x, int y, void* region, int clicks);
int PopCnt_dir_F2(void* data);
const char* PopFnc_dir_F2(void* data, int index);
int PopCnt_preset_F2(void* data);
const char* PopFnc_preset_F2(void* data, int index);

#pragma once
// LwPlugin<T>: the host adapter of the newer NURBS tools. Each such tool is
// one adapter object with static storage, T being the pick tool it runs
// (EditTool, EdgeTool, OffsetTool, QuadSurfTool, ...). The adapter owns the
// three objects of the current edit: the NURBS read from the layer at the
// first build, the pick tool over it and the operation of the last build,
// which is also what the draw shows as the preview. It answers the host's
// MeshEditTool callbacks and keeps the two codes that drive the host's
// cycle: `dirty` (what the dirty callback answers) and `test_code` (what
// the test callback answers while it is not 0).
//
// A tool derives <Tool>LwPlugin and writes the two steps of its own:
// Panel (its XPanel) and UpdateMesh (read, operate, write; the helpers
// below do the common steps). The host reaches the adapter through free
// functions that take the host's instance and ignore it; LwPluginEntries
// generates them for one static adapter, so a tool's unit has only to
// name its activation and its two button functions:
//
//   ExplodeLwPlugin explode_lw_plugin;   // file scope of the tool's unit
//   using ExplodeEntries = LwPluginEntries<ExplodeLwPlugin, explode_lw_plugin>;
//   int ExplodeActivate(int v, GlobalFunc* g, void* l, void* d) {
//     return ExplodeEntries::Activate(v, g, l, d);
//   }
//   void ExplodeSelectAllEditToolFnc(st_LWXPanel* p, int c) { ExplodeEntries::SelectAllFnc(p, c); }
//   void ExplodeSaveToValutFnc(st_LWXPanel* p, int c) { ExplodeEntries::SaveToValutFnc(p, c); }
//
// The template is compiled once in LwPlugin.cpp for the pick tools listed
// at the end of this file; a new pick tool adds its line there and here.
//
// All callbacks come on the host's thread, one at a time; nothing here is
// guarded. The entries catch whatever escapes, so nothing reaches the host.
// A null event, draw access or operation changes nothing, and the entry
// answers what it answers otherwise (down 1, adjust the handle index given,
// build no error text).

#include "bridge/LwNurbs.h"
#include "foundation/ownership/SObject.h"
#include "geometry/nurbs/Nurbs.h"
#include "sdk/MeshEdit.h"
#include "sdk/Module.h"
#include "sdk/Tool.h"
#include "sdk/XPanel.h"

class CornTool;
class EditTool;
class EdgeTool;
class OffsetTool;
class QuadSurfTool;
class RefineTool;

class HCell;
class Tag;

// The tool tolerance of the operations the adapter tools run: 1e-5 in
// single precision, widened.
inline constexpr double kLwPluginTol = static_cast<double>(1e-5f);

// The control id the adapter panels bind the save-to-vault button to; no
// panel declares a control with it, so the host shows no such button.
inline constexpr unsigned long kLwPluginSaveToValutCid = 0x840e;

// The option set of the options root named name ("Explode", "Join", ...),
// as class O; null without a root, such a member, or for another class.
HCell* LwPluginOptSet(const char* name);
template <class O>
O* LwPluginOpt(const char* name) {
  return dynamic_cast<O*>(LwPluginOptSet(name));
}

// Field index of option set o as a value tag (what a tool's switch links
// to); null without a set or for a field that holds no value.
Tag* LwPluginOptTag(HCell* o, int index);

// The value callbacks of the adapter panels over field index of option set
// o. The gets answer the field's own storage (an int for switches and
// choices), null for a field of another kind or no set. The sets mark the
// field changed, which marks the options root dirty (so the next test
// answers 1), and answer XPSET_REDRAW; a null value, no set, a field of
// another kind or a distance that is not finite answer XPSET_NOTHING and
// change nothing. A choice of n values stores v as ((v mod n) + n) mod n.
int* LwPanelInt(HCell* o, int index);
int LwPanelSetInt(HCell* o, int index, const void* value);
int LwPanelSetChoice(HCell* o, int index, const void* value);
int LwPanelSetDist(HCell* o, int index, const void* value);

template <class T>
class LwPlugin {
 public:
  LwPlugin();
  // Deletes whatever the three holders still own; never the host's panel.
  virtual ~LwPlugin();
  LwPlugin(const LwPlugin&) = delete;
  LwPlugin& operator=(const LwPlugin&) = delete;

  // ----------------------------------------------- the tool's own steps
  // The tool's XPanel, a new one at every call (the host owns it); null
  // when the host cannot make one.
  virtual st_LWXPanel* Panel() = 0;
  // The tool draws (handles and values), then the last operation draws its
  // preview; dirty becomes 0. A null access draws nothing and keeps dirty.
  virtual void Draw(st_LWWireDrawAccess* access);
  // Read the layer when needed, run the operation and write it through op.
  virtual void UpdateMesh(st_MeshEditOp* op) = 0;

  // --------------------------------------------------- host callbacks
  // Keeps global (also as the plug-in's globalm) and loads the options;
  // version 4 sets dirty 0 and test_code 1 and answers 0, any other answers
  // 1 and changes nothing else. The objects of an earlier edit stay.
  int Activate(int version, GlobalFunc* global);
  // Without an edit state in op: nothing. Otherwise the options root and
  // the tool are refreshed when dirty, UpdateMesh runs and test_code
  // becomes 0. Always null (no error text).
  const char* Build(st_MeshEditOp* op);
  // Reset, then the options refreshed and saved; keep is not consulted:
  // what the last build wrote stays or goes by the host's choice alone.
  void End(int keep);
  // test_code when not 0; else 1 (dirty and test_code set to 1 too) when
  // the options root is dirty, no NURBS was read, there is no tool or the
  // tool is dirty; else 0.
  int Test();
  // 0, 1: Reset. 2: started, test_code 1. 3: Reset, test_code 4 (clone).
  // Every code, those above 3 too: dirty 1.
  void Event(int code);
  // The scene's event takes the down in the down viewport; with the
  // alternate-button flag (8) test_code becomes 4 and the tool is not told,
  // otherwise the tool gets its mouse-down. started and dirty 1; answers 1.
  int Down(st_LWToolEvent* ev);
  // With the alternate-button flag nothing happens; otherwise the scene's
  // event takes the drag, the tool its move, dirty 1. Answers index.
  int Adjust(st_LWToolEvent* ev, int index);
  // The tool's mouse-up on the scene's event as the last down or drag left
  // it (the up event is not read); dirty 1.
  void Up(st_LWToolEvent* ev);
  // The tool's handle count; 0 without a tool.
  int Count();
  // The tool's active handle: its position into pos and its id + 1; 0
  // without a tool (or without pos).
  int Handle(int index, double pos[3]);
  // started false; the NURBS, the tool and the result deleted.
  void Reset();

  // --------------------------------------------- steps of UpdateMesh
  // Reads the NURBS of layer (the host's selector) from op, the selected
  // polygons only with `selected` when fewer are selected than exist, its
  // point topology and, with uv, its UV maps. Does nothing when a NURBS is
  // already held.
  void ReadNurbs(st_MeshEditOp* op, int layer, bool selected, bool uv);
  // Takes t (made with new) as the tool, after it has taken its fields
  // from the options. Nothing for null.
  void AdoptTool(T* t);
  // Takes op (made with new, or null) as the result in place of the last.
  void AdoptResult(BaseNurbsObject<double>* op);
  // Whether the held NURBS has an element.
  bool HasElements() const;
  // After a panel entry was taken: the tool refreshed (when there is one),
  // the host's panel view refreshed, dirty and test_code 1.
  void PanelChanged();

  // -------------------------------------------------- panel buttons
  // "Select All": every pick the tool's mask allows into its zones;
  // nothing before the first build.
  void SelectAll();
  // Save to vault: the case of the last operation saved under the name the
  // user gives (SaveToValutCase); nothing before the first build.
  void SaveToValut();

  GlobalFunc* global = nullptr;
  const st_LWXPanelFuncs* xpanel_funcs = nullptr;
  st_LWXPanel* panel = nullptr;
  SObject<LwNurbs> nurbs;
  SObject<T> tool;
  SObject<BaseNurbsObject<double>> result;
  bool started = false;
  int dirty = 0;
  int test_code = 0;
};

// The host's entries of the static adapter Plugin (of class P, derived from
// some LwPlugin<T>). Every entry but Activate takes the host's instance and
// ignores it.
template <class P, P& Plugin>
struct LwPluginEntries {
  // Plugin's Activate; then, whatever it answered, the host's tool record
  // local (an LWMeshEditTool) is filled: its instance is the adapter, its
  // test, build and end the entries below, and in its callback table every
  // entry but start and move, which stay as the host gave them.
  static int Activate(int version, GlobalFunc* global, void* local, void*) {
    int r = ACTIVATE_BAD_VERSION;
    try {
      r = Plugin.Activate(version, global);
    } catch (...) {
    }
    Fill(static_cast<LWMeshEditTool*>(local));
    return r;
  }
  static void Fill(LWMeshEditTool* rec) {
    if (!rec) return;
    rec->instance = &Plugin;
    rec->test = &Test;
    rec->build = &Build;
    rec->end = &End;
    if (st_LWToolFuncs* f = rec->tool) {
      f->done = &Done;
      f->draw = &Draw;
      f->help = &Help;
      f->dirty = &Dirty;
      f->count = &Count;
      f->handle = &Handle;
      f->adjust = &Adjust;
      f->down = &Down;
      f->up = &Up;
      f->event = &Event;
      f->panel = &Panel;
    }
  }

  static st_LWXPanel* Panel(void*) {
    try {
      return Plugin.Panel();
    } catch (...) {
      return nullptr;
    }
  }
  static void Draw(void*, st_LWWireDrawAccess* access) {
    try {
      Plugin.Draw(access);
    } catch (...) {
    }
  }
  static const char* Help(void*, st_LWToolEvent*) { return nullptr; }
  static int Dirty(void*) { return Plugin.dirty; }
  static const char* Build(void*, st_MeshEditOp* op) {
    try {
      return Plugin.Build(op);
    } catch (...) {
      return nullptr;
    }
  }
  static void End(void*, int keep) {
    try {
      Plugin.End(keep);
    } catch (...) {
    }
  }
  static int Test(void*) {
    try {
      return Plugin.Test();
    } catch (...) {
      return TOOLTEST_NOTHING;
    }
  }
  static void Event(void*, int code) {
    try {
      Plugin.Event(code);
    } catch (...) {
    }
  }
  static int Count(void*, st_LWToolEvent*) {
    try {
      return Plugin.Count();
    } catch (...) {
      return 0;
    }
  }
  static int Handle(void*, st_LWToolEvent*, int index, double pos[3]) {
    try {
      return Plugin.Handle(index, pos);
    } catch (...) {
      return 0;
    }
  }
  static int Down(void*, st_LWToolEvent* ev) {
    try {
      return Plugin.Down(ev);
    } catch (...) {
      return 1;
    }
  }
  static void Up(void*, st_LWToolEvent* ev) {
    try {
      Plugin.Up(ev);
    } catch (...) {
    }
  }
  static int Adjust(void*, st_LWToolEvent* ev, int index) {
    try {
      return Plugin.Adjust(ev, index);
    } catch (...) {
      return index;
    }
  }
  static void Done(void*) {}

  // The bodies of the panel buttons <Tool>SelectAllEditToolFnc and
  // <Tool>SaveToValutFnc.
  static void SelectAllFnc(st_LWXPanel*, int) {
    try {
      Plugin.SelectAll();
    } catch (...) {
    }
  }
  static void SaveToValutFnc(st_LWXPanel*, int) {
    try {
      Plugin.SaveToValut();
    } catch (...) {
    }
  }
};

extern template class LwPlugin<CornTool>;
extern template class LwPlugin<EditTool>;
extern template class LwPlugin<EdgeTool>;
extern template class LwPlugin<OffsetTool>;
extern template class LwPlugin<QuadSurfTool>;
extern template class LwPlugin<RefineTool>;

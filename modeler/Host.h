#pragma once
// The headless host: it stands in for the host modeller so that the plug-in
// can be loaded, its servers activated and everything it does observed. It
// keeps the scene, serves the mesh-edit operation and every global service
// the plug-in fetches by name, answers dialogs from a script, records
// messages and drawing, and drives tools with synthetic events.
//
// The global-lookup function handed to the plug-in has no context argument,
// so one host is current at a time: the one made last that still lives.

#include <array>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "modeler/ClassicPanels.h"
#include "modeler/DialogScript.h"
#include "modeler/Journal.h"
#include "modeler/MeshEdit.h"
#include "modeler/PluginModule.h"
#include "modeler/PolygonShape.h"
#include "modeler/PolygonTypes.h"
#include "modeler/Scene.h"
#include "modeler/ToolSession.h"
#include "modeler/XPanels.h"
#include "sdk/Globals.h"

namespace modeler {

// The viewport synthetic events come from and tools draw into. Axis views
// 0, 1, 2 look along +X, +Y, +Z; their screen right and up are (0,0,1) and
// (0,1,0), (1,0,0) and (0,0,1), (-1,0,0) and (0,1,0). Perspective (-1) looks
// from `eye` at `target` with world up +Y, screen right being the view
// direction x up (so the default eye, too, shows -X to the right).
struct View {
  int axis = 2;
  double pixel = 0.01;  // world size of one pixel
  double eye[3] = {0, 0, -10};
  double target[3] = {0, 0, 0};
};

// The view's screen right and up and its view direction, unit vectors.
void ViewAxes(const View& view, double right[3], double up[3], double dir[3]);

// Values the host reports. The defaults give the build number 3000 (Product
// Info 3000 << 4) and the system number 1234 (System ID 0x100004D2).
struct Settings {
  std::uint64_t systemId = 0x100004D2u;
  std::uint64_t productInfo = 3000u << 4;
  std::uint64_t localeInfo = 0;
  std::map<std::string, std::string> directories;  // "Directory Info" by kind
  double grid = 0;  // grid of the snapped event position; 0 none
  int keys = 0;     // modifier keys held: kKey* bits
  View view;
};

// Bits of Settings::keys, answered by the "Key State" service: bit k is key
// k of that service (0 Shift, 1 Control, 2 Alt/Option).
constexpr int kKeyShift = 1, kKeyControl = 2, kKeyAlt = 4;

class Host {
 public:
  Host();
  ~Host();
  Host(const Host&) = delete;
  Host& operator=(const Host&) = delete;

  static Host* Current();
  // The global-lookup function handed to every activation.
  static void* Global(const char* name, int use);

  Scene scene;
  Settings settings;
  DialogScript script;
  Journal journal;

  // ---- the plug-in ----
  bool LoadPlugin(const std::string& path, std::string& error);
  // Ends a running tool, releases the polygon types, shuts the plug-in down.
  void UnloadPlugin();
  PluginModule& Plugin() { return plugin; }

  // The server of class `className` that a person names: by its name, or
  // else by its user or button name as the server table lists them. Null,
  // with a message in `error`, when a server of that name is of another
  // class, or when none (or several) match: the message lists the servers
  // of the class.
  const ServerInfo* FindServer(const std::string& name, const std::string& className, std::string& error) const;
  // Activates a CommandSequence server (named as FindServer takes it) with
  // version 3 and the argument; answers its activation result, or -1 with
  // `error` when the server is missing or of another class. An edit it
  // leaves open is dropped.
  int RunCommand(const std::string& server, const std::string& argument, std::string& error);
  // Activates a MeshEditTool server (named as FindServer takes it); the
  // tool stays active until EndTool or another StartTool.
  bool StartTool(const std::string& server, std::string& error);
  ToolSession* Tool() { return tool.get(); }
  void EndTool(bool keep);
  // Activates a server of any class with a version of the caller's choice
  // and no local record of the class; for testing refusals.
  int ActivateRaw(const std::string& server, int version, void* local, std::string& error);

  XPanels& XPanelService() { return xpanels; }
  ClassicPanels& ClassicPanelService() { return classic; }
  PolygonTypes& PolygonTypeService() { return polygonTypes; }

  // ---- scene and state ----
  // The current surface lives in a buffer the plug-in may write into.
  std::string CurrentSurface() const;
  char* SurfaceBuffer() { return surfaceBuffer.data(); }
  void SetCurrentSurface(const std::string& name);
  // A scene file, or a Wavefront OBJ file when the path ends in ".obj" (its
  // warnings go to the journal). The current scene stays on failure.
  bool LoadScene(const std::string& path, std::string& error);
  bool SaveScene(const std::string& path, std::string& error);
  // Exports the scene as Wavefront OBJ with its material file beside it and
  // says in the journal what it wrote.
  bool ExportObj(const std::string& path, std::string& error);
  // What the host draws of a polygon in place of its vertex list: true with
  // `out` filled for a curve it draws evaluated (a custom type's display,
  // the host's own spline curves) or a surface type's render mesh (with
  // UVs of the current texture map where every vertex the mesh follows has
  // one). False, `out` empty, for a polygon whose vertex list is its shape
  // and for one whose handler draws nothing (or nothing finite).
  bool DrawnShape(const Polygon& polygon, PolygonShape& out);
  // Copies the state buffers into the scene (before saving or snapshots).
  void SyncToScene();
  // Replaces the scene's content, keeping handles unique. The current surface
  // and texture map are the user's choice, not content: they stay.
  void ReplaceScene(const Scene& next);

  // ---- selection, as a person's clicks set it ----
  // Selects (or deselects) points or polygons of the primary layer by their
  // numbers there (as `scene print` numbers them). False, with nothing
  // changed, naming the first number the layer lacks.
  bool SelectNumbers(bool polygons, const std::vector<long long>& numbers, bool select, std::string& error);
  // Every point or polygon of the foreground layers.
  void SelectAll(bool polygons, bool select);
  // The point or polygon of the foreground layers under a click at a view
  // position, in pixels right of and above the view's centre (the world
  // origin in the axis views, the target in perspective), as the host's
  // click select finds it: a point within kPickPixels, the nearest; a
  // face (or a surface's render-mesh face) holding the click, or a line
  // drawn within kPickPixels, the nearest, then the one nearer the eye.
  // False, with nothing changed, when nothing is there.
  bool SelectAt(bool polygons, double px, double py, bool select, std::string& error);
  // Where a world position shows in the view, in those pixels, and its
  // depth along the view direction; false behind the eye.
  bool ViewPosition(const double pos[3], double& px, double& py, double& depth) const;
  // "selected N points, M polygons", counted over the foreground layers.
  std::string SelectionText() const;

  // ---- mesh edits ----
  // Null while another edit is open.
  st_MeshEditOp* BeginEdit(int selectionMode, EditKind kind);
  MeshEdit* OpenEdit() { return openEdit; }
  // Whether `edit` is an edit of this host (open or ended).
  bool KnowsEdit(const MeshEdit* edit) const { return editSet.count(edit) != 0; }
  // Called by MeshEdit::Done.
  void EditEnded(MeshEdit& edit, int error, int selm);
  // A write through an edit that has ended (refused by the edit): a
  // warning naming the call goes to the journal, and the count grows.
  void StaleWrite(const char* call);
  int StaleWrites() const { return staleWrites; }
  // Reverts the last edit that changed the scene; false when there is none.
  bool Undo();
  std::size_t UndoDepth() const { return undo.size(); }
  void PushUndo(const Scene& before);

  // Runs a host command as a command's evaluate does; CMDERR_*.
  int Evaluate(const std::string& command);

  // ---- shared by the services ----
  // The stable text of a surface name; equal names give the same pointer.
  const char* Intern(const std::string& text);
  // The handle of a vertex map key, stable for the session.
  const void* VMapHandle(std::uint32_t type, const std::string& name);
  // The key of a handle this host gave; false for anything else.
  bool VMapKey(const void* handle, std::uint32_t& type, std::string& name) const;
  // The numbers of the layers a selector (EltOpLayer) covers, in order.
  std::vector<int> LayersOf(int selector) const;
  // Whether the scripted selection may change now (no tool, no open edit).
  bool SelectionFree(std::string& error) const;
  // A line for the journal naming the tool or command running now.
  std::string Who() const { return running.empty() ? std::string("host") : running; }

 private:
  friend class ToolSession;

  PluginModule plugin;
  XPanels xpanels{*this};
  ClassicPanels classic{*this};
  PolygonTypes polygonTypes{*this};
  std::unique_ptr<ToolSession> tool;
  std::deque<std::unique_ptr<MeshEdit>> edits;  // every edit of the session
  std::set<const MeshEdit*> editSet;
  MeshEdit* openEdit = nullptr;
  int staleWrites = 0;
  std::vector<Scene> undo;
  std::array<char, SURFACE_NAME_BUFFER> surfaceBuffer{};
  std::set<std::string> interned;
  std::set<std::pair<std::uint32_t, std::string>> vmapKeys;
  std::string running;
  Host* previous = nullptr;
};

// Edits the undo stack keeps.
constexpr std::size_t kUndoDepth = 64;
// How near, in pixels, a click must be to a point or a drawn line to pick it.
constexpr double kPickPixels = 6;

}  // namespace modeler

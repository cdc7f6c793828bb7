#pragma once
// One activated MeshEditTool driven by synthetic events, the way the host
// drives a tool: after every event, panel change or activation it asks the
// tool's test; "update" rebuilds (the last build is dropped and build runs
// in a fresh mesh edit over the scene as it was when the tool started or
// last cloned), "clone" keeps the current result and builds a new one,
// "accept" keeps the current result and begins a new edit without building
// (also right after a build that answers it); then,
// when the tool reports itself dirty, it draws the tool once in the host's
// view.
//
// Events: `Down` sends a mouse-down and fixes the handle being dragged (from
// the tool's start callback, else the nearest of its handles, else -1; the
// count and every handle answer are noted in the journal); `Drag` sends move
// and adjust with that handle; `Up` ends the drag.

#include <string>

#include "modeler/Scene.h"
#include "sdk/Module.h"
#include "sdk/Tool.h"

namespace modeler {

class Host;
struct XControl;
struct XPanelRecord;

class ToolSession {
 public:
  ToolSession(Host& host, std::string server);
  // A server of this process rather than of the loaded plug-in: Activate
  // calls `activate` itself (a layer's tests drive its tools in-process).
  ToolSession(Host& host, std::string server, ActivateFunc* activate);
  ~ToolSession();
  ToolSession(const ToolSession&) = delete;
  ToolSession& operator=(const ToolSession&) = delete;

  // Activates the server with version 4 and builds its panel; answers false
  // with a message when the server refuses.
  bool Activate(std::string& error);

  void Down(const double pos[3], int flags);
  void Drag(const double pos[3], int flags);
  void Up(int flags);
  void Event(int code);
  // A value typed into, or a button pressed on, the tool's panel; false,
  // with the reason in `why` when given, for a control the panel lacks or a
  // value the control does not take (XPanels::SetValue).
  bool PanelSet(const std::string& control, const std::string& value, std::string* why = nullptr);
  bool PanelPress(const std::string& control, std::string* why = nullptr);
  // A click at the pixel (x, y) of a drawing control (a thumbnail grid);
  // false, with the reason, for a control the panel lacks or one that takes
  // no clicks.
  bool PanelClick(const std::string& control, int x, int y, std::string* why = nullptr);
  // The panel's value of a control as the panel shows it; false, with the
  // reason in `why`, when the panel has no such control. `value` is empty
  // when the control holds none now.
  bool PanelGet(const std::string& control, std::string& value, std::string* why = nullptr);
  // The listing of the panel's controls (XPanels::Listing); empty without
  // a panel.
  std::string PanelList();
  XPanelRecord* Panel();
  // Draws the tool whether or not it is dirty.
  void Draw();
  // Drops the tool: end (keep or not), then done.
  void End(bool keep);

  // The tool event the host sends for a cursor at `pos` in its view; dx and
  // dy measure from the last mouse-down while a drag is on.
  st_LWToolEvent MakeEvent(const double pos[3], int flags) const;

  const std::string& Server() const { return server; }
  int Builds() const { return builds; }
  int HandleIndex() const { return handle; }
  // The instance the tool's activation put in its record; null before.
  void* Instance() const { return record.instance; }

 private:
  // The control of the open panel of an active tool, p its panel; null
  // (why told) without one.
  XControl* ActiveControl(const std::string& control, XPanelRecord*& p, std::string* why);
  void Cycle();
  void Rebuild();
  void Commit();

  Host& host;
  std::string server;
  ActivateFunc* direct = nullptr;
  LWMeshEditTool record{};
  st_LWToolFuncs funcs{};
  unsigned long panelId = 0;
  Scene baseline;
  bool active = false;
  bool dragging = false;
  double downPos[3] = {0, 0, 0};
  double lastPos[3] = {0, 0, 0};
  int handle = -1;
  int builds = 0;
  bool built = false;  // the scene holds the last build's result
};

}  // namespace modeler

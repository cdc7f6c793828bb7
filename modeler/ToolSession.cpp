/*
 * Runs one interactive plug-in tool from activation to its end, turning mouse, panel and key
 * events into calls of the tool's functions. After an event the tool is asked what it wants, and
 * it is rebuilt, committed or redrawn accordingly. A rebuild starts from a saved baseline scene,
 * so the tool's result replaces its previous one; a commit makes the result the new baseline and
 * offers the old one to undo. Activation must succeed before events have an effect, and ending the
 * session either keeps the result or restores the baseline.
 */
#include "modeler/ToolSession.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <utility>

#include "modeler/Host.h"
#include "modeler/WireRecord.h"

namespace modeler {

// Gives three unit vectors at right angles: screen right, screen up and the direction of sight.
// Axes 0 to 2 are fixed views along X, Y and Z; any other value is a perspective view worked out
// from eye and target.
void ViewAxes(const View& v, double right[3], double up[3], double dir[3]) {
  for (int k = 0; k < 3; ++k) right[k] = up[k] = dir[k] = 0;
  switch (v.axis) {
    case 0:
      right[2] = 1, up[1] = 1, dir[0] = 1;
      return;
    case 1:
      right[0] = 1, up[2] = 1, dir[1] = 1;
      return;
    case 2:
      // Looking along +Z with +Y up puts -X at screen right.
      right[0] = -1, up[1] = 1, dir[2] = 1;
      return;
    default:
      break;
  }
  double w[3] = {v.target[0] - v.eye[0], v.target[1] - v.eye[1], v.target[2] - v.eye[2]};
  double len = std::sqrt(w[0] * w[0] + w[1] * w[1] + w[2] * w[2]);
  // Eye and target in the same place give no direction, so +Z is used. Written as a negation, the
  // test also catches a length that is not a number.
  if (!(len > 0)) w[0] = 0, w[1] = 0, w[2] = 1, len = 1;
  for (int k = 0; k < 3; ++k) dir[k] = w[k] / len;
  // right = dir x worldUp, up = right x dir: the same handedness as the axis
  // views, so looking along +Z from the default eye shows -X at screen right.
  double r[3] = {-dir[2], 0, dir[0]};
  len = std::sqrt(r[0] * r[0] + r[2] * r[2]);
  // Looking straight up or down leaves no horizontal part to derive right from, and dividing by
  // its length would blow up; right then falls back to -X.
  if (!(len > 1e-12)) r[0] = -1, r[2] = 0, len = 1;
  for (int k = 0; k < 3; ++k) right[k] = r[k] / len;
  // Already of unit length, as right and dir are unit vectors at right angles. For dir 0 0 1 and
  // right -1 0 0 it gives 0 1 0.
  up[0] = right[1] * dir[2] - right[2] * dir[1];
  up[1] = right[2] * dir[0] - right[0] * dir[2];
  up[2] = right[0] * dir[1] - right[1] * dir[0];
}

namespace {

double Dot(const double a[3], const double b[3]) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// Handles beyond this count are not looked at, and beyond this one not
// journalled one by one.
constexpr int kMaxHandles = 100000;
constexpr int kListedHandles = 16;

}  // namespace

ToolSession::ToolSession(Host& host, std::string server)
    : host(host), server(std::move(server)), baseline(host.scene) {}

ToolSession::ToolSession(Host& host, std::string server, ActivateFunc* activate)
    : ToolSession(host, std::move(server)) {
  // A session made this way calls the given function on activation and skips the lookup in the
  // plug-in; the server name then serves for messages only.
  direct = activate;
}

// A session destroyed while its tool is active keeps the result. This calls into the tool and the
// host, so both must still be there.
ToolSession::~ToolSession() {
  if (active) End(true);
}

// Only the id is kept and looked up each time, so a panel that has been destroyed in the meantime
// shows up as null and not as a stale pointer.
XPanelRecord* ToolSession::Panel() { return panelId ? host.xpanels.FindId(panelId) : nullptr; }

bool ToolSession::Activate(std::string& error) {
  const ServerInfo* s = direct ? nullptr : host.plugin.Find(server);
  ActivateFunc* activate = direct ? direct : s ? s->activate : nullptr;
  if (!activate) {
    error = "the plug-in has no server " + server;
    return false;
  }
  record = LWMeshEditTool{};
  funcs = st_LWToolFuncs{};
  // The tool can fill in this table in place or put its own pointer here; the copy made after
  // activation covers the second case.
  record.tool = &funcs;
  // Pending edits must reach the scene before the snapshot, or dropping the tool's result would
  // lose them too.
  host.SyncToScene();
  baseline = host.scene;
  const std::string outer = host.running;
  host.running = server;
  host.journal.Note("tool " + server);
  const int r = activate(TOOL_INTERFACE_VERSION, &Host::Global, &record, nullptr);
  if (r != ACTIVATE_OK) {
    // On refusal the previous name is put back. On success the tool's name stays until End clears
    // it.
    host.running = outer;
    error = server + " refused activation (answered " + std::to_string(r) + ")";
    host.journal.Note(error);
    return false;
  }
  if (record.tool && record.tool != &funcs) funcs = *record.tool;
  // Must be set before Cycle below, which does nothing for an inactive session.
  active = true;
  if (funcs.panel) {
    st_LWXPanel* p = funcs.panel(record.instance);
    if (XPanelRecord* rec = host.xpanels.Find(p)) {
      rec->instance = record.instance;
      rec->shown = true;
      panelId = rec->id;
      host.journal.Note("tool " + server + " shows panel " + std::to_string(panelId));
      host.xpanels.DrawControls(*rec);
    }
  }
  // The tool may want a first build right away, before any mouse event.
  Cycle();
  return true;
}

st_LWToolEvent ToolSession::MakeEvent(const double pos[3], int flags) const {
  const View& v = host.settings.view;
  st_LWToolEvent ev{};
  double right[3], up[3], dir[3];
  ViewAxes(v, right, up, dir);
  for (int k = 0; k < 3; ++k) {
    ev.cursor[k] = pos[k];
    const double g = host.settings.grid;
    // Rounds to the nearest grid step: with a grid of 0.5, 1.3 becomes 1.5. A grid of 0 turns
    // snapping off.
    ev.snapped[k] = g > 0 ? std::round(pos[k] / g) * g : pos[k];
    ev.viewDir[k] = dir[k];
    ev.pickDir[k] = dir[k];
    ev.pixelRight[k] = right[k] * v.pixel;
    // Screen down is the opposite of up. Both pixel vectors are the world distance covered by one
    // pixel.
    ev.pixelDown[k] = -up[k] * v.pixel;
  }
  if (v.axis < 0 || v.axis > 2) {
    double d[3] = {pos[0] - v.eye[0], pos[1] - v.eye[1], pos[2] - v.eye[2]};
    const double len = std::sqrt(Dot(d, d));
    // In perspective the pick ray runs from the eye through the cursor. A cursor exactly at the
    // eye keeps the view direction set above.
    if (len > 0)
      for (int k = 0; k < 3; ++k) ev.pickDir[k] = d[k] / len;
    ev.portAxis = -1;
  } else {
    ev.portAxis = v.axis;
  }
  if (dragging) {
    const double d[3] = {pos[0] - downPos[0], pos[1] - downPos[1], pos[2] - downPos[2]};
    // Movement since the button went down, in world units along the screen axes. In view 2, going
    // from 0 0 0 to 1 2 0 gives dx -1 and dy 2, as right is -X there. Without a button down both
    // stay 0.
    ev.dx = Dot(d, right);
    ev.dy = Dot(d, up);
  }
  ev.flags = flags;
  return ev;
}

void ToolSession::Down(const double pos[3], int flags) {
  if (!active) return;
  // Must come before MakeEvent, which measures the drag from downPos; the press itself thus has no
  // movement.
  for (int k = 0; k < 3; ++k) downPos[k] = lastPos[k] = pos[k];
  dragging = true;
  st_LWToolEvent ev = MakeEvent(pos, flags);
  if (funcs.help)
    if (const char* text = funcs.help(record.instance, &ev)) host.journal.Note("help: " + std::string(text));
  if (funcs.down) funcs.down(record.instance, &ev);
  handle = -1;
  if (funcs.start) {
    // A tool with a start function picks the handle itself; the search below is only for tools
    // that list their handles.
    handle = funcs.start(record.instance, &ev);
  } else if (funcs.count && funcs.handle) {
    const int n = funcs.count(record.instance, &ev);
    host.journal.Note("tool count " + std::to_string(n));
    double right[3], up[3], dir[3];
    ViewAxes(host.settings.view, right, up, dir);
    // Any finite distance beats infinity, so the first usable handle is taken. With no handles,
    // handle stays -1.
    double best = std::numeric_limits<double>::infinity();
    char line[160];
    double chosen[3] = {0, 0, 0};
    for (int i = 0; i < n && i < kMaxHandles; ++i) {
      double at[3] = {0, 0, 0};
      const int answer = funcs.handle(record.instance, &ev, i, at);
      // A tool of many handles would journal them all at every click: the
      // first few are listed, the one taken is named.
      if (i < kListedHandles) {
        std::snprintf(line, sizeof line, "tool handle %d -> %d at %g %g %g", i, answer, at[0], at[1], at[2]);
        host.journal.Note(line);
      }
      const double d[3] = {at[0] - pos[0], at[1] - pos[1], at[2] - pos[2]};
      const double x = Dot(d, right), y = Dot(d, up);
      // Distance is measured on the screen and depth is ignored: a handle far behind the cursor
      // but in line with it counts as a direct hit. On a tie the lower index wins, because the
      // test is strict.
      const double dist = x * x + y * y;
      if (dist < best) {
        best = dist, handle = i;
        for (int k = 0; k < 3; ++k) chosen[k] = at[k];
      }
    }
    // With 20 handles, 0 to 15 are listed and this line speaks of 16 to 19.
    if (n > kListedHandles) {
      std::snprintf(line, sizeof line, "tool handles %d to %d not listed; handle %d taken at %g %g %g", kListedHandles,
                    std::min(n, kMaxHandles) - 1, handle, chosen[0], chosen[1], chosen[2]);
      host.journal.Note(line);
    }
  }
  Cycle();
}

void ToolSession::Drag(const double pos[3], int flags) {
  if (!active) return;
  for (int k = 0; k < 3; ++k) lastPos[k] = pos[k];
  st_LWToolEvent ev = MakeEvent(pos, flags);
  if (funcs.move) funcs.move(record.instance, &ev);
  // The tool returns the handle to go on with, which may differ from the one passed in, so it must
  // be stored for the next drag.
  if (funcs.adjust) handle = funcs.adjust(record.instance, &ev, handle);
  Cycle();
}

void ToolSession::Up(int flags) {
  if (!active) return;
  // The release carries no position of its own and uses the last one seen. The event is made while
  // dragging is still set, so it reports the full movement.
  st_LWToolEvent ev = MakeEvent(lastPos, flags);
  if (funcs.up) funcs.up(record.instance, &ev);
  dragging = false;
  Cycle();
}

void ToolSession::Event(int code) {
  if (!active) return;
  host.journal.Note("tool event " + std::to_string(code));
  if (funcs.event) funcs.event(record.instance, code);
  Cycle();
}

XControl* ToolSession::ActiveControl(const std::string& control, XPanelRecord*& p, std::string* why) {
  p = Panel();
  if (!active || !p) {
    if (why) *why = "the tool shows no panel";
    return nullptr;
  }
  return p->Control(control, why);
}

bool ToolSession::PanelSet(const std::string& control, const std::string& value, std::string* why) {
  XPanelRecord* p = nullptr;
  XControl* c = ActiveControl(control, p, why);
  if (!c) return false;
  const bool ok = host.xpanels.SetValue(*p, *c, value, why);
  // Runs even when the value was refused, so the tool gets its say after every attempt on an
  // existing control.
  Cycle();
  return ok;
}

bool ToolSession::PanelPress(const std::string& control, std::string* why) {
  XPanelRecord* p = nullptr;
  XControl* c = ActiveControl(control, p, why);
  if (!c) return false;
  const bool ok = host.xpanels.Press(*p, *c);
  if (!ok && why) *why = "\"" + control + "\" is no button";
  Cycle();
  return ok;
}

bool ToolSession::PanelClick(const std::string& control, int x, int y, std::string* why) {
  XPanelRecord* p = nullptr;
  XControl* c = ActiveControl(control, p, why);
  if (!c) return false;
  const bool ok = host.xpanels.Click(*p, *c, x, y);
  if (!ok && why) *why = "\"" + control + "\" takes no clicks";
  Cycle();
  return ok;
}

bool ToolSession::PanelGet(const std::string& control, std::string& value, std::string* why) {
  value.clear();
  // Reading changes nothing, so there is no Cycle here, unlike in the functions that set, press or
  // click.
  XPanelRecord* p = Panel();
  if (!p) {
    if (why) *why = "the tool shows no panel";
    return false;
  }
  XControl* c = p->Control(control, why);
  if (!c) return false;
  value = host.xpanels.ValueText(*p, *c);
  return true;
}

std::string ToolSession::PanelList() {
  XPanelRecord* p = Panel();
  return p ? host.xpanels.Listing(*p) : std::string();
}

void ToolSession::Draw() {
  if (!active || !funcs.draw) return;
  const View& v = host.settings.view;
  // Lives on the stack for this one draw call, so the tool must not keep the pointer.
  st_LWWireDrawAccess access{};
  access.moveTo = &WireMove;
  access.lineTo = &WireLine;
  access.circle = &WireCircle;
  access.text = &WireText;
  access.axis = v.axis >= 0 && v.axis <= 2 ? v.axis : -1;
  access.pxScale = v.pixel;
  host.journal.BeginDraw("tool " + server, access.axis, access.pxScale);
  funcs.draw(record.instance, &access);
  host.journal.EndDraw();
}

void ToolSession::Cycle() {
  if (!active) return;
  const int test = record.test ? record.test(record.instance) : TOOLTEST_NOTHING;
  if (test == TOOLTEST_UPDATE) {
    Rebuild();
  } else if (test == TOOLTEST_CLONE) {
    // Clone keeps what is there now as the new baseline, then builds the next result on top of it.
    Commit();
    Rebuild();
  } else if (test == TOOLTEST_ACCEPT) {
    Commit();
  }
  // A build that accepts its own result: kept before the next event could
  // drop it.
  if ((test == TOOLTEST_UPDATE || test == TOOLTEST_CLONE) && record.test(record.instance) == TOOLTEST_ACCEPT) {
    // The tool is asked a second time only after a build, which is why record.test can be called
    // there without a null check.
    host.journal.Note("tool " + server + " accepts its result");
    Commit();
  }
  if (funcs.dirty && funcs.dirty(record.instance)) Draw();
}

void ToolSession::Rebuild() {
  // Dropping the last result first keeps builds from piling up: a box dragged through ten
  // positions leaves one box, not ten.
  host.ReplaceScene(baseline);
  st_MeshEditOp* op = host.BeginEdit(OPSEL_USER, EditKind::kTool);
  if (!op) return;
  const char* error = record.build ? record.build(record.instance, op) : nullptr;
  ++builds;
  built = true;
  if (error) host.journal.Note("tool " + server + " build error: " + error);
  // Closes the edit if the build left it open. Comparing the operation makes sure that only the
  // edit begun here is closed.
  if (MeshEdit* e = host.OpenEdit(); e && e->Op() == op) e->Done(EDERR_NONE, 0);
}

void ToolSession::Commit() {
  host.SyncToScene();
  // An undo step needs both a build and a real difference, so a tool that was only clicked leaves
  // none. The step holds the scene from before the result.
  if (built && !SameScene(baseline, host.scene)) host.PushUndo(baseline);
  baseline = host.scene;
  built = false;
}

void ToolSession::End(bool keep) {
  if (!active) return;
  // Cleared first, so a second End, such as the one from the destructor, does nothing.
  active = false;
  host.journal.Note("tool " + server + (keep ? " ends, result kept" : " ends, result dropped"));
  if (record.end) record.end(record.instance, keep ? 1 : 0);
  if (keep)
    Commit();
  else
    host.ReplaceScene(baseline);
  if (funcs.done) funcs.done(record.instance);
  // The panel goes after the tool's last callback, so it still exists while done runs.
  if (panelId) host.xpanels.Destroy(XPanels::Handle(panelId));
  panelId = 0;
  host.running.clear();
}

}  // namespace modeler

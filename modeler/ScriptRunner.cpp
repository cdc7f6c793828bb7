#include "modeler/ScriptRunner.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <sstream>
#include <vector>

#include "modeler/Host.h"
#include "modeler/SceneFile.h"
#include "modeler/XPanels.h"

namespace modeler {

namespace {

constexpr const char* kClassicUsage =
    "classic set TITLE CONTROL VALUE | classic press TITLE CONTROL | classic get TITLE CONTROL | "
    "classic list TITLE | classic close TITLE";
constexpr const char* kSelectUsage =
    "select|deselect point|polygon N... | select|deselect point|polygon all | "
    "select point|polygon none | select|deselect point|polygon at X Y Z | "
    "select|deselect point|polygon at-view PX PY";

// A number as a person types it: decimal, finite and in the double range
// (strtod would take hex, "nan", "inf" and 1e400 as infinity).
bool ToDouble(const std::string& s, double& out) { return ParseDecimal(s, out) && std::isfinite(out); }

// A whole decimal number within [lo, hi].
bool ToInt(const std::string& s, long long lo, long long hi, long long& out) {
  if (!IsDecimalInteger(s)) return false;
  errno = 0;
  out = std::strtoll(s.c_str(), nullptr, 10);
  return errno != ERANGE && out >= lo && out <= hi;
}

// A value of the host, in decimal or as 0x and hex digits.
bool ToU64(const std::string& s, std::uint64_t& out) {
  const bool hex = s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X');
  const std::string digits = hex ? s.substr(2) : s;
  if (digits.empty() ||
      digits.find_first_not_of(hex ? "0123456789abcdefABCDEF" : "0123456789") != std::string::npos)
    return false;
  errno = 0;
  out = std::strtoull(digits.c_str(), nullptr, hex ? 16 : 10);
  return errno != ERANGE;
}

bool Fail(std::string& error, const std::string& what) {
  error = what;
  return false;
}

// A four-character code as the scene file writes it: four characters, or 0x
// and eight hex digits; never 0.
bool ToCode(const std::string& s, std::uint32_t& out) {
  std::uint32_t v = 0;
  if (s.size() == 4) {
    for (unsigned char c : s) v = (v << 8) | c;
  } else if (s.size() == 10 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
    for (std::size_t k = 2; k < 10; ++k) {
      const char c = s[k];
      const int d = c >= '0' && c <= '9'   ? c - '0'
                    : c >= 'a' && c <= 'f' ? c - 'a' + 10
                    : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                           : -1;
      if (d < 0) return false;
      v = (v << 4) | static_cast<std::uint32_t>(d);
    }
  } else {
    return false;
  }
  out = v;
  return v != 0;
}

bool Point3(const std::vector<std::string>& t, std::size_t at, double pos[3]) {
  return t.size() >= at + 3 && ToDouble(t[at], pos[0]) && ToDouble(t[at + 1], pos[1]) &&
         ToDouble(t[at + 2], pos[2]);
}

// The usage of a command, led by the first of its tokens from `from` on that
// should be a number and is not one (NaN, infinite, past the double range,
// hex), when there is one.
std::string NumberUsage(const std::vector<std::string>& t, std::size_t from, const std::string& form) {
  for (std::size_t i = from; i < t.size(); ++i) {
    double v;
    const std::string& w = t[i];
    const bool numeric = !w.empty() && (std::isdigit(static_cast<unsigned char>(w[0])) || w[0] == '-' ||
                                        w[0] == '+' || w[0] == '.' || w == "nan" || w == "inf");
    if (numeric && !ToDouble(w, v))
      return "\"" + w + "\" is not a finite decimal number; usage: " + form;
  }
  return "usage: " + form;
}

// Parses "set CONTROL VALUE", "press CONTROL" and "get CONTROL" actions
// followed by "ok" or "cancel" from position `at`.
bool PanelActions(const std::vector<std::string>& t, std::size_t at, PanelAnswer& answer,
                  std::string& error) {
  std::size_t i = at;
  while (i < t.size()) {
    if (t[i] == "set" && i + 2 < t.size()) {
      answer.actions.push_back(PanelAction{PanelAction::kSet, t[i + 1], t[i + 2]});
      i += 3;
    } else if (t[i] == "press" && i + 1 < t.size()) {
      answer.actions.push_back(PanelAction{PanelAction::kPress, t[i + 1], ""});
      i += 2;
    } else if (t[i] == "get" && i + 1 < t.size()) {
      answer.actions.push_back(PanelAction{PanelAction::kGet, t[i + 1], ""});
      i += 2;
    } else if (t[i] == "list") {
      answer.actions.push_back(PanelAction{PanelAction::kList, "", ""});
      ++i;
    } else if ((t[i] == "ok" || t[i] == "cancel") && i + 1 == t.size()) {
      answer.ok = t[i] == "ok";
      return true;
    } else {
      return Fail(error, "a panel answer is \"set CONTROL VALUE\", \"press CONTROL\", "
                         "\"get CONTROL\" and \"list\" actions ending with ok or cancel");
    }
  }
  return Fail(error, "a panel answer ends with ok or cancel");
}

}  // namespace

const char* ScriptRunner::Usage() {
  return R"(Script commands, one per line. A '#' where a word starts (outside a quoted
text) starts a comment to the end of the line; quote texts with ". Numbers
are decimal and finite (hex, nan, inf and 1e400 are refused):
  scene load FILE | scene save FILE | scene new | scene print
                                    (a FILE ending in .obj loads Wavefront OBJ)
  obj FILE                          export the scene as Wavefront OBJ (+ .mtl)
  layers PRIMARY [fg N...] [bg N...] set the active layers of the current object
  surface NAME                      the current surface
  texture NAME | texture none       the current texture (UV) map
  set system-id|product-info|locale-info VALUE   (decimal, or 0x and hex digits)
  set grid SIZE | set dir KIND PATH
  keys none | keys [shift] [ctrl] [alt]   modifier keys held
  view AXIS [PIXEL]                 axis view 0, 1 or 2
  view perspective EX EY EZ TX TY TZ [PIXEL]
  select point|polygon N...         select points or polygons of the primary
  deselect point|polygon N...       layer by their numbers (as scene print
                                    numbers them from 0)
  select point|polygon all|none     select all or none of the foreground layers'
  deselect point|polygon all
  select point|polygon at X Y Z     click select: the point or polygon under a
  deselect point|polygon at X Y Z   click at a world position, or at a view
  select point|polygon at-view PX PY  position in pixels right of and above the
  deselect point|polygon at-view PX PY  view's centre; each prints the counts
  answer file PATH | answer file cancel
  answer color R G B | answer color cancel
  answer ok | answer cancel         the next OK/cancel question
  answer panel [set CONTROL VALUE | press CONTROL | get CONTROL | list]... ok|cancel
                                    the next modal panel; get and list journal
                                    a value and the controls
  command SERVER [ARGUMENT]         run a CommandSequence server
  tool SERVER                       activate a MeshEditTool server
  down X Y Z [FLAGS] | drag X Y Z [FLAGS] | up [FLAGS]
  event CODE                        a tool event (0 drop, 1 reset, 2 activate)
  panel set CONTROL VALUE | panel press CONTROL | panel get CONTROL
  panel click CONTROL X Y           click a drawing control (a thumbnail grid) at a
                                    pixel of its 256 x 256 area, from its top left
  panel list                        the tool panel's controls, values and units
  draw                              draw the tool now
  end [keep|drop]                   drop the tool, keeping its result or not
  classic set TITLE CONTROL VALUE | classic press TITLE CONTROL | classic close TITLE
  classic get TITLE CONTROL         journal a control's value and whether it is ghosted
  classic list TITLE                the classic panel's controls, values and units
  point move LAYER POINT X Y Z      move a point of the current object in place
  tag set LAYER POLYGON CODE TEXT | tag remove LAYER POLYGON CODE
                                    change a polygon's tag in place (CODE: four
                                    characters or 0x and eight hex digits)
  display                           display the custom polygon types
  render                            ask their render meshes
  undo | eval "HOST COMMAND" | servers
  stale                             how many writes went through ended mesh edits
  restart                           shut the plug-in down and start it again
SERVER is a server's name, user name or button name as servers lists them.
CONTROL is a control id (0x8001; a classic panel's controls are numbered from
0), a label, or LABEL#K for the K-th of several controls with that label.
Values are typed as a person types them into the panel: angles in degrees,
percentages in per cent, distances in metres, switches 0 or 1, choices as an
item's name or number; panel get and the listings show them so.)";
}

bool ScriptRunner::RunFile(const std::string& path, std::string& error) {
  if (path.empty()) return Fail(error, "cannot run a script: the file name is empty");
  std::string text;
  if (!ReadFileText(path, text, error)) return false;
  std::istringstream in(text);
  std::string line;
  long n = 0;
  while (std::getline(in, line)) {
    ++n;
    std::string why;
    if (!RunLine(line, why, "line " + std::to_string(n)))
      return Fail(error, path + ":" + std::to_string(n) + ": " + why);
  }
  return true;
}

bool ScriptRunner::RunLine(const std::string& line, std::string& error, const std::string& origin) {
  host.script.TakeMistake();
  const bool ok = Run(line, error, origin);
  // A panel answer that did not fit fails the line whose command posted the
  // panel, even when the command itself went on.
  if (auto mistake = host.script.TakeMistake()) return Fail(error, *mistake);
  return ok;
}

bool ScriptRunner::Run(const std::string& line, std::string& error, const std::string& origin) {
  std::vector<std::string> t;
  if (!SplitScriptLine(line, t, error)) return false;
  if (t.empty()) return true;
  const std::string& c = t[0];
  const std::size_t n = t.size();
  auto usage = [&](const char* form) { return Fail(error, std::string("usage: ") + form); };
  // The usage of a command of numbers, naming a token that is no number.
  auto numbers = [&](const char* form) { return Fail(error, NumberUsage(t, 1, form)); };
  long long iv;
  double pos[3];

  if (c == "scene") {
    if (n == 3 && t[1] == "load") return host.LoadScene(t[2], error);
    if (n == 3 && t[1] == "save") return host.SaveScene(t[2], error);
    if (n == 2 && t[1] == "new") {
      if (host.OpenEdit() || host.Tool()) return Fail(error, "end the tool first");
      host.ReplaceScene(Scene());
      return true;
    }
    if (n == 2 && t[1] == "print") {
      host.SyncToScene();
      std::ostringstream out;
      SaveScene(host.scene, out);
      Print(out.str());
      return true;
    }
    return usage("scene load FILE | scene save FILE | scene new | scene print");
  }
  if (c == "obj") {
    if (n != 2) return usage("obj FILE");
    return host.ExportObj(t[1], error);
  }
  if (c == "layers") {
    if (n < 2 || !ToInt(t[1], 1, kMaxLayerNumber, iv)) return numbers("layers PRIMARY [fg N...] [bg N...]");
    if (host.OpenEdit()) return Fail(error, "a mesh edit is open");
    Object& o = host.scene.CurrentObject();
    std::vector<int> fg{static_cast<int>(iv)}, bg;
    std::vector<int>* into = nullptr;
    for (std::size_t i = 2; i < n; ++i) {
      long long v;
      if (t[i] == "fg") {
        into = &fg;
      } else if (t[i] == "bg") {
        into = &bg;
      } else if (into && ToInt(t[i], 1, kMaxLayerNumber, v)) {
        into->push_back(static_cast<int>(v));
      } else {
        return numbers("layers PRIMARY [fg N...] [bg N...]");
      }
    }
    std::sort(fg.begin(), fg.end());
    fg.erase(std::unique(fg.begin(), fg.end()), fg.end());
    std::sort(bg.begin(), bg.end());
    bg.erase(std::unique(bg.begin(), bg.end()), bg.end());
    o.primary = static_cast<int>(iv);
    o.foreground = fg;
    o.background = bg;
    return true;
  }
  if (c == "surface") {
    if (n != 2) return usage("surface NAME");
    host.SetCurrentSurface(t[1]);
    return true;
  }
  if (c == "texture") {
    if (n != 2) return usage("texture NAME | texture none");
    host.scene.currentTexture = t[1] == "none" ? "" : t[1];
    return true;
  }
  if (c == "set") {
    Settings& s = host.settings;
    std::uint64_t u;
    if (n == 3 && t[1] == "system-id" && ToU64(t[2], u)) return s.systemId = u, true;
    if (n == 3 && t[1] == "product-info" && ToU64(t[2], u)) return s.productInfo = u, true;
    if (n == 3 && t[1] == "locale-info" && ToU64(t[2], u)) return s.localeInfo = u, true;
    if (n == 3 && t[1] == "grid" && ToDouble(t[2], s.grid) && s.grid >= 0) return true;
    if (n == 4 && t[1] == "dir") return s.directories[t[2]] = t[3], true;
    if (n == 3 && t[1] == "grid") return numbers("set grid SIZE (0 or more)");
    return usage("set system-id|product-info|locale-info VALUE | set grid SIZE | set dir KIND PATH");
  }
  if (c == "keys") {
    int keys = 0;
    for (std::size_t i = 1; i < n; ++i) {
      if (t[i] == "shift") keys |= kKeyShift;
      else if (t[i] == "ctrl") keys |= kKeyControl;
      else if (t[i] == "alt") keys |= kKeyAlt;
      else if (t[i] != "none") return usage("keys none | keys [shift] [ctrl] [alt]");
    }
    host.settings.keys = keys;
    return true;
  }
  if (c == "view") {
    View& v = host.settings.view;
    if (n >= 2 && t[1] == "perspective") {
      if ((n != 8 && n != 9) || !Point3(t, 2, v.eye) || !Point3(t, 5, v.target) ||
          (n == 9 && (!ToDouble(t[8], v.pixel) || !(v.pixel > 0))))
        return numbers("view perspective EX EY EZ TX TY TZ [PIXEL]");
      v.axis = -1;
      return true;
    }
    if ((n != 2 && n != 3) || !ToInt(t[1], 0, 2, iv) ||
        (n == 3 && (!ToDouble(t[2], v.pixel) || !(v.pixel > 0))))
      return numbers("view AXIS [PIXEL]");
    v.axis = static_cast<int>(iv);
    return true;
  }
  if (c == "answer") {
    DialogScript& d = host.script;
    if (n == 2 && (t[1] == "ok" || t[1] == "cancel")) return d.AnswerOkCancel(t[1] == "ok"), true;
    if (n == 3 && t[1] == "file") {
      if (t[2] == "cancel")
        d.CancelFile();
      else
        d.AnswerFile(t[2]);
      return true;
    }
    if (n == 3 && t[1] == "color" && t[2] == "cancel") return d.CancelColor(), true;
    if (n == 5 && t[1] == "color" && Point3(t, 2, pos))
      return d.AnswerColor(static_cast<float>(pos[0]), static_cast<float>(pos[1]),
                           static_cast<float>(pos[2])),
             true;
    if (n >= 3 && t[1] == "panel") {
      PanelAnswer a;
      a.origin = origin;
      if (!PanelActions(t, 2, a, error)) return false;
      d.AnswerPanel(a);
      return true;
    }
    return usage("answer ok|cancel | answer file PATH|cancel | answer color R G B|cancel | "
                 "answer panel ... ok|cancel");
  }
  if (c == "command") {
    if (n != 2 && n != 3) return usage("command SERVER [ARGUMENT]");
    const int r = host.RunCommand(t[1], n == 3 ? t[2] : "", error);
    return r >= 0 || Fail(error, error);
  }
  if (c == "tool") {
    if (n != 2) return usage("tool SERVER");
    return host.StartTool(t[1], error);
  }
  if (c == "select" || c == "deselect") {
    const bool select = c == "select";
    if (n < 3 || (t[1] != "point" && t[1] != "polygon")) return usage(kSelectUsage);
    const bool polygons = t[1] == "polygon";
    bool done = false;
    if (n == 3 && (t[2] == "all" || (select && t[2] == "none"))) {
      if (!host.SelectionFree(error)) return false;
      host.SelectAll(polygons, select && t[2] == "all");
      done = true;
    } else if (t[2] == "at" || t[2] == "at-view") {
      double px = 0, py = 0, depth = 0;
      if (t[2] == "at" && n == 6 && Point3(t, 3, pos)) {
        if (!host.ViewPosition(pos, px, py, depth))
          return Fail(error, "the click at " + t[3] + " " + t[4] + " " + t[5] + " lies behind the eye");
      } else if (!(t[2] == "at-view" && n == 5 && ToDouble(t[3], px) && ToDouble(t[4], py))) {
        return Fail(error, NumberUsage(t, 3, kSelectUsage));
      }
      if (!host.SelectAt(polygons, px, py, select, error)) return false;
      done = true;
    } else {
      std::vector<long long> numbers;
      for (std::size_t i = 2; i < n; ++i) {
        if (!ToInt(t[i], 0, 0x7FFFFFFF, iv)) return Fail(error, NumberUsage(t, 2, kSelectUsage));
        numbers.push_back(iv);
      }
      if (!host.SelectNumbers(polygons, numbers, select, error)) return false;
      done = true;
    }
    if (done) host.journal.Note(host.SelectionText());
    return done;
  }
  ToolSession* tool = host.Tool();
  auto needTool = [&]() { return Fail(error, "no tool is active"); };
  if (c == "down" || c == "drag") {
    long long flags = 0;
    if ((n != 4 && n != 5) || !Point3(t, 1, pos) || (n == 5 && !ToInt(t[4], 0, 0xFFFF, flags)))
      return numbers("down|drag X Y Z [FLAGS]");
    if (!tool) return needTool();
    if (c == "down")
      tool->Down(pos, static_cast<int>(flags));
    else
      tool->Drag(pos, static_cast<int>(flags));
    return true;
  }
  if (c == "up") {
    long long flags = 0;
    if (n > 2 || (n == 2 && !ToInt(t[1], 0, 0xFFFF, flags))) return numbers("up [FLAGS]");
    if (!tool) return needTool();
    tool->Up(static_cast<int>(flags));
    return true;
  }
  if (c == "event") {
    if (n != 2 || !ToInt(t[1], -1000000, 1000000, iv)) return numbers("event CODE");
    if (!tool) return needTool();
    tool->Event(static_cast<int>(iv));
    return true;
  }
  if (c == "panel") {
    if (!tool) return needTool();
    std::string why;
    if (n == 4 && t[1] == "set")
      return tool->PanelSet(t[2], t[3], &why) ||
             Fail(error, "the tool's panel does not take \"" + t[3] + "\" for " + t[2] + ": " + why);
    if (n == 3 && t[1] == "press")
      return tool->PanelPress(t[2], &why) || Fail(error, "the tool's panel cannot press " + t[2] + ": " + why);
    if (n == 5 && t[1] == "click") {
      long long px, py;
      if (!ToInt(t[3], 0, kPanelAreaSize - 1, px) || !ToInt(t[4], 0, kPanelAreaSize - 1, py))
        return numbers("panel click CONTROL X Y (pixels 0 to 255)");
      return tool->PanelClick(t[2], static_cast<int>(px), static_cast<int>(py), &why) ||
             Fail(error, "the tool's panel cannot click " + t[2] + ": " + why);
    }
    if (n == 3 && t[1] == "get") {
      std::string value;
      if (!tool->PanelGet(t[2], value, &why)) return Fail(error, "the tool's panel cannot show " + t[2] + ": " + why);
      Print(t[2] + " = " + value);
      return true;
    }
    if (n == 2 && t[1] == "list") {
      const std::string listing = tool->PanelList();
      if (listing.empty()) return Fail(error, "the tool shows no panel");
      Print(listing);
      return true;
    }
    return usage("panel set CONTROL VALUE | panel press CONTROL | panel click CONTROL X Y | panel get CONTROL | "
                 "panel list");
  }
  if (c == "draw") {
    if (!tool) return needTool();
    tool->Draw();
    return true;
  }
  if (c == "end") {
    if (n > 2 || (n == 2 && t[1] != "keep" && t[1] != "drop")) return usage("end [keep|drop]");
    if (!tool) return needTool();
    host.EndTool(n == 1 || t[1] == "keep");
    return true;
  }
  if (c == "classic") {
    ClassicPanels& cp = host.ClassicPanelService();
    ClassicPanel* p = n >= 3 ? cp.FindTitle(t[2]) : nullptr;
    if (n >= 3 && !p) return Fail(error, "no classic panel \"" + t[2] + "\"");
    std::string why;
    ClassicControl* ctl = n >= 4 ? p->Control(t[3], &why) : nullptr;
    if (n >= 4 && !ctl && (t[1] == "set" || t[1] == "press" || t[1] == "get"))
      return Fail(error, "classic panel \"" + t[2] + "\": " + why);
    if (n == 5 && t[1] == "set")
      return cp.SetValue(*ctl, t[4], &why) ||
             Fail(error, "classic panel \"" + t[2] + "\": " + t[3] + " does not take \"" + t[4] + "\": " + why);
    if (n == 4 && t[1] == "press")
      return cp.Press(*ctl) || Fail(error, "classic panel \"" + t[2] + "\": " + t[3] + " cannot be pressed");
    if (n == 4 && t[1] == "get") return cp.Get(*ctl), true;
    if (n == 3 && t[1] == "list") return Print(cp.Listing(*p)), true;
    if (n == 3 && t[1] == "close") return cp.UserClose(*p), true;
    return usage(kClassicUsage);
  }
  if (c == "point") {
    long long index;
    if (n != 7 || t[1] != "move" || !ToInt(t[2], 1, kMaxLayerNumber, iv) ||
        !ToInt(t[3], 0, 0x7FFFFFFF, index) || !Point3(t, 4, pos))
      return numbers("point move LAYER POINT X Y Z");
    if (host.OpenEdit()) return Fail(error, "a mesh edit is open");
    Layer* l = host.scene.CurrentObject().FindLayer(static_cast<int>(iv));
    if (!l || index >= static_cast<long long>(l->points.size()))
      return Fail(error, "layer " + t[2] + " has no point " + t[3]);
    for (int k = 0; k < 3; ++k) l->points[static_cast<std::size_t>(index)].pos[k] = pos[k];
    return true;
  }
  if (c == "tag") {
    long long index;
    std::uint32_t code = 0;
    const bool set = n == 6 && t[1] == "set";
    const bool remove = n == 5 && t[1] == "remove";
    if ((!set && !remove) || !ToInt(t[2], 1, kMaxLayerNumber, iv) ||
        !ToInt(t[3], 0, 0x7FFFFFFF, index) || !ToCode(t[4], code))
      return usage("tag set LAYER POLYGON CODE TEXT | tag remove LAYER POLYGON CODE");
    if (host.OpenEdit()) return Fail(error, "a mesh edit is open");
    Layer* l = host.scene.CurrentObject().FindLayer(static_cast<int>(iv));
    if (!l || index >= static_cast<long long>(l->polygons.size()))
      return Fail(error, "layer " + t[2] + " has no polygon " + t[3]);
    Polygon& polygon = l->polygons[static_cast<std::size_t>(index)];
    if (set)
      polygon.tags[code] = t[5];
    else
      polygon.tags.erase(code);
    return true;
  }
  if (c == "display") {
    if (n != 1) return usage("display");
    host.PolygonTypeService().Display();
    return true;
  }
  if (c == "render") {
    if (n != 1) return usage("render");
    host.PolygonTypeService().RenderMeshes();
    return true;
  }
  if (c == "undo") {
    if (n != 1) return usage("undo");
    return host.Undo() || Fail(error, "nothing to undo");
  }
  if (c == "eval") {
    if (n != 2) return usage("eval \"HOST COMMAND\"");
    return host.Evaluate(t[1]) == 0 || Fail(error, "the host command failed");
  }
  if (c == "stale") {
    if (n != 1) return usage("stale");
    Print("writes through ended edits: " + std::to_string(host.StaleWrites()));
    return true;
  }
  if (c == "servers") {
    Print(ServerTableText(host.Plugin()));
    return true;
  }
  if (c == "restart") {
    if (n != 1) return usage("restart");
    if (!host.Plugin().Restart(error)) return false;
    host.journal.Note("plug-in shut down and started again");
    return true;
  }
  return Fail(error, "unknown command \"" + c + "\"");
}

}  // namespace modeler

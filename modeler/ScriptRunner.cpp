#include "modeler/ScriptRunner.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <sstream>
#include <vector>

#include "modeler/Host.h"
#include "modeler/SceneFile.h"

namespace modeler {

namespace {

constexpr const char* kClassicUsage =
    "classic set TITLE CONTROL VALUE | classic press TITLE CONTROL | classic get TITLE CONTROL | "
    "classic close TITLE";

bool ToDouble(const std::string& s, double& out) {
  char* end = nullptr;
  out = std::strtod(s.c_str(), &end);
  return !s.empty() && *end == 0;
}

bool ToInt(const std::string& s, long long lo, long long hi, long long& out) {
  char* end = nullptr;
  errno = 0;
  out = std::strtoll(s.c_str(), &end, 0);
  return !s.empty() && *end == 0 && errno != ERANGE && out >= lo && out <= hi;
}

bool ToU64(const std::string& s, std::uint64_t& out) {
  char* end = nullptr;
  errno = 0;
  out = std::strtoull(s.c_str(), &end, 0);
  return !s.empty() && s[0] != '-' && *end == 0 && errno != ERANGE;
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
    } else if ((t[i] == "ok" || t[i] == "cancel") && i + 1 == t.size()) {
      answer.ok = t[i] == "ok";
      return true;
    } else {
      return Fail(error, "a panel answer is \"set CONTROL VALUE\", \"press CONTROL\" and "
                         "\"get CONTROL\" actions ending with ok or cancel");
    }
  }
  return Fail(error, "a panel answer ends with ok or cancel");
}

}  // namespace

const char* ScriptRunner::Usage() {
  return R"(Script commands, one per line ('#' starts a comment; quote texts with "):
  scene load FILE | scene save FILE | scene new | scene print
                                    (a FILE ending in .obj loads Wavefront OBJ)
  obj FILE                          export the scene as Wavefront OBJ (+ .mtl)
  layers PRIMARY [fg N...] [bg N...] set the active layers of the current object
  surface NAME                      the current surface
  texture NAME | texture none       the current texture (UV) map
  set system-id|product-info|locale-info VALUE
  set grid SIZE | set dir KIND PATH
  keys none | keys [shift] [ctrl] [alt]   modifier keys held
  view AXIS [PIXEL]                 axis view 0, 1 or 2
  view perspective EX EY EZ TX TY TZ [PIXEL]
  answer file PATH | answer file cancel
  answer color R G B | answer color cancel
  answer ok | answer cancel         the next OK/cancel question
  answer panel [set CONTROL VALUE | press CONTROL | get CONTROL]... ok|cancel
                                    the next modal panel; get journals a value
  command SERVER [ARGUMENT]         run a CommandSequence server
  tool SERVER                       activate a MeshEditTool server
  down X Y Z [FLAGS] | drag X Y Z [FLAGS] | up [FLAGS]
  event CODE                        a tool event (0 drop, 1 reset, 2 activate)
  panel set CONTROL VALUE | panel press CONTROL | panel get CONTROL
  draw                              draw the tool now
  end [keep|drop]                   drop the tool, keeping its result or not
  classic set TITLE CONTROL VALUE | classic press TITLE CONTROL | classic close TITLE
  classic get TITLE CONTROL         journal a control's value and whether it is ghosted
  point move LAYER POINT X Y Z      move a point of the current object in place
  tag set LAYER POLYGON CODE TEXT | tag remove LAYER POLYGON CODE
                                    change a polygon's tag in place (CODE: four
                                    characters or 0x and eight hex digits)
  display                           display the custom polygon types
  render                            ask their render meshes
  undo | eval "HOST COMMAND" | servers
  restart                           shut the plug-in down and start it again
CONTROL is a control id (0x8001) or a label.)";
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
  if (!SplitLine(line, t, error)) return false;
  if (t.empty() || t[0][0] == '#') return true;
  const std::string& c = t[0];
  const std::size_t n = t.size();
  auto usage = [&](const char* form) { return Fail(error, std::string("usage: ") + form); };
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
    if (n < 2 || !ToInt(t[1], 1, kMaxLayerNumber, iv)) return usage("layers PRIMARY [fg N...] [bg N...]");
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
        return usage("layers PRIMARY [fg N...] [bg N...]");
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
        return usage("view perspective EX EY EZ TX TY TZ [PIXEL]");
      v.axis = -1;
      return true;
    }
    if ((n != 2 && n != 3) || !ToInt(t[1], 0, 2, iv) ||
        (n == 3 && (!ToDouble(t[2], v.pixel) || !(v.pixel > 0))))
      return usage("view AXIS [PIXEL]");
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
  ToolSession* tool = host.Tool();
  auto needTool = [&]() { return Fail(error, "no tool is active"); };
  if (c == "down" || c == "drag") {
    long long flags = 0;
    if ((n != 4 && n != 5) || !Point3(t, 1, pos) || (n == 5 && !ToInt(t[4], 0, 0xFFFF, flags)))
      return usage("down|drag X Y Z [FLAGS]");
    if (!tool) return needTool();
    if (c == "down")
      tool->Down(pos, static_cast<int>(flags));
    else
      tool->Drag(pos, static_cast<int>(flags));
    return true;
  }
  if (c == "up") {
    long long flags = 0;
    if (n > 2 || (n == 2 && !ToInt(t[1], 0, 0xFFFF, flags))) return usage("up [FLAGS]");
    if (!tool) return needTool();
    tool->Up(static_cast<int>(flags));
    return true;
  }
  if (c == "event") {
    if (n != 2 || !ToInt(t[1], -1000000, 1000000, iv)) return usage("event CODE");
    if (!tool) return needTool();
    tool->Event(static_cast<int>(iv));
    return true;
  }
  if (c == "panel") {
    if (!tool) return needTool();
    if (n == 4 && t[1] == "set")
      return tool->PanelSet(t[2], t[3]) ||
             Fail(error, "the tool's panel has no control " + t[2] + " taking \"" + t[3] + "\"");
    if (n == 3 && t[1] == "press")
      return tool->PanelPress(t[2]) || Fail(error, "the tool's panel has no button " + t[2]);
    if (n == 3 && t[1] == "get") {
      Print(t[2] + " = " + tool->PanelGet(t[2]));
      return true;
    }
    return usage("panel set CONTROL VALUE | panel press CONTROL | panel get CONTROL");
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
    if (n == 5 && t[1] == "set") {
      ClassicControl* ctl = p->Control(t[3]);
      return (ctl && cp.SetValue(*ctl, t[4])) || Fail(error, "the panel has no control " + t[3]);
    }
    if (n == 4 && t[1] == "press") {
      ClassicControl* ctl = p->Control(t[3]);
      return (ctl && cp.Press(*ctl)) || Fail(error, "the panel has no control " + t[3]);
    }
    if (n == 4 && t[1] == "get") {
      ClassicControl* ctl = p->Control(t[3]);
      return (ctl && (cp.Get(*ctl), true)) || Fail(error, "the panel has no control " + t[3]);
    }
    if (n == 3 && t[1] == "close") return cp.UserClose(*p), true;
    return usage(kClassicUsage);
  }
  if (c == "point") {
    long long index;
    if (n != 7 || t[1] != "move" || !ToInt(t[2], 1, kMaxLayerNumber, iv) ||
        !ToInt(t[3], 0, 0x7FFFFFFF, index) || !Point3(t, 4, pos))
      return usage("point move LAYER POINT X Y Z");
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

#include "modeler/XPanels.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "modeler/Host.h"

namespace modeler {

namespace {

std::string Text(const char* s) { return s ? std::string(s) : std::string(); }

std::string HexId(unsigned long cid) {
  char buf[24];
  std::snprintf(buf, sizeof buf, "0x%lX", cid);
  return buf;
}

std::string Num(double v) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "%.17g", v);
  return buf;
}

bool ParseDouble(const std::string& s, double& out) {
  char* end = nullptr;
  out = std::strtod(s.c_str(), &end);
  return !s.empty() && *end == 0;
}

bool ParseInt(const std::string& s, int& out) {
  char* end = nullptr;
  errno = 0;
  const long v = std::strtol(s.c_str(), &end, 0);
  if (s.empty() || *end != 0 || errno == ERANGE || v < INT32_MIN || v > INT32_MAX) return false;
  out = static_cast<int>(v);
  return true;
}

// Texts longer than this are cut when a panel copies them.
constexpr std::size_t kMaxPanelText = 65536;

}  // namespace

ValueKind KindOfType(const std::string& t) {
  if (t.empty()) return ValueKind::kNone;
  if (t == "vButton" || t == "dThumbnail") return ValueKind::kNone;
  if (t == "integer" || t[0] == 'i') return ValueKind::kInt;
  if (t == "string" || t[0] == 's') return ValueKind::kText;
  if (t == "color" || t == "float3" || t == "distance3" || t == "angle3" || t == "percent3")
    return ValueKind::kFloat3;
  if (t == "float" || t == "distance" || t == "angle" || t == "percent" || t == "time")
    return ValueKind::kFloat;
  return ValueKind::kNone;
}

XControl* XPanelRecord::Control(unsigned long cid) {
  for (XControl& c : controls)
    if (c.cid == cid) return &c;
  return nullptr;
}

XControl* XPanelRecord::Control(const std::string& control) {
  if (auto id = ControlId(control)) return Control(*id);
  for (XControl& c : controls)
    if (c.label == control) return &c;
  return nullptr;
}

st_LWXPanel* XPanels::Handle(unsigned long id) {
  return reinterpret_cast<st_LWXPanel*>(static_cast<std::uintptr_t>(id));
}

XPanelRecord* XPanels::FindId(unsigned long id) {
  for (auto& p : panels)
    if (p->id == id) return p.get();
  return nullptr;
}

XPanelRecord* XPanels::Find(st_LWXPanel* handle) {
  return handle ? FindId(reinterpret_cast<std::uintptr_t>(handle)) : nullptr;
}

st_LWXPanel* XPanels::Create(int type, const st_LWXPanelControl* controls) {
  if (type != LWXP_VIEW && type != LWXP_FORM) return nullptr;
  auto p = std::make_unique<XPanelRecord>();
  p->id = nextId++;
  p->type = type;
  for (int i = 0; controls && controls[i].cid != 0; ++i) {
    if (i == kMaxPanelControls) {
      host.journal.Note(host.Who() + ": a panel's control list has no end; no panel made");
      return nullptr;
    }
    if (p->Control(controls[i].cid)) continue;
    XControl c;
    c.cid = controls[i].cid;
    c.label = Text(controls[i].label);
    c.ctrlClass = Text(controls[i].ctrlClass);
    p->controls.push_back(std::move(c));
  }
  host.journal.Note(host.Who() + " made " + (type == LWXP_VIEW ? "view" : "form") + " panel " +
                    std::to_string(p->id) + " with " + std::to_string(p->controls.size()) +
                    " controls");
  panels.push_back(std::move(p));
  return Handle(panels.back()->id);
}

void XPanels::Destroy(st_LWXPanel* handle) {
  for (auto it = panels.begin(); it != panels.end(); ++it)
    if (handle && (*it)->id == reinterpret_cast<std::uintptr_t>(handle)) {
      panels.erase(it);
      return;
    }
}

void XPanels::Describe(st_LWXPanel* handle, const st_LWXPanelDataDesc* data,
                       st_LWXPanelGetFunc* get, st_LWXPanelSetFunc* set) {
  XPanelRecord* p = Find(handle);
  if (!p) return;
  p->get = get;
  p->set = set;
  for (int i = 0; data && data[i].cid != 0 && i < kMaxPanelControls; ++i)
    if (XControl* c = p->Control(data[i].cid)) {
      c->dataName = Text(data[i].name);
      c->dataType = Text(data[i].dataType);
    }
}

void XPanels::Hint(st_LWXPanel* handle, unsigned long cid, const LWXPanelHint* hints) {
  XPanelRecord* p = Find(handle);
  if (!p || !hints) return;
  int i = 0;
  auto at = [&](int k) { return reinterpret_cast<std::uintptr_t>(hints[k]); };
  while (i < kMaxHintEntries) {
    const std::uintptr_t code = at(i++);
    if (code == 0) return;
    if ((code >> 24) != 0x3D || code > 0xFFFFFFFFu) {
      host.journal.Note(host.Who() + ": unknown panel hint code " + HexId(code) +
                        "; the rest of the list is ignored");
      return;
    }
    std::vector<std::uintptr_t> args;
    for (std::uintptr_t k = 0; k < (code & 0x7F) && i < kMaxHintEntries; ++k) args.push_back(at(i++));
    if (code & 0x80)
      while (i < kMaxHintEntries) {
        const std::uintptr_t v = at(i++);
        if (v == 0) break;
        args.push_back(v);
      }
    if (code == XPH_TITLE) {
      if (args.size() >= 2) p->title = Text(reinterpret_cast<const char*>(args[1]));
      continue;
    }
    if (code == XPH_CHANGE_NOTIFY) {
      if (!args.empty()) p->change = reinterpret_cast<st_LWXPanelChangeFunc*>(args[0]);
      continue;
    }
    if (args.empty()) continue;
    const unsigned long target = args[0] != 0 ? args[0] : cid;
    if (code == XPH_DIVIDER) {
      for (std::uintptr_t id : args)
        if (XControl* c = p->Control(id != 0 ? id : cid)) c->divider = true;
      continue;
    }
    XControl* c = p->Control(target);
    if (!c) continue;
    if (code == XPH_STRING_LIST) {
      c->items.clear();
      const auto* list = args.size() >= 2 ? reinterpret_cast<const char* const*>(args[1]) : nullptr;
      for (int k = 0; list && list[k] && k < kMaxChoiceItems; ++k) c->items.push_back(list[k]);
    } else if (code == XPH_BUTTON_CLICK) {
      if (args.size() >= 2) c->click = reinterpret_cast<st_LWXPanelBtnClickFunc*>(args[1]);
    } else if (code == XPH_POPUP_FUNCS) {
      if (args.size() >= 3) {
        c->popCount = reinterpret_cast<st_LWXPanelPopCntFunc*>(args[1]);
        c->popName = reinterpret_cast<st_LWXPanelPopNameFunc*>(args[2]);
      }
    } else if (code == XPH_DRAW_FUNC) {
      if (args.size() >= 2) c->draw = reinterpret_cast<st_LWXPanelDrawFunc*>(args[1]);
    } else if (code == XPH_ZOOM_FUNC) {
      if (args.size() >= 2) c->zoom = reinterpret_cast<st_LWXPanelZoomFunc*>(args[1]);
    } else {
      std::vector<long long> values;
      for (std::size_t k = 1; k < args.size(); ++k)
        values.push_back(static_cast<long long>(static_cast<std::intptr_t>(args[k])));
      c->otherHints[code] = values;
    }
  }
  host.journal.Note(host.Who() + ": a panel's hint list has no end; the rest is ignored");
}

void* XPanels::FormGet(st_LWXPanel* handle, unsigned long cid) {
  XPanelRecord* p = Find(handle);
  XControl* c = p ? p->Control(cid) : nullptr;
  if (!c) return nullptr;
  if (p->type == LWXP_VIEW && p->get) return p->get(p->instance, cid);
  switch (c->Kind()) {
    case ValueKind::kInt:
      return &c->value.i;
    case ValueKind::kFloat:
    case ValueKind::kFloat3:
      return c->value.d;
    case ValueKind::kText:
      return c->value.s.data();
    case ValueKind::kNone:
      break;
  }
  return nullptr;
}

void XPanels::FormSet(st_LWXPanel* handle, unsigned long cid, void* value) {
  XPanelRecord* p = Find(handle);
  XControl* c = p ? p->Control(cid) : nullptr;
  if (!c || !value) return;
  switch (c->Kind()) {
    case ValueKind::kInt:
      c->value.i = *static_cast<const int*>(value);
      break;
    case ValueKind::kFloat:
      c->value.d[0] = *static_cast<const double*>(value);
      break;
    case ValueKind::kFloat3:
      std::memcpy(c->value.d, value, sizeof c->value.d);
      break;
    case ValueKind::kText: {
      const char* s = static_cast<const char*>(value);
      c->value.s.assign(s, strnlen(s, kMaxPanelText));
      break;
    }
    case ValueKind::kNone:
      break;
  }
}

std::string XPanels::ValueText(XPanelRecord& panel, XControl& c) {
  const void* v = nullptr;
  if (panel.type == LWXP_VIEW && panel.get)
    v = panel.get(panel.instance, c.cid);
  else
    v = FormGet(Handle(panel.id), c.cid);
  if (!v) return "";
  switch (c.Kind()) {
    case ValueKind::kInt:
      return std::to_string(*static_cast<const int*>(v));
    case ValueKind::kFloat:
      return Num(*static_cast<const double*>(v));
    case ValueKind::kFloat3: {
      const double* d = static_cast<const double*>(v);
      return Num(d[0]) + " " + Num(d[1]) + " " + Num(d[2]);
    }
    case ValueKind::kText: {
      const char* s = static_cast<const char*>(v);
      return std::string(s, strnlen(s, kMaxPanelText));
    }
    case ValueKind::kNone:
      break;
  }
  return "";
}

bool XPanels::SetValue(XPanelRecord& panel, XControl& c, const std::string& text) {
  XValue v;
  void* value = nullptr;
  switch (c.Kind()) {
    case ValueKind::kInt: {
      bool found = ParseInt(text, v.i);
      for (std::size_t k = 0; !found && k < c.items.size(); ++k)
        if (c.items[k] == text) {
          v.i = static_cast<int>(k);
          found = true;
        }
      if (!found) return false;
      value = &v.i;
      break;
    }
    case ValueKind::kFloat:
      if (!ParseDouble(text, v.d[0])) return false;
      value = v.d;
      break;
    case ValueKind::kFloat3: {
      const std::size_t s1 = text.find(' ');
      const std::size_t s2 = s1 == std::string::npos ? s1 : text.find(' ', s1 + 1);
      if (s2 == std::string::npos || !ParseDouble(text.substr(0, s1), v.d[0]) ||
          !ParseDouble(text.substr(s1 + 1, s2 - s1 - 1), v.d[1]) ||
          !ParseDouble(text.substr(s2 + 1), v.d[2]))
        return false;
      value = v.d;
      break;
    }
    case ValueKind::kText:
      v.s = text;
      value = v.s.data();
      break;
    case ValueKind::kNone:
      return false;
  }
  const unsigned long id = panel.id;
  const unsigned long cid = c.cid;
  host.journal.Note("panel " + std::to_string(id) + " set " + HexId(cid) + " (" + c.label +
                    ") = " + text);
  FormSet(Handle(id), cid, value);
  if (panel.type == LWXP_VIEW && panel.set) {
    const int r = panel.set(panel.instance, cid, value);
    host.journal.Note("panel " + std::to_string(id) + " set function answered " +
                      std::to_string(r));
  } else if (panel.change) {
    panel.change(Handle(id), cid, 0, XPEVENT_VALUE);
  }
  return true;
}

bool XPanels::Press(XPanelRecord& panel, XControl& c) {
  host.journal.Note("panel " + std::to_string(panel.id) + " press " + HexId(c.cid) + " (" +
                    c.label + ")");
  if (!c.click) return false;
  c.click(Handle(panel.id), static_cast<int>(c.cid));
  return true;
}

void XPanels::DrawControls(XPanelRecord& panel) {
  if (drawDepth > 0) return;  // a drawing function that shows the panel again
  ++drawDepth;
  const unsigned long id = panel.id;
  std::vector<std::pair<unsigned long, st_LWXPanelDrawFunc*>> draws;
  for (const XControl& c : panel.controls)
    if (c.draw) draws.push_back({c.cid, c.draw});
  for (const auto& [cid, draw] : draws) {
    host.journal.BeginDraw("panel " + std::to_string(id) + " control " + HexId(cid), 0, 0);
    draw(Handle(id), cid, this, kPanelAreaSize, kPanelAreaSize);
    host.journal.EndDraw();
  }
  --drawDepth;
}

bool XPanels::Apply(XPanelRecord& panel, const PanelAnswer& answer, std::string* why) {
  const unsigned long id = panel.id;
  auto refuse = [&](const std::string& reason) {
    host.journal.Note("panel " + std::to_string(id) + ": " + reason);
    if (why) *why = reason;
    return false;
  };
  for (const PanelAction& a : answer.actions) {
    XPanelRecord* p = FindId(id);
    if (!p) return refuse("the panel was destroyed while its answer was given");
    XControl* c = p->Control(a.control);
    if (!c) return refuse("no control \"" + a.control + "\"");
    if (a.kind == PanelAction::kGet) {
      host.journal.Note("panel " + std::to_string(id) + " get " + HexId(c->cid) + " (" + c->label +
                        ") = " + ValueText(*p, *c));
      continue;
    }
    const bool done = a.kind == PanelAction::kSet ? SetValue(*p, *c, a.value) : Press(*p, *c);
    if (!done)
      return refuse("\"" + a.control + "\"" +
                    (a.kind == PanelAction::kSet ? " does not take \"" + a.value + "\""
                                                 : " has no click function"));
  }
  return true;
}

int XPanels::Post(st_LWXPanel* handle) {
  XPanelRecord* p = Find(handle);
  if (!p) return 0;
  const unsigned long id = p->id;
  const std::string title = p->title.empty() ? "" : " \"" + p->title + "\"";
  host.journal.Note(host.Who() + " posts panel " + std::to_string(id) + title);
  p->shown = true;
  DrawControls(*p);
  const auto answer = host.script.NextPanel();
  int result = 0;
  if (!answer) {
    host.journal.Note("no scripted answer for panel " + std::to_string(id) + ": cancel");
  } else {
    std::string why = "the panel was destroyed";
    XPanelRecord* q = FindId(id);
    if (q && Apply(*q, *answer, &why)) {
      result = answer->ok ? 1 : 0;
    } else {
      // A mistaken answer never confirms the panel: nothing it would
      // confirm (a save included) happens.
      host.script.Mistake((answer->origin.empty() ? "" : "the answer of " + answer->origin + " ") +
                          "does not fit panel " + std::to_string(id) + title + ": " + why +
                          "; the panel was cancelled");
    }
  }
  if (XPanelRecord* q = FindId(id)) q->shown = false;
  host.journal.Note("panel " + std::to_string(id) + (result ? " -> ok" : " -> cancel"));
  return result;
}

int XPanels::Open(st_LWXPanel* handle) {
  XPanelRecord* p = Find(handle);
  if (!p) return 0;
  p->shown = true;
  host.journal.Note(host.Who() + " opens panel " + std::to_string(p->id) +
                    (p->title.empty() ? "" : " \"" + p->title + "\""));
  DrawControls(*p);
  return 1;
}

}  // namespace modeler

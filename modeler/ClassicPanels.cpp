#include "modeler/ClassicPanels.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>

#include "modeler/Host.h"
#include "modeler/PanelUnits.h"
#include "modeler/SceneFile.h"

namespace modeler {

namespace {

std::string Text(const char* s) { return s ? std::string(s) : std::string(); }

// The layout of new controls (sdk/PanelServices.h): left and top margin, the
// height of a control and the gap between rows.
constexpr int kControlMargin = 4;
constexpr int kControlHeight = 20;
constexpr int kControlGap = 1;

// The record behind a control pointer the plug-in passes, or null when it is
// not one of the current host's.
ClassicControl* ControlOf(st_LWControl* control) {
  Host* h = Host::Current();
  if (!h || !control) return nullptr;
  for (const auto& p : h->ClassicPanelService().All())
    for (const auto& c : p->controls)
      if (&c->control == control) return c.get();
  return nullptr;
}

void ControlDraw(st_LWControl* control, int mode) {
  if (ClassicControl* c = ControlOf(control)) c->ghosted = mode == DR_GHOST;
}

void ControlGet(st_LWControl* control, int attribute, st_LWPanValue* value) {
  ClassicControl* c = ControlOf(control);
  if (!c || !value) return;
  *value = st_LWPanValue{};
  if (attribute >= CTL_X && attribute <= CTL_H) {
    value->kind = PANVAL_INT;
    value->intv = c->geometry[attribute];
  } else if (attribute == CTL_VALUE) {
    *value = c->value;
    if (c->value.kind == PANVAL_TEXT) value->text = c->text.c_str();
  } else if (attribute == CTL_USERDATA) {
    value->kind = PANVAL_POINTER;
    value->pointer = c->userData;
  }
}

void ControlSet(st_LWControl* control, int attribute, const st_LWPanValue* value) {
  ClassicControl* c = ControlOf(control);
  if (!c || !value) return;
  if (attribute >= CTL_X && attribute <= CTL_H) {
    c->geometry[attribute] = value->intv;
  } else if (attribute == CTL_VALUE) {
    c->value = *value;
    if (value->kind == PANVAL_TEXT) {
      c->text = value->text ? std::string(value->text, strnlen(value->text, 65536)) : "";
      c->value.text = nullptr;
    }
  } else if (attribute == CTL_USERDATA) {
    c->userData = value->pointer;
  } else if (attribute == CTL_USEREVENT) {
    c->event = reinterpret_cast<st_LWPanEventFunc*>(value->pointer);
  }
}

}  // namespace

ClassicControl* ClassicPanel::Control(const std::string& control, std::string* why) {
  std::vector<std::string> labels;
  for (const auto& c : controls) labels.push_back(c->label);
  std::string reason;
  const long at = PanelFind(labels, control, reason);
  if (at >= 0) return controls[static_cast<std::size_t>(at)].get();
  if (auto index = ControlId(control)) {
    if (*index < controls.size()) return controls[*index].get();
    reason = "no control " + control + ": the panel has " + std::to_string(controls.size()) + ", numbered from 0";
  }
  if (why) *why = reason;
  return nullptr;
}

ClassicPanel* ClassicPanels::Find(st_LWPanel* handle) {
  for (auto& p : panels)
    if (!p->destroyed && handle && p->id == reinterpret_cast<std::uintptr_t>(handle))
      return p.get();
  return nullptr;
}

ClassicPanel* ClassicPanels::FindTitle(const std::string& title) {
  for (auto it = panels.rbegin(); it != panels.rend(); ++it)
    if (!(*it)->destroyed && (*it)->title == title) return it->get();
  return nullptr;
}

st_LWPanel* ClassicPanels::Create(const char* title) {
  auto p = std::make_unique<ClassicPanel>();
  p->id = panels.size() + 1;
  p->title = Text(title);
  host.journal.Note(host.Who() + " made classic panel \"" + p->title + "\"");
  panels.push_back(std::move(p));
  return reinterpret_cast<st_LWPanel*>(static_cast<std::uintptr_t>(panels.back()->id));
}

void ClassicPanels::Destroy(st_LWPanel* handle) {
  if (ClassicPanel* p = Find(handle)) {
    p->shown = false;
    p->destroyed = true;
  }
}

int ClassicPanels::Open(st_LWPanel* handle, int flags) {
  ClassicPanel* p = Find(handle);
  if (!p) return 0;
  const unsigned long id = p->id;
  const std::string title = p->title;
  host.journal.Note(host.Who() + " opens classic panel \"" + p->title + "\"" +
                    ((flags & PANF_BLOCKING) ? " and waits" : ""));
  p->shown = true;
  p->openFlags = flags;
  if (!(flags & PANF_BLOCKING)) return 1;
  const auto answer = host.script.NextPanel();
  if (!answer) {
    host.journal.Note("no scripted answer for classic panel \"" + p->title + "\": cancel");
    p->shown = false;
    return 0;
  }
  std::string why;
  for (const PanelAction& a : answer->actions) {
    ClassicPanel* q = panels[id - 1]->destroyed ? nullptr : panels[id - 1].get();
    if (q && a.kind == PanelAction::kList) {
      std::istringstream listing(Listing(*q));
      for (std::string line; std::getline(listing, line);) host.journal.Note(line);
      continue;
    }
    std::string missing;
    ClassicControl* c = q ? q->Control(a.control, &missing) : nullptr;
    if (!c) {
      why = q ? missing : "the panel was destroyed";
      break;
    }
    std::string refused;
    if (a.kind == PanelAction::kSet) {
      if (!SetValue(*c, a.value, &refused))
        why = "\"" + a.control + "\" does not take \"" + a.value + "\": " + refused;
    } else if (a.kind == PanelAction::kPress) {
      if (!Press(*c)) why = "\"" + a.control + "\" cannot be pressed";
    } else {
      host.journal.Note("classic control \"" + c->label + "\" get = " + ValueText(*c));
    }
    if (!why.empty()) break;
  }
  panels[id - 1]->shown = false;
  if (!why.empty()) {
    // A mistaken answer never confirms the panel.
    host.journal.Note("classic panel \"" + title + "\": " + why);
    host.script.Mistake((answer->origin.empty() ? "" : "the answer of " + answer->origin + " ") +
                        "does not fit classic panel \"" + title + "\": " + why +
                        "; the panel was cancelled");
    return 0;
  }
  return answer->ok ? 1 : 0;
}

void ClassicPanels::Close(st_LWPanel* handle) {
  if (ClassicPanel* p = Find(handle)) p->shown = false;
}

void ClassicPanels::SetPanel(st_LWPanel* handle, int attribute, void* value) {
  ClassicPanel* p = Find(handle);
  if (!p) return;
  if (attribute == PAN_USERDATA) p->userData = value;
  if (attribute == PAN_USERCLOSE) p->close = reinterpret_cast<st_LWPanCloseFunc*>(value);
}

st_LWControl* ClassicPanels::AddControl(st_LWPanel* handle, const char* type,
                                        const st_LWPanControlDesc* desc, const char* label) {
  ClassicPanel* p = Find(handle);
  if (!p || !type) return nullptr;
  auto c = std::make_unique<ClassicControl>();
  c->control.draw = &ControlDraw;
  c->control.get = &ControlGet;
  c->control.set = &ControlSet;
  c->type = type;
  c->label = Text(label);
  c->panel = p->id;
  if (desc) {
    c->width = desc->width;
    c->min = desc->min;
    c->max = desc->max;
    c->horizontal = desc->horizontal != 0;
    for (int k = 0; desc->items && desc->items[k] && k < kMaxChoiceItems; ++k)
      c->items.push_back(desc->items[k]);
  }
  // The host's own layout: each control below the one added before it, the
  // plug-in moves those it places itself.
  const bool canvas = c->type == "CanvasControl";
  c->geometry[0] = kControlMargin;
  c->geometry[1] = kControlMargin;
  if (!p->controls.empty()) {
    const int* prev = p->controls.back()->geometry;
    c->geometry[1] = prev[1] + prev[3] + kControlGap;
  }
  c->geometry[2] = c->width;
  c->geometry[3] = canvas ? (desc ? std::max(desc->height, 0) : 0) : kControlHeight;
  p->controls.push_back(std::move(c));
  return &p->controls.back()->control;
}

namespace {

// Controls that hold no value of their own.
bool Valueless(const std::string& type) {
  return type == "ButtonControl" || type == "CanvasControl" || type == "PanSeparatorControl" ||
         type == "AreaControl" || type == "DrawControl";
}

// A choice without items takes its item's number, as a whole number.
PanelUnit UnitOf(const ClassicControl& c) {
  const PanelUnit unit = ClassicUnit(c.type, !c.items.empty());
  return unit == PanelUnit::kChoice && c.items.empty() ? PanelUnit::kWhole : unit;
}

std::string Num17(double v) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "%.17g", v);
  return buf;
}

}  // namespace

bool ClassicPanels::SetValue(ClassicControl& c, const std::string& text, std::string* why) {
  const PanelUnit unit = UnitOf(c);
  std::string reason;
  auto refuse = [&] {
    host.journal.Note("classic control \"" + c.label + "\" refuses \"" + text + "\": " + reason);
    if (why) *why = reason;
    return false;
  };
  st_LWPanValue v{};
  std::string textValue;
  if (Valueless(c.type)) {
    reason = "a " + c.type + " holds no value";
    return refuse();
  }
  if (unit == PanelUnit::kChoice) {
    if (!PanelChoice(c.items, text, v.intv, reason)) return refuse();
    v.kind = PANVAL_INT;
    v.flt = v.intv;
  } else if (unit == PanelUnit::kSwitch || unit == PanelUnit::kWhole) {
    // A slider holds the whole numbers of its range.
    const bool ranged = unit == PanelUnit::kWhole && c.max > c.min;
    double d = 0;
    if (!PanelTyped(unit, text, d, reason, ranged ? std::ceil(c.min) : -2147483648.0,
                    ranged ? std::floor(c.max) : 2147483647.0))
      return refuse();
    v.kind = PANVAL_INT;
    v.intv = static_cast<int>(d);
    v.flt = d;
  } else if (unit == PanelUnit::kText) {
    v.kind = PANVAL_TEXT;
    textValue = text;
  } else if (unit != PanelUnit::kNone) {
    if (!PanelTyped(unit, text, v.flt, reason)) return refuse();
    v.kind = PANVAL_FLOAT;
  } else {
    // A control type this host does not know: the value is taken for what
    // it looks like.
    double d = 0;
    if (ParseDecimal(text, d) && std::isfinite(d) && d == std::floor(d) && std::fabs(d) <= 2147483647.0) {
      v.kind = PANVAL_INT;
      v.intv = static_cast<int>(d);
      v.flt = d;
    } else if (ParseDecimal(text, d) && std::isfinite(d)) {
      v.kind = PANVAL_FLOAT;
      v.flt = d;
    } else {
      v.kind = PANVAL_TEXT;
      textValue = text;
    }
  }
  c.value = v;
  if (v.kind == PANVAL_TEXT) c.text = textValue;
  host.journal.Note("classic control \"" + c.label + "\" = " + text);
  if (c.event) c.event(&c.control, c.userData);
  return true;
}

std::string ClassicPanels::ValueText(const ClassicControl& c) {
  const PanelUnit unit = UnitOf(c);
  switch (c.value.kind) {
    case PANVAL_INT:
      return unit == PanelUnit::kChoice ? PanelItem(c.items, c.value.intv) : std::to_string(c.value.intv);
    case PANVAL_FLOAT:
      if (unit == PanelUnit::kChoice) return PanelItem(c.items, static_cast<int>(c.value.flt));
      return unit == PanelUnit::kNone ? Num17(c.value.flt) : PanelShown(unit, c.value.flt);
    case PANVAL_TEXT: return c.text;
    default: return "";
  }
}

std::string ClassicPanels::Listing(const ClassicPanel& p) const {
  std::string out = "classic panel \"" + p.title + "\": " + std::to_string(p.controls.size()) + " controls\n";
  std::vector<std::string> labels;
  for (const auto& c : p.controls) labels.push_back(c->label);
  for (std::size_t i = 0; i < p.controls.size(); ++i) {
    const ClassicControl& c = *p.controls[i];
    const std::string address = PanelAddress(labels, i);
    out += "  " + std::to_string(i) + " \"" + c.label + "\"" + (address != c.label ? " as " + address : std::string()) +
           " (" + c.type + ")";
    const PanelUnit unit = UnitOf(c);
    if (Valueless(c.type)) {
      out += c.type == "ButtonControl" ? ": a button" : ": no value";
    } else {
      const std::string value = ValueText(c);
      const bool none = value.empty() && unit != PanelUnit::kText;
      out += none ? ": no value now" : ": " + value;
      if (unit == PanelUnit::kChoice) {
        std::string items;
        for (const std::string& item : c.items) items += (items.empty() ? "" : ", ") + item;
        out += " (items: " + items + ")";
      } else if (unit == PanelUnit::kAngle || unit == PanelUnit::kPercent || unit == PanelUnit::kDistance) {
        out += std::string(none ? " (" : " ") + PanelUnitWords(unit) + (none ? ")" : "");
      } else if (unit == PanelUnit::kSwitch) {
        out += " (0 or 1)";
      } else if (unit == PanelUnit::kWhole && c.max > c.min) {
        out += " (" + Num17(std::ceil(c.min)) + " to " + Num17(std::floor(c.max)) + ")";
      }
    }
    out += c.ghosted ? ", ghosted\n" : "\n";
  }
  return out;
}

std::string ClassicPanels::Get(const ClassicControl& c) {
  const std::string text = ValueText(c) + (c.ghosted ? ", ghosted" : ", enabled");
  host.journal.Note("classic control \"" + c.label + "\" get = " + text);
  return text;
}

bool ClassicPanels::Press(ClassicControl& c) {
  host.journal.Note("classic control \"" + c.label + "\" pressed");
  if (!c.event) return false;
  c.event(&c.control, c.userData);
  return true;
}

void ClassicPanels::UserClose(ClassicPanel& p) {
  host.journal.Note("classic panel \"" + p.title + "\" closed by the user");
  if (p.close) p.close(reinterpret_cast<st_LWPanel*>(static_cast<std::uintptr_t>(p.id)), p.userData);
  p.shown = false;
}

}  // namespace modeler

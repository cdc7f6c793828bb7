#include "modeler/ClassicPanels.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "modeler/Host.h"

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

ClassicControl* ClassicPanel::Control(const std::string& control) {
  for (auto& c : controls)
    if (c->label == control) return c.get();
  if (auto index = ControlId(control))
    if (*index < controls.size()) return controls[*index].get();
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
    ClassicControl* c = q ? q->Control(a.control) : nullptr;
    if (!c) {
      why = q ? "no control \"" + a.control + "\"" : "the panel was destroyed";
      break;
    }
    if (a.kind == PanelAction::kSet) {
      if (!SetValue(*c, a.value)) why = "\"" + a.control + "\" does not take \"" + a.value + "\"";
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

bool ClassicPanels::SetValue(ClassicControl& c, const std::string& text) {
  char* end = nullptr;
  errno = 0;
  const double d = std::strtod(text.c_str(), &end);
  const bool number = !text.empty() && *end == 0;
  int item = -1;
  for (std::size_t k = 0; k < c.items.size(); ++k)
    if (c.items[k] == text) item = static_cast<int>(k);
  if (item >= 0 || (number && c.value.kind != PANVAL_FLOAT && d == static_cast<int>(d))) {
    c.value.kind = c.value.kind == PANVAL_FLOAT ? PANVAL_FLOAT : PANVAL_INT;
    c.value.intv = item >= 0 ? item : static_cast<int>(d);
    c.value.flt = c.value.intv;
  } else if (number) {
    c.value.kind = PANVAL_FLOAT;
    c.value.flt = d;
  } else {
    c.value.kind = PANVAL_TEXT;
    c.text = text;
  }
  host.journal.Note("classic control \"" + c.label + "\" = " + text);
  if (c.event) c.event(&c.control, c.userData);
  return true;
}

std::string ClassicPanels::ValueText(const ClassicControl& c) {
  switch (c.value.kind) {
    case PANVAL_INT: return std::to_string(c.value.intv);
    case PANVAL_FLOAT: {
      char buf[40];
      std::snprintf(buf, sizeof buf, "%.17g", c.value.flt);
      return buf;
    }
    case PANVAL_TEXT: return c.text;
    default: return "";
  }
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

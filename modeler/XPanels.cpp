/*
 * Keeps the panels that plug-ins make and plays the user's part on them from scripted answers or
 * direct calls. Create makes a record, Describe and Hint then fill in its types, functions and
 * choices, and Open or Post shows and draws it; Post also takes an answer and runs its actions
 * through Apply. Typed text goes through SetValue, which checks it, stores it and tells the
 * plug-in, while ValueText goes the other way. Plug-in functions called on the way may destroy the
 * panel, so much of the code keeps the panel's number and looks the record up again after such a
 * call.
 */
#include "modeler/XPanels.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>

#include "modeler/Host.h"
#include "modeler/PanelUnits.h"

namespace modeler {

namespace {

std::string Text(const char* s) { return s ? std::string(s) : std::string(); }

// Control ids are written in hexadecimal throughout the journal and listings: 32769 becomes
// 0x8001.
std::string HexId(unsigned long cid) {
  char buf[24];
  std::snprintf(buf, sizeof buf, "0x%lX", cid);
  return buf;
}

// The three components of a "...3" value typed as three words.
bool Split3(const std::string& text, std::string out[3]) {
  // Accepts exactly three words parted by spaces or tabs. "1 2" fails because the third word is
  // empty, and "1 2 3 4" fails because text is left over after the third.
  std::size_t i = 0;
  for (int k = 0; k < 3; ++k) {
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    const std::size_t start = i;
    while (i < text.size() && text[i] != ' ' && text[i] != '\t') ++i;
    out[k] = text.substr(start, i - start);
    if (out[k].empty()) return false;
  }
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  return i == text.size();
}

// The unit also depends on whether the control has items, so a later hint can change the answer;
// it is worked out afresh at each use.
PanelUnit UnitOf(const XControl& c) { return XPanelUnit(c.ctrlClass, c.dataType, c.HasItems()); }

// Texts longer than this are cut when a panel copies them.
constexpr std::size_t kMaxPanelText = 65536;

}  // namespace

// Maps a data type's name to the way its value is stored. Any name beginning with i counts as an
// integer and any beginning with s as text, while the float types must match in full; a name that
// fits nothing holds no value.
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

// Takes an id or a label. Text that reads as an id is looked up only as an id, with no second try
// as a label; otherwise PanelFind picks among the labels and supplies the reason when it finds
// none. The pointer refers into the panel's own control list and dies with the panel.
XControl* XPanelRecord::Control(const std::string& control, std::string* why) {
  std::string reason;
  if (auto id = ControlId(control)) {
    if (XControl* c = Control(*id)) return c;
    reason = "no control " + control;
  } else {
    std::vector<std::string> labels;
    for (const XControl& c : controls) labels.push_back(c.label);
    const long at = PanelFind(labels, control, reason);
    if (at >= 0) return &controls[static_cast<std::size_t>(at)];
  }
  if (why) *why = reason;
  return nullptr;
}

// The handle given to plug-ins is the panel's number cast to a pointer, not an address, so it must
// never be dereferenced. In return, a handle kept after its panel is destroyed finds nothing
// instead of reaching freed memory.
st_LWXPanel* XPanels::Handle(unsigned long id) {
  return reinterpret_cast<st_LWXPanel*>(static_cast<std::uintptr_t>(id));
}

// Records are held by owning pointers, so the answer stays valid while other panels are added,
// until this panel itself is destroyed.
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
  // Numbers only count up, so a destroyed panel's handle does not come to mean a newer panel. A
  // list refused below still uses up its number.
  p->id = nextId++;
  p->type = type;
  // The list ends at the entry whose id is 0; a null list makes a panel without controls.
  for (int i = 0; controls && controls[i].cid != 0; ++i) {
    // Reached only when a further entry follows the permitted maximum, so a list of exactly
    // kMaxPanelControls entries and its end mark is accepted.
    if (i == kMaxPanelControls) {
      host.journal.Note(host.Who() + ": a panel's control list has no end; no panel made");
      return nullptr;
    }
    // When an id is repeated the first entry wins, since lookups by id could never reach a second
    // one.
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

// Both functions are replaced at each call, even by null or when no data list comes with them.
// Entries for controls the panel lacks are passed over.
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

// Reads a flat list of pointer-sized entries: a code, its arguments, the next code, up to a code
// of 0. Hints take effect as they are read, so those before a bad code remain in force.
void XPanels::Hint(st_LWXPanel* handle, unsigned long cid, const LWXPanelHint* hints) {
  XPanelRecord* p = Find(handle);
  if (!p || !hints) return;
  int i = 0;
  auto at = [&](int k) { return reinterpret_cast<std::uintptr_t>(hints[k]); };
  while (i < kMaxHintEntries) {
    const std::uintptr_t code = at(i++);
    if (code == 0) return;
    // The code itself tells how many arguments follow, so after an unknown one there is no way to
    // find where the next hint begins.
    if ((code >> 24) != 0x3D || code > 0xFFFFFFFFu) {
      host.journal.Note(host.Who() + ": unknown panel hint code " + HexId(code) +
                        "; the rest of the list is ignored");
      return;
    }
    std::vector<std::uintptr_t> args;
    // The low seven bits count the fixed arguments, and bit 0x80 says that more follow up to a 0
    // entry. A code ending in 0x82 thus takes two fixed arguments, then a list whose closing 0 is
    // consumed but not stored.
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
    // Here the function is the first argument, as the hint concerns the whole panel; the hints for
    // one control, handled below, begin with a control id instead.
    if (code == XPH_CHANGE_NOTIFY) {
      if (!args.empty()) p->change = reinterpret_cast<st_LWXPanelChangeFunc*>(args[0]);
      continue;
    }
    if (args.empty()) continue;
    // An id of 0 stands for the control named in the call to Hint.
    const unsigned long target = args[0] != 0 ? args[0] : cid;
    if (code == XPH_DIVIDER) {
      // Every argument is a control here, not just the first, so one hint can mark several
      // dividers.
      for (std::uintptr_t id : args)
        if (XControl* c = p->Control(id != 0 ? id : cid)) c->divider = true;
      continue;
    }
    XControl* c = p->Control(target);
    // The arguments are already consumed, so a hint for an absent control is skipped and reading
    // goes on at the next code.
    if (!c) continue;
    if (code == XPH_STRING_LIST) {
      // A new list replaces the earlier one instead of adding to it.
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
      // Other hints are kept under their code without the leading control id; the same code given
      // again replaces the earlier values.
      std::vector<long long> values;
      for (std::size_t k = 1; k < args.size(); ++k)
        values.push_back(static_cast<long long>(static_cast<std::intptr_t>(args[k])));
      c->otherHints[code] = values;
    }
  }
  host.journal.Note(host.Who() + ": a panel's hint list has no end; the rest is ignored");
}

// Answers a pointer whose type follows the control's kind: int, double, three doubles or
// characters. It points into the control's own storage unless a view panel's get function supplies
// it, so the caller must read it before the control is set again or the panel goes away.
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

// Only stores the value and calls neither the set nor the change function, so a plug-in may use it
// inside those functions without starting another round of notices.
void XPanels::FormSet(st_LWXPanel* handle, unsigned long cid, void* value) {
  XPanelRecord* p = Find(handle);
  XControl* c = p ? p->Control(cid) : nullptr;
  if (!c || !value) return;
  switch (c->Kind()) {
    case ValueKind::kInt:
      c->value.i = *static_cast<const int*>(value);
      break;
    case ValueKind::kFloat:
      // A single float touches only the first component, whereas a float3 caller must supply three
      // doubles, because the whole array is copied below.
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

std::vector<std::string> XPanels::Items(const XControl& c) const {
  // Hinted items come before the popup functions, which are asked afresh at each call so that a
  // changing list stays current. With only one of the two functions present there are no items.
  if (!c.items.empty() || !c.popCount || !c.popName) return c.items;
  std::vector<std::string> items;
  const int n = c.popCount(c.userData);
  for (int k = 0; k < n && k < kMaxChoiceItems; ++k) items.push_back(Text(c.popName(c.userData, k)));
  return items;
}

std::string XPanels::ValueText(XPanelRecord& panel, XControl& c) {
  const void* v = nullptr;
  if (panel.type == LWXP_VIEW && panel.get)
    v = panel.get(panel.instance, c.cid);
  else
    v = FormGet(Handle(panel.id), c.cid);
  // Null means the control has nothing to show now; Listing reports the empty text as no value,
  // except for text controls.
  if (!v) return "";
  const PanelUnit unit = UnitOf(c);
  switch (c.Kind()) {
    case ValueKind::kInt: {
      const int i = *static_cast<const int*>(v);
      return unit == PanelUnit::kChoice ? PanelItem(Items(c), i) : std::to_string(i);
    }
    case ValueKind::kFloat:
      return PanelShown(unit, *static_cast<const double*>(v));
    case ValueKind::kFloat3: {
      const double* d = static_cast<const double*>(v);
      return PanelShown(unit, d[0]) + " " + PanelShown(unit, d[1]) + " " + PanelShown(unit, d[2]);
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

// Converts the text into a local value first, so refused text changes nothing and reaches no
// plug-in function. True means the control took the text, whatever the set function answers.
bool XPanels::SetValue(XPanelRecord& panel, XControl& c, const std::string& text, std::string* why) {
  XValue v;
  void* value = nullptr;
  std::string reason;
  const PanelUnit unit = UnitOf(c);
  auto refuse = [&] {
    if (why) *why = reason;
    return false;
  };
  switch (c.Kind()) {
    case ValueKind::kInt: {
      double d = 0;
      // A choice without items (none were hinted) takes its item's number.
      const std::vector<std::string> items = unit == PanelUnit::kChoice ? Items(c) : std::vector<std::string>();
      // With items the text must name one of them, and v.i gets the choice; without, a switch is
      // checked as a switch and anything else as a whole number.
      if (!items.empty()) {
        if (!PanelChoice(items, text, v.i, reason)) return refuse();
      } else if (!PanelTyped(unit == PanelUnit::kSwitch ? unit : PanelUnit::kWhole, text, d, reason)) {
        return refuse();
      } else {
        v.i = static_cast<int>(d);
      }
      value = &v.i;
      break;
    }
    case ValueKind::kFloat:
      if (!PanelTyped(unit, text, v.d[0], reason)) return refuse();
      value = v.d;
      break;
    case ValueKind::kFloat3: {
      std::string part[3];
      if (!Split3(text, part)) {
        reason = "\"" + text + "\" is not three numbers";
        return refuse();
      }
      // One bad component refuses all three, so a float3 is never half set.
      for (int k = 0; k < 3; ++k)
        if (!PanelTyped(unit, part[k], v.d[k], reason)) return refuse();
      value = v.d;
      break;
    }
    case ValueKind::kText:
      v.s = text;
      value = v.s.data();
      break;
    case ValueKind::kNone:
      reason = "the control holds no value";
      return refuse();
  }
  // The set and change functions may destroy the panel and the control with it, so the numbers
  // needed afterwards are copied now.
  const unsigned long id = panel.id;
  const unsigned long cid = c.cid;
  host.journal.Note("panel " + std::to_string(id) + " set " + HexId(cid) + " (" + c.label +
                    ") = " + text);
  // Stored before the plug-in is told, so a function that reads the panel's stored value already
  // finds the new one.
  FormSet(Handle(id), cid, value);
  // The change function is called only when no view set function took the value; a panel never
  // gets both notices for one change.
  if (panel.type == LWXP_VIEW && panel.set) {
    const int r = panel.set(panel.instance, cid, value);
    host.journal.Note("panel " + std::to_string(id) + " set function answered " +
                      std::to_string(r));
  } else if (panel.change) {
    panel.change(Handle(id), cid, 0, XPEVENT_VALUE);
  }
  return true;
}

std::string XPanels::Listing(XPanelRecord& panel) {
  const unsigned long id = panel.id;
  std::string out = "panel " + std::to_string(id) + (panel.title.empty() ? "" : " \"" + panel.title + "\"") + ": " +
                    std::to_string(panel.controls.size()) + " controls\n";
  // The labels are taken once, before any get function runs, so that every address is worked out
  // against the same set.
  std::vector<std::string> labels;
  for (const XControl& c : panel.controls) labels.push_back(c.label);
  for (std::size_t i = 0; i < labels.size(); ++i) {
    // A get function may destroy the panel; the listing then ends.
    XPanelRecord* p = FindId(id);
    if (!p || i >= p->controls.size()) break;
    XControl& c = p->controls[i];
    const std::string address = PanelAddress(labels, i);
    out += "  " + HexId(c.cid) + " \"" + c.label + "\"" + (address != c.label ? " as " + address : std::string()) +
           " (" + (c.ctrlClass.empty() ? c.dataType : c.ctrlClass) + ")";
    const PanelUnit unit = UnitOf(c);
    // Without a unit there is nothing to read, so the get function is not called.
    if (unit == PanelUnit::kNone) {
      out += c.click ? ": a button\n" : ": no value\n";
      continue;
    }
    const bool answers = c.Kind() != ValueKind::kNone;
    const std::string value = answers ? ValueText(*p, c) : std::string();
    // An empty text is a real value for a text control; for the others it means that there was
    // nothing to show.
    const bool none = value.empty() && unit != PanelUnit::kText;
    out += none ? ": no value now" : ": " + value;
    if (unit == PanelUnit::kChoice) {
      std::string items;
      for (const std::string& item : Items(c)) items += (items.empty() ? "" : ", ") + item;
      out += " (items: " + items + ")";
    } else if (unit == PanelUnit::kDistance || unit == PanelUnit::kAngle || unit == PanelUnit::kPercent) {
      // The unit's words follow the value directly, or stand in parentheses when there is no
      // value.
      out += std::string(none ? " (" : " ") + PanelUnitWords(unit) + (none ? ")" : "");
    } else if (unit == PanelUnit::kSwitch) {
      out += " (0 or 1)";
    }
    if (c.Kind() == ValueKind::kFloat3 && unit == PanelUnit::kDistance)
      out += ", in the tool's coordinates: its work plane's while one is on, else the world's";
    out += "\n";
  }
  return out;
}

// The press is journalled before the check, so one on a control without a click function leaves a
// line too, though it answers false.
bool XPanels::Press(XPanelRecord& panel, XControl& c) {
  host.journal.Note("panel " + std::to_string(panel.id) + " press " + HexId(c.cid) + " (" +
                    c.label + ")");
  if (!c.click) return false;
  c.click(Handle(panel.id), static_cast<int>(c.cid));
  return true;
}

bool XPanels::Click(XPanelRecord& panel, XControl& c, int x, int y) {
  const unsigned long id = panel.id;
  const unsigned long cid = c.cid;
  // Copied with the numbers above, because the control may be gone once the function has run.
  st_LWXPanelZoomFunc* zoom = c.zoom;
  host.journal.Note("panel " + std::to_string(id) + " click " + HexId(cid) + " (" + c.label + ") at " +
                    std::to_string(x) + " " + std::to_string(y));
  if (!zoom) return false;
  const int r = zoom(Handle(id), cid, x, y, this, 1);
  host.journal.Note("panel " + std::to_string(id) + " click function answered " + std::to_string(r));
  // A click that changed what the control shows has it drawn again, as the
  // host redraws a panel whose view was refreshed.
  if (r != 0) {
    if (XPanelRecord* p = FindId(id)) DrawControls(*p);
  }
  // True says that the control takes clicks, even when its function answered 0 and nothing was
  // redrawn.
  return true;
}

void XPanels::DrawControls(XPanelRecord& panel) {
  // The depth is shared by all panels, so a drawing function that opens a different panel does not
  // get that one drawn either.
  if (drawDepth > 0) return;  // a drawing function that shows the panel again
  ++drawDepth;
  const unsigned long id = panel.id;
  // The functions are gathered before the first one runs, since a drawing function may change the
  // control list being walked.
  std::vector<std::pair<unsigned long, st_LWXPanelDrawFunc*>> draws;
  for (const XControl& c : panel.controls)
    if (c.draw) draws.push_back({c.cid, c.draw});
  for (const auto& [cid, draw] : draws) {
    // Whatever the function draws before EndDraw is collected as this control's own pass.
    host.journal.BeginDraw("panel " + std::to_string(id) + " control " + HexId(cid), 0, 0);
    draw(Handle(id), cid, this, kPanelAreaSize, kPanelAreaSize);
    host.journal.EndDraw();
  }
  --drawDepth;
}

// Runs the actions in order and stops at the first that fails. Those already done are not undone:
// if the third of four is refused, the first two stand and the fourth is not tried.
bool XPanels::Apply(XPanelRecord& panel, const PanelAnswer& answer, std::string* why) {
  const unsigned long id = panel.id;
  auto refuse = [&](const std::string& reason) {
    host.journal.Note("panel " + std::to_string(id) + ": " + reason);
    if (why) *why = reason;
    return false;
  };
  for (const PanelAction& a : answer.actions) {
    // Looked up anew for each action, since the one before may have run a function that destroyed
    // the panel.
    XPanelRecord* p = FindId(id);
    if (!p) return refuse("the panel was destroyed while its answer was given");
    if (a.kind == PanelAction::kList) {
      std::istringstream listing(Listing(*p));
      for (std::string line; std::getline(listing, line);) host.journal.Note(line);
      continue;
    }
    std::string why;
    XControl* c = p->Control(a.control, &why);
    if (!c) return refuse(why);
    if (a.kind == PanelAction::kGet) {
      host.journal.Note("panel " + std::to_string(id) + " get " + HexId(c->cid) + " (" + c->label +
                        ") = " + ValueText(*p, *c));
      continue;
    }
    // Lists and gets are dealt with above, so any action that is not a set is treated as a press.
    if (a.kind == PanelAction::kSet ? !SetValue(*p, *c, a.value, &why) : !Press(*p, *c))
      return refuse("\"" + a.control + "\"" +
                    (a.kind == PanelAction::kSet ? " does not take \"" + a.value + "\": " + why
                                                 : " has no click function"));
  }
  return true;
}

// Answers 1 only when the panel was found, every action of its answer succeeded and the answer
// says ok. An unknown handle, no answer, a failed action or a destroyed panel all give 0.
int XPanels::Post(st_LWXPanel* handle) {
  XPanelRecord* p = Find(handle);
  if (!p) return 0;
  const unsigned long id = p->id;
  const std::string title = p->title.empty() ? "" : " \"" + p->title + "\"";
  host.journal.Note(host.Who() + " posts panel " + std::to_string(id) + title);
  p->shown = true;
  DrawControls(*p);
  // Taken after drawing, so the journal shows the panel as it looked before the answer changed it.
  const auto answer = host.script.NextPanel();
  int result = 0;
  if (!answer) {
    host.journal.Note("no scripted answer for panel " + std::to_string(id) + ": cancel");
  } else {
    // This reason stands when drawing already destroyed the panel; otherwise Apply overwrites it
    // on failure.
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
  // The answer may have destroyed the panel, so the mark is cleared only if it still exists.
  if (XPanelRecord* q = FindId(id)) q->shown = false;
  host.journal.Note("panel " + std::to_string(id) + (result ? " -> ok" : " -> cancel"));
  return result;
}

// Unlike Post, this returns at once without taking a scripted answer, and the panel stays marked
// as shown.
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

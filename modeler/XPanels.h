#pragma once
// The host's "LWXPanel" service: panels described by control and data lists,
// hints, user data and values; modal posts answered from the dialog script.
// Panel handles are ids, so a destroyed panel's handle is simply unknown.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "modeler/DialogScript.h"
#include "sdk/XPanel.h"

namespace modeler {

class Host;

// How a control's value travels (see sdk/XPanel.h).
enum class ValueKind { kNone, kInt, kFloat, kFloat3, kText };
ValueKind KindOfType(const std::string& typeName);

struct XValue {
  int i = 0;
  double d[3] = {0, 0, 0};
  std::string s;
};

struct XControl {
  unsigned long cid = 0;
  std::string label;
  std::string ctrlClass;
  std::string dataName;
  std::string dataType;  // from describe; empty before
  void* userData = nullptr;
  XValue value;
  std::vector<std::string> items;  // choice list
  st_LWXPanelPopCntFunc* popCount = nullptr;
  st_LWXPanelPopNameFunc* popName = nullptr;
  st_LWXPanelBtnClickFunc* click = nullptr;
  st_LWXPanelDrawFunc* draw = nullptr;
  st_LWXPanelZoomFunc* zoom = nullptr;
  bool divider = false;
  std::map<unsigned long, std::vector<long long>> otherHints;  // code -> values

  ValueKind Kind() const { return KindOfType(dataType.empty() ? ctrlClass : dataType); }
  bool HasItems() const { return !items.empty() || (popCount && popName); }
};

struct XPanelRecord {
  unsigned long id = 0;
  int type = LWXP_VIEW;
  std::string title;
  std::vector<XControl> controls;
  st_LWXPanelGetFunc* get = nullptr;
  st_LWXPanelSetFunc* set = nullptr;
  st_LWXPanelChangeFunc* change = nullptr;
  void* instance = nullptr;  // handed to get and set
  bool shown = false;
  int refreshes = 0;

  XControl* Control(unsigned long cid);
  // By id when `control` is a number, else by label, or "label#k" for the
  // k-th of several controls with that label (see PanelFind). Null, with
  // the reason in `why`, when that names none.
  XControl* Control(const std::string& control, std::string* why = nullptr);
};

class XPanels {
 public:
  explicit XPanels(Host& host) : host(host) {}

  static st_LWXPanelFuncs* Funcs();

  XPanelRecord* Find(st_LWXPanel* handle);
  XPanelRecord* FindId(unsigned long id);
  const std::vector<std::unique_ptr<XPanelRecord>>& All() const { return panels; }
  static st_LWXPanel* Handle(unsigned long id);

  // The control's current value as the panel shows it (see PanelUnits.h:
  // degrees, per cent, metres, an item's name): through the panel's get
  // function for a view panel with one, from the panel's own storage
  // otherwise. Empty when there is none.
  std::string ValueText(XPanelRecord& panel, XControl& control);
  // Sets a value typed as the panel shows it, converted to what the
  // plug-in holds: through the set function for a view panel, else into the
  // panel followed by the change notification. Answers false, with the
  // reason in `why` when given, when the text does not fit the control.
  bool SetValue(XPanelRecord& panel, XControl& control, const std::string& text, std::string* why = nullptr);
  // The items of a choice control: its list, or what its pop-up functions
  // name.
  std::vector<std::string> Items(const XControl& control) const;
  // One line per control: id, label (with the #k a shared one is named
  // by), control class, current value and its unit.
  std::string Listing(XPanelRecord& panel);
  // Presses a button control (its click function).
  bool Press(XPanelRecord& panel, XControl& control);
  // Calls the draw function of every drawing control into a recorded region.
  void DrawControls(XPanelRecord& panel);
  // A click at the pixel (x, y) of a drawing control's area: its zoom
  // function, journalled with its answer, and the drawing controls drawn
  // again when it answered non-zero; false when it has none.
  bool Click(XPanelRecord& panel, XControl& control, int x, int y);
  // Runs the scripted actions of one answer in order, stopping at the first
  // that does not fit (a control the panel lacks, a value its control
  // refuses, a press on a control without a click function): false, with
  // the reason in `why` when given. A list action journals the listing.
  bool Apply(XPanelRecord& panel, const PanelAnswer& answer, std::string* why = nullptr);

  // The service calls.
  st_LWXPanel* Create(int type, const st_LWXPanelControl* controls);
  void Destroy(st_LWXPanel* panel);
  void Describe(st_LWXPanel* panel, const st_LWXPanelDataDesc* data, st_LWXPanelGetFunc* get,
                st_LWXPanelSetFunc* set);
  void Hint(st_LWXPanel* panel, unsigned long cid, const LWXPanelHint* hints);
  void* FormGet(st_LWXPanel* panel, unsigned long cid);
  void FormSet(st_LWXPanel* panel, unsigned long cid, void* value);
  int Post(st_LWXPanel* panel);
  int Open(st_LWXPanel* panel);

 private:
  Host& host;
  std::vector<std::unique_ptr<XPanelRecord>> panels;
  unsigned long nextId = 1;
  int drawDepth = 0;
};

// Limits that keep a bad list from running away.
constexpr int kMaxPanelControls = 4096;
constexpr int kMaxHintEntries = 65536;
constexpr int kMaxChoiceItems = 4096;
// Width and height in pixels of every drawing control's area.
constexpr int kPanelAreaSize = 256;

}  // namespace modeler

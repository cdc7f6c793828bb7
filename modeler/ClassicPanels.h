#pragma once
// The host's "LWPanelServices": classic panels built control by control.
// Values set by the dialog script or the program reach the plug-in through
// each control's event callback. Panels and controls are kept until the host
// ends, so a control pointer the plug-in still holds never dangles.

#include <memory>
#include <string>
#include <vector>

#include "modeler/DialogScript.h"
#include "sdk/PanelServices.h"

namespace modeler {

class Host;

struct ClassicControl {
  st_LWControl control{};  // first member: the plug-in's pointer is this record
  std::string type;
  std::string label;
  std::vector<std::string> items;
  double min = 0, max = 0;
  int width = 0;
  bool horizontal = false;         // a choice whose items run in a row
  int geometry[4] = {0, 0, 0, 0};  // x, y, w, h
  st_LWPanValue value{};
  std::string text;  // storage of a text value
  void* userData = nullptr;
  st_LWPanEventFunc* event = nullptr;
  bool ghosted = false;
  unsigned long panel = 0;
};

struct ClassicPanel {
  unsigned long id = 0;
  std::string title;
  std::vector<std::unique_ptr<ClassicControl>> controls;
  void* userData = nullptr;
  st_LWPanCloseFunc* close = nullptr;
  int openFlags = 0;  // of the latest open
  bool shown = false;
  bool destroyed = false;

  // By label, or "label#k" for the k-th of several controls with that
  // label (see PanelFind), else by the control's number from 0 in the
  // order the plug-in added them. Null, with the reason in `why` when
  // given, when that names none.
  ClassicControl* Control(const std::string& control, std::string* why = nullptr);
};

class ClassicPanels {
 public:
  explicit ClassicPanels(Host& host) : host(host) {}

  static st_LWPanelFuncs* Funcs();

  ClassicPanel* Find(st_LWPanel* handle);
  // The live panel of that title shown last, or null.
  ClassicPanel* FindTitle(const std::string& title);
  const std::vector<std::unique_ptr<ClassicPanel>>& All() const { return panels; }

  // Sets a value typed as the panel shows it (see PanelUnits.h: an angle
  // in degrees, a choice by an item's name or number, a switch 0 or 1, a
  // slider's whole number within its range) and calls the control's event
  // callback. False, with the reason in `why` when given and nothing
  // changed, for text where the control takes a number, a number the
  // control cannot hold, or a control that holds no value.
  bool SetValue(ClassicControl& control, const std::string& text, std::string* why = nullptr);
  // The control's value as the panel shows it ("" for none).
  static std::string ValueText(const ClassicControl& control);
  // One line per control: its number, label (with the #k a shared one is
  // named by), type, current value with its unit, and whether it is
  // ghosted.
  std::string Listing(const ClassicPanel& panel) const;
  // Journals and answers the value and whether the control is ghosted:
  // "VALUE, ghosted" or "VALUE, enabled".
  std::string Get(const ClassicControl& control);
  // A button press: the control's event callback.
  bool Press(ClassicControl& control);
  // The user closes the panel: its close callback, then it is hidden.
  void UserClose(ClassicPanel& panel);

  st_LWPanel* Create(const char* title);
  void Destroy(st_LWPanel* panel);
  int Open(st_LWPanel* panel, int flags);
  void Close(st_LWPanel* panel);
  void SetPanel(st_LWPanel* panel, int attribute, void* value);
  st_LWControl* AddControl(st_LWPanel* panel, const char* type, const st_LWPanControlDesc* desc,
                           const char* label);

 private:
  Host& host;
  std::vector<std::unique_ptr<ClassicPanel>> panels;
};

}  // namespace modeler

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

  ClassicControl* Control(const std::string& control);
};

class ClassicPanels {
 public:
  explicit ClassicPanels(Host& host) : host(host) {}

  static st_LWPanelFuncs* Funcs();

  ClassicPanel* Find(st_LWPanel* handle);
  // The live panel of that title shown last, or null.
  ClassicPanel* FindTitle(const std::string& title);
  const std::vector<std::unique_ptr<ClassicPanel>>& All() const { return panels; }

  // Sets a value given as text and calls the control's event callback.
  bool SetValue(ClassicControl& control, const std::string& text);
  // The control's value as text ("" for none).
  static std::string ValueText(const ClassicControl& control);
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

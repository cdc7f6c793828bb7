#pragma once
// Answers to the dialogs a plug-in opens, queued by a test or the program's
// script and taken in order: file requests, colour picks, OK/cancel
// questions and modal panels (values to set, buttons to press, values to
// read, then OK or cancel). A dialog with no queued answer is cancelled, and
// the journal says so. A panel answer that does not fit its panel (a control
// the panel lacks, a value the control refuses) is a mistake of the script:
// the panel is cancelled and the mistake kept until the runner takes it.

#include <deque>
#include <optional>
#include <string>
#include <vector>

namespace modeler {

// kGet records the control's value in the journal ("panel N get ID (label)
// = value"), so a script can see what the panel shows; kList records the
// listing of every control (the control is empty).
struct PanelAction {
  enum Kind { kSet, kPress, kGet, kList } kind = kSet;
  // A control id ("0x8001" or "32769") or, when it is not a number, a label.
  std::string control;
  std::string value;  // kSet: the value as text ("1", "0.5", "1 2 3", "name")
};

struct PanelAnswer {
  PanelAnswer(std::vector<PanelAction> actions = {}, bool ok = true, std::string origin = "")
      : actions(std::move(actions)), ok(ok), origin(std::move(origin)) {}

  std::vector<PanelAction> actions;
  bool ok = true;
  // Where the answer was given ("line 3"), for the message of a mistake.
  std::string origin;
};

struct ColorAnswer {
  bool ok = false;
  float rgb[3] = {0, 0, 0};
};

class DialogScript {
 public:
  void AnswerFile(const std::string& path) { files.push_back(path); }
  void CancelFile() { files.push_back(std::nullopt); }
  void AnswerColor(float r, float g, float b) { colors.push_back(ColorAnswer{true, {r, g, b}}); }
  void CancelColor() { colors.push_back(ColorAnswer{}); }
  void AnswerOkCancel(bool ok) { okCancels.push_back(ok); }
  void AnswerPanel(const PanelAnswer& a) { panels.push_back(a); }

  // Each answers the next queued answer of its kind and drops it; nothing
  // when the queue is empty.
  std::optional<std::optional<std::string>> NextFile();
  std::optional<ColorAnswer> NextColor();
  std::optional<bool> NextOkCancel();
  std::optional<PanelAnswer> NextPanel();

  bool Empty() const;
  void Clear();
  // What is queued and was never asked for, as "2 file answers, 1 panel
  // answer (line 4)"; empty when nothing is.
  std::string Unused() const;

  // A panel answer that did not fit: the first mistake is kept (later ones
  // add nothing) until TakeMistake hands it over and forgets it.
  void Mistake(const std::string& message) {
    if (!mistake) mistake = message;
  }
  std::optional<std::string> TakeMistake() {
    auto m = std::move(mistake);
    mistake.reset();
    return m;
  }

 private:
  std::deque<std::optional<std::string>> files;
  std::deque<ColorAnswer> colors;
  std::deque<bool> okCancels;
  std::deque<PanelAnswer> panels;
  std::optional<std::string> mistake;
};

// A control reference of a PanelAction as an id, when it is a number.
std::optional<unsigned long> ControlId(const std::string& control);

}  // namespace modeler

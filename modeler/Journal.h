#pragma once
// What the host saw the plug-in do: messages it showed, drawing it did, host
// commands, dialogs and panel events. Tests read the records; the program
// echoes every line as it is recorded.

#include <functional>
#include <string>
#include <vector>

namespace modeler {

struct Message {
  std::string kind;  // "info", "warning", "error" or "okcancel"
  std::string title;
  std::string line1, line2;
  int answer = 0;  // okcancel only
};

struct DrawOp {
  enum Kind { kMove, kLine, kCircle, kText, kBox, kBorder, kPanelLine, kPanelText } kind = kMove;
  float pos[3] = {0, 0, 0};
  int arg = 0;          // line style, coordinate flag, circle flags or justification
  double radius = 0;    // circle radius
  std::string text;     // text
  int rect[4] = {0, 0, 0, 0};  // panel drawing: x, y, width or x2, height or y2
  int colour[3] = {0, 0, 0};   // panel drawing: palette index, or RGB
};

// One drawing call of the plug-in: a tool's draw, a custom polygon's display
// or a drawing control of a panel.
struct DrawPass {
  std::string source;
  int axis = 0;
  double pxScale = 0;
  std::vector<DrawOp> ops;
};

class Journal {
 public:
  std::vector<Message> messages;
  std::vector<DrawPass> draws;
  std::vector<std::string> lines;  // every record as a line of text

  // Called with each line as it is recorded (the program prints them).
  std::function<void(const std::string&)> echo;

  // How many records the journal keeps of each kind (lines, messages, drawn
  // operations); 0 keeps all. Past twice the bound the oldest half goes, so
  // a long run holds what it printed last, not all it ever printed; the
  // draw pass being recorded always stays whole.
  std::size_t keep = 0;

  void Note(const std::string& line);
  void AddMessage(const Message& m);
  // Starts a pass; ops go to draws.back() until the pass is closed.
  DrawPass& BeginDraw(const std::string& source, int axis, double pxScale);
  void AddDrawOp(const DrawOp& op);
  void EndDraw();

  void Clear();

 private:
  void Trim();

  bool drawing = false;
  std::size_t drawnOps = 0;  // over every pass in `draws`
};

std::string DrawOpText(const DrawOp& op);

}  // namespace modeler

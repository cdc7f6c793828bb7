/*
 * Turns what happens to the host into text lines, hands them to echo and stores them beside the
 * structured records. AddMessage and the draw calls store their record first and then go through
 * Note, so trimming there already sees the new record. BeginDraw, AddDrawOp and EndDraw share the
 * drawing flag, which tells whether the last pass still takes operations.
 */
#include "modeler/Journal.h"

#include <cstdio>

namespace modeler {

namespace {

std::string F(double v) {
  char buf[40];
  // Nine significant digits identify a float exactly, so 0.1f prints as 0.100000001; a double may
  // lose digits here.
  std::snprintf(buf, sizeof buf, "%.9g", v);
  return buf;
}

}  // namespace

std::string DrawOpText(const DrawOp& op) {
  const std::string at = F(op.pos[0]) + " " + F(op.pos[1]) + " " + F(op.pos[2]);
  switch (op.kind) {
    case DrawOp::kMove:
      return "move " + at + " style " + std::to_string(op.arg);
    case DrawOp::kLine:
      return "line " + at;
    case DrawOp::kCircle:
      return "circle " + F(op.radius) + " flags " + std::to_string(op.arg);
    case DrawOp::kText:
      return "text \"" + op.text + "\" justify " + std::to_string(op.arg);
    case DrawOp::kBox:
      return "box " + std::to_string(op.rect[0]) + " " + std::to_string(op.rect[1]) + " " +
             std::to_string(op.rect[2]) + " " + std::to_string(op.rect[3]) + " colour " +
             std::to_string(op.colour[0]) + " " + std::to_string(op.colour[1]) + " " +
             std::to_string(op.colour[2]);
    case DrawOp::kBorder:
      return "border " + std::to_string(op.rect[0]) + " " + std::to_string(op.rect[1]) + " " +
             std::to_string(op.rect[2]) + " " + std::to_string(op.rect[3]) + " indent " +
             std::to_string(op.arg);
    case DrawOp::kPanelLine:
      return "pline " + std::to_string(op.rect[0]) + " " + std::to_string(op.rect[1]) + " " +
             std::to_string(op.rect[2]) + " " + std::to_string(op.rect[3]) + " colour " +
             std::to_string(op.colour[0]);
    case DrawOp::kPanelText:
      return "ptext " + std::to_string(op.rect[0]) + " " + std::to_string(op.rect[1]) + " \"" +
             op.text + "\" colour " + std::to_string(op.colour[0]);
  }
  return "?";
}

void Journal::Note(const std::string& line) {
  lines.push_back(line);
  if (echo) echo(line);
  // With keep at 10, the 21st line cuts the list to 10, so the erase does not run on every call.
  if (keep > 0 && lines.size() > 2 * keep) Trim();
}

void Journal::Trim() {
  if (lines.size() > keep) lines.erase(lines.begin(), lines.end() - static_cast<std::ptrdiff_t>(keep));
  if (messages.size() > keep)
    messages.erase(messages.begin(), messages.end() - static_cast<std::ptrdiff_t>(keep));
  // Passes are dropped whole, and drop + 1 spares the last one even when it alone exceeds the
  // bound. With keep 10 and passes of 30 and 5 operations, the first goes and drawnOps falls from
  // 35 to 5.
  std::size_t drop = 0;
  while (drawnOps > keep && drop + 1 < draws.size()) drawnOps -= draws[drop++].ops.size();
  draws.erase(draws.begin(), draws.begin() + static_cast<std::ptrdiff_t>(drop));
}

void Journal::AddMessage(const Message& m) {
  messages.push_back(m);
  if (keep > 0 && messages.size() > 2 * keep) Trim();
  std::string line = "message " + m.kind;
  if (!m.title.empty()) line += " [" + m.title + "]";
  line += ": " + m.line1;
  if (!m.line2.empty()) line += " | " + m.line2;
  if (m.kind == "okcancel") line += m.answer ? " -> ok" : " -> cancel";
  Note(line);
}

DrawPass& Journal::BeginDraw(const std::string& source, int axis, double pxScale) {
  draws.push_back(DrawPass{source, axis, pxScale, {}});
  drawing = true;
  Note("draw " + source);
  return draws.back();
}

void Journal::AddDrawOp(const DrawOp& op) {
  // A stray operation opens a pass that stays open, so the ones after it join it until EndDraw or
  // another BeginDraw.
  if (!drawing) BeginDraw("(outside a draw call)", 0, 0);
  draws.back().ops.push_back(op);
  ++drawnOps;
  Note("  " + DrawOpText(op));
}

void Journal::EndDraw() { drawing = false; }

void Journal::Clear() {
  messages.clear();
  draws.clear();
  lines.clear();
  drawing = false;
  drawnOps = 0;
}

}  // namespace modeler

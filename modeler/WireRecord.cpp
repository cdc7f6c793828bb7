/*
 * Turns each wire-drawing call into a DrawOp added to the current host's journal; WireAccess puts
 * the four calls into the table through which a tool reaches them.
 */
#include "modeler/WireRecord.h"

#include "modeler/Host.h"

namespace modeler {

namespace {

void Record(DrawOp op) {
  // Without a current host the operation is dropped.
  if (Host* h = Host::Current()) h->journal.AddDrawOp(op);
}

DrawOp At(DrawOp::Kind kind, const float position[3], int arg) {
  DrawOp op;
  op.kind = kind;
  for (int k = 0; k < 3; ++k) op.pos[k] = position[k];
  op.arg = arg;
  return op;
}

}  // namespace

void WireMove(void*, const float position[3], int style) {
  // A null position records nothing, so no operation carries a made-up point.
  if (position) Record(At(DrawOp::kMove, position, style));
}

void WireLine(void*, const float position[3], int flags) {
  if (position) Record(At(DrawOp::kLine, position, flags));
}

void WireCircle(void*, double radius, int flags) {
  DrawOp op;
  op.kind = DrawOp::kCircle;
  op.radius = radius;
  op.arg = flags;
  Record(op);
}

void WireText(void*, const char* text, int justify) {
  DrawOp op;
  op.kind = DrawOp::kText;
  // A null text is still recorded, as an empty label.
  op.text = text ? text : "";
  op.arg = justify;
  Record(op);
}

st_LWWireDrawAccess WireAccess(int axis, double pxScale) {
  st_LWWireDrawAccess access{};
  access.moveTo = &WireMove;
  access.lineTo = &WireLine;
  access.circle = &WireCircle;
  access.text = &WireText;
  access.axis = axis;
  access.pxScale = pxScale;
  return access;
}

}  // namespace modeler

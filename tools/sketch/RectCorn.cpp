/*
 * Keeps the corner and edge switches of a rectangle tool and puts toggle buttons for them on its
 * work plane. The corner switches are the cell's own fields, while the edge switches are links to
 * values owned elsewhere, set through the SetXxxEdg methods. Refresh finds the tool through the
 * parent tag, makes buttons that are missing and updates those that exist. The tool owns the
 * buttons and the cell only watches them, so a dropped button reads as null and is made again.
 */
#include "tools/sketch/RectCorn.h"

#include "cells/FieldTable.h"
#include "cells/Tag.h"
#include "cells/TagPath.h"
#include "tools/framework/CsSwitch.h"
#include "tools/framework/UcsBut.h"
#include "tools/sketch/RectTool.h"

namespace {

// The order must follow the enum in RectCorn, because TagAt takes these positions: Edg is the
// fourth entry and kEdg is 3.
constexpr FieldDesc kRectCornFields[] = {
    IntField("Enabled", 0),  IntField("LeftCorn", 0), IntField("RightCorn", 0), ExField("Edg"),
    ExField("LeftEdg"),      ExField("RightEdg"),     ExField("DownEdg"),        ExField("UpEdg"),
};

// Older trees named the two corner switches "Left" and "Right".
constexpr LegacyDesc kRectCornLegacy[] = {
    {IntField("Left", 0), 5.5103, 2018.1,
     [](TagPath& p) {
       p.byName = true;
       p.AddItem(RectCorn::kCellSKey, -1, 0, "LeftCorn");
     }},
    {IntField("Right", 0), 5.5103, 2018.1,
     [](TagPath& p) {
       p.byName = true;
       p.AddItem(RectCorn::kCellSKey, -1, 0, "RightCorn");
     }},
};

// The tag an edge field follows, when it owns a value.
Tag* Linked(const RectCorn& c, int index) {
  // Null for a field that is not a link, has no target, or whose target holds no value, so callers
  // need only one test.
  const BTag* t = c.TagAt(index);
  Tag* b = t && t->IsExTag() ? static_cast<const ExTag*>(t)->Bound() : nullptr;
  return b && b->Get() ? b : nullptr;
}

bool Gone(const SSlave<UcsBut>& b) { return b.Obj() == nullptr; }

}  // namespace

constinit const FieldTable RectCorn::kFields{nullptr, kRectCornFields, kRectCornLegacy};

ZARVO_CELL_CREATE(RectCorn)

RectCorn::RectCorn() { AllocTagsOf(kFields); }

RectCorn::~RectCorn() = default;

void RectCorn::SetEdg(Tag& t) { RelinkExTag(TagAt(kEdg), t); }
void RectCorn::SetLeftEdg(Tag& t) { RelinkExTag(TagAt(kLeftEdg), t); }
void RectCorn::SetRightEdg(Tag& t) { RelinkExTag(TagAt(kRightEdg), t); }
void RectCorn::SetDownEdg(Tag& t) { RelinkExTag(TagAt(kDownEdg), t); }
void RectCorn::SetUpEdg(Tag& t) { RelinkExTag(TagAt(kUpEdg), t); }

bool RectCorn::IsLeftCorn() const { return TagIntOf(TagAt(kEnabled)) != 0 && TagIntOf(TagAt(kLeftCorn)) != 0; }
bool RectCorn::IsRightCorn() const { return TagIntOf(TagAt(kEnabled)) != 0 && TagIntOf(TagAt(kRightCorn)) != 0; }

// The parent is the tag holding this cell, and that tag's owner is the tool. Null when the cell
// stands alone or belongs to another kind of owner.
RectTool* RectCorn::Tool() const {
  const auto* tag = dynamic_cast<const BTag*>(Parent());
  return tag ? dynamic_cast<RectTool*>(tag->Owner()) : nullptr;
}

void RectCorn::Refresh() {
  RectTool* tool = Tool();
  if (tool && TagIntOf(TagAt(kEnabled)) != 0) {
    // Yields a field only when it is a plain Tag, which makes the static_cast valid.
    auto own = [&](int index) -> Tag* {
      BTag* t = TagAt(index);
      return t && t->IsTag() ? static_cast<Tag*>(t) : nullptr;
    };
    // Corner buttons, made once and again after the tool dropped them.
    if (Gone(leftCornBut) && own(kLeftCorn))
      leftCornBut = tool->AddBToolButton(-2, 0, BUTSIZE_S, BUTTYPE_SWITCH, 0, "corn", *own(kLeftCorn));
    if (Gone(rightCornBut) && own(kRightCorn))
      rightCornBut = tool->AddBToolButton(2, 0, BUTSIZE_S, BUTTYPE_SWITCH, 0, "corn", *own(kRightCorn));
    // Handles are set on every refresh, so buttons made earlier also follow the tool's current
    // handles.
    if (UcsBut* b = leftCornBut.Obj()) b->handle = tool->LeftEdgHndSL();
    if (UcsBut* b = rightCornBut.Obj()) b->handle = tool->RightEdgHndSL();

    // Edg governs the four sides: without its link no edge button is made, and its value shows or
    // hides them together.
    if (Tag* edg = Linked(*this, kEdg)) {
      struct Side {
        SSlave<UcsBut>& but;
        int field;
        int column, row;
        SSlave<Hnd> anchor;
      };
      Side sides[4] = {
          {leftEdgBut, kLeftEdg, 0, -3, tool->LeftEdgHndSL()},
          {rightEdgBut, kRightEdg, 0, 3, tool->RightEdgHndSL()},
          {upEdgBut, kUpEdg, 2, 0, tool->UpEdgHndSL()},
          {downEdgBut, kDownEdg, -2, 0, tool->DownEdgHndSL()},
      };
      const bool on = TagIntOf(edg) != 0;
      for (Side& s : sides) {
        // A side whose link is missing gets no button.
        Tag* bound = Linked(*this, s.field);
        if (Gone(s.but) && bound)
          s.but = tool->AddBToolButton(s.row, s.column, BUTSIZE_S, BUTTYPE_SWITCH, 0, "edge", *bound);
        if (UcsBut* b = s.but.Obj()) {
          b->handle = s.anchor;
          b->shown = on;
        }
      }
      // The side edge buttons move outward to make room for the corner
      // buttons.
      if (UcsBut* b = leftEdgBut.Obj()) b->row = leftCornAvailable ? -3 : -2;
      // Mirrors the left side: the corner button sits at row 2, so the edge button takes row 3
      // beside an available corner and row 2 otherwise.
      if (UcsBut* b = rightEdgBut.Obj()) b->row = rightCornAvailable ? 3 : 2;
    }
    // Both corner buttons exist while the cell is enabled; availability only decides whether they
    // are visible.
    if (UcsBut* b = leftCornBut.Obj()) b->shown = leftCornAvailable;
    if (UcsBut* b = rightCornBut.Obj()) b->shown = rightCornAvailable;
  }
  HCell::Refresh();
}

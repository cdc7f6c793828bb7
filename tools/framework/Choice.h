#pragma once
// Choice: something the user can choose and work with in the scene, an
// object or a utility. It forwards reset, mouse and draw requests to its
// interactive tool when it has one, takes part in the parent suggestion
// protocol (how a parent is proposed, whether a candidate is acceptable,
// the notes shown), and gives access to its tool and panel.
//
// Choice_SetSuggest is the message that marks a parent suggestion as
// requested.

#include "cells/HCell.h"
#include "foundation/math/BBox.h"
#include "foundation/ownership/SMaster.h"

class BTool;
class Scene;
class Viewport;
class Wrap;
class NumPanel;

class Choice : public HCell {
  ZARVO_CELL_CLASS(Choice, HCell)
  ZARVO_CELL_FIELDS()

 public:
  // Field indices. SetSuggest (ec_SetSuggest) is every choice's first field:
  // 1 once a Choice_SetSuggest message arrived, 2 for a tool started
  // without a parent object.
  enum : int { kSetSuggest };
  // Answers of CalcSuggestSelMethod (ec_Suggest): the source of a parent
  // candidate.
  enum : int { kSuggestNone = 0, kSuggestSelected = 1, kSuggestPicked = 2 };

  Choice();

  // A Choice_SetSuggest message sets "SetSuggest" to 1 without marking the
  // field changed; every message gets an empty reply.
  SSlave<Cell> Processing(const Cell& message) override;
  void AllocTags() override;
  void DefaultTags() override;

  // The tool's reset when the choice is a tool; nothing otherwise.
  virtual void Reset();
  virtual void ResetDrawBuff();
  // How a parent is proposed: none here.
  virtual int CalcSuggestSelMethod() const;
  // The box of the choice in the viewport's 2D drawing system; false (box
  // untouched): none.
  virtual bool CalcVptBox(BBox2D<double>& out, const Viewport& vp) const;
  virtual bool IsTool() const;
  virtual bool IsSuggestNecessary() const;
  // Whether candidate is acceptable as this choice's parent: here only an
  // empty observer or one whose node is gone (a choice that takes no
  // parent refuses every real node).
  virtual bool IsSuggestValid(SSlave<Wrap>& candidate) const;
  // Passes the scene event's phase to the tool (0 down, 1 up, 2 move,
  // 3 hover) and answers the tool's result; 0 without tool, and for any
  // other phase, with nothing called.
  virtual int Mouse(Scene& scene);
  // The tool draws itself (handles on); nothing without tool.
  virtual void Draw(Viewport& vp, Scene& scene);
  // The notes shown while a parent is sought; null shows nothing.
  virtual const char* StartNote() const;
  virtual const char* SuggestNoteA() const;
  virtual const char* SuggestNoteB() const;
  // The interactive tool, null without one; IsTool says whether these
  // give one.
  virtual const BTool* Tool() const;
  virtual BTool* ToolM();
  virtual NumPanel* PanelM();

  // Whether the choice is a tool whose class is T or derives from T
  // (T = CsTool or EditTool), walking the registry's base keys.
  template <class T>
  bool IsToolCast() const;

  // Thin members over the field table: the field's default (0, field
  // marked changed), the field list step, the legacy step ("ParentName",
  // retired 5.5, read and dropped; other indices leave out empty).
  void SetSuggestDefault();
  void MoveToDataItems855();
  void AllocLegacyTag858(int index, SObject<LegacyTag>& out);

  // The SetSuggest field's value (0 without the field) and its change.
  int SetSuggest() const;
  void SetSetSuggest(int v);

 private:
  bool IsToolOfKey(unsigned long long key) const;
};

// The message asking a choice to mark a parent suggestion as requested.
class Choice_SetSuggest : public Cell {
  ZARVO_CELL_CLASS(Choice_SetSuggest, Cell)
};

class CsTool;
class EditTool;
extern template bool Choice::IsToolCast<CsTool>() const;
extern template bool Choice::IsToolCast<EditTool>() const;

#pragma once
// BoolObj: the base of the objects that can be combined with the object
// below them. In mode "off" it builds its own geometry; in "add", "sub" and
// "int" it is a modifier that changes its parent node's output through the
// write-back, and asks for that parent through the suggestion protocol.
// Its "BoolOpt" is linked with the options root, so every new object starts
// with the mode and reduce switch used last.

#include "objects/base/LwGObj.h"

class AutoParentOpt;
class BoolObjOpt;
class NumPanel;
struct s_PanGenHelper;

class BoolObj : public LwGObj {
  ZARVO_CELL_CLASS(BoolObj, GObj)
  ZARVO_CELL_FIELDS()

 public:
  // Field indices (after "SetSuggest" and "UV").
  enum : int { kBoolOpt = 2 };
  // BoolObjOpt's fields.
  enum : int { kBoolMode = 0, kReduce = 1 };

  BoolObj();
  ~BoolObj() override;

  // The "Mode" of the options' "BoolAutoParent"; none without options.
  int CalcSuggestSelMethod() const override;
  bool IsSuggestNecessary() const override { return IsModify(); }
  // An empty observer (or a gone node) is accepted, a node without object
  // refused; otherwise only a candidate that builds geometry of its own.
  bool IsSuggestValid(SSlave<Wrap>& candidate) const override;
  // The tool's answer; a first click (7) of a modifier that has no parent
  // suggested falls back to mode "off" (the field marked changed).
  int Mouse(Scene& scene) override;
  const char* SuggestNoteB() const override { return "Or disable Boolean Mode!"; }
  // Initialised; "BoolOpt" linked both ways with the options' "BoolOpt";
  // the options' "BoolAutoParent" added as a root of the object's panel
  // when it has one.
  void IniObj() override;
  bool IsBuild() const override { return BoolMode() == 0; }
  bool IsModify() const override { return BoolMode() != 0; }
  bool IsLinkMe() const override { return IsModify(); }
  // Cuts, adds to or intersects target's volumes with this object's
  // polygons (mode "off": writes them plainly). Nothing for a target that
  // holds no object or for a flat object. Without a construction-plane tool
  // the work plane is the default frame and no polygon area slices.
  void WriteModifier(Wrap& target, double tol) override;
  // Concrete objects supply their own.
  void Refresh() override {}

  // Declares the panel group "Boolean" and the parent choice.
  static void AddPanel(NumPanel& panel, s_PanGenHelper& gen);

  // Thin names over the field table.
  void MoveToDataItems1045();
  // The field index of a name (-1 for none); id receives 1045 for
  // "BoolOpt", and 861 (the object base's declaration) for any other name.
  static int StatTagFind1045(const char* name, int& id) {
    const int i = StatTagFind(name);
    id = i == kBoolOpt ? 1045 : 861;
    return i;
  }
  void BoolOptDefault();
  // The "BoolOpt" value; null when the field is missing.
  BoolObjOpt* BoolOpt() const;
  // "BoolMode" (0 without the field), and its change with the field marked.
  int BoolMode() const;
  int Reduce() const;
  void SetBoolModeDirt(int mode);
};

#pragma once
// ExplodeUtil: a utility with a vector input and a panel section "Explode"
// whose change does nothing: Modify leaves every node, its mesh and its
// placement as they are. Made only through the class registry.

#include "tools/modify/UtilFrame.h"

class VectorTool;

class ExplodeUtil : public UtilFrame {
  ZARVO_CELL_CLASS(ExplodeUtil, Util)
  ZARVO_CELL_FIELDS()

 public:
  // The fields; the tool in mode 1; the panel; no buttons.
  ExplodeUtil();
  ~ExplodeUtil() override;

  // The tool's guides, without distances.
  void Draw(Viewport& vp, Scene& scene) override;
  using Util::Modify;
  // Nothing: no mesh, placement, clone or message changes.
  void Modify(Wrap& wrap, int index, Scene& scene) override;

  VectorTool* VecT() const;

 protected:
  void IniTool() override;
  NumPanel& Declaration() const override;
};

// The static panel declaration the utility's panel is filled from.
NumPanel& ExplodeUtil_GetNumPanel();
// Declares the explode utility's panel on `panel`: the work-plane and
// snapping section and the group "Explode", without controls.
void ExplodeUtil_DeclarePanel(NumPanel& panel);

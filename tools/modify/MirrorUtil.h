#pragma once
// MirrorUtil ("Mirror Snap"): the utility that mirrors each node it is
// applied to across the plane through its VectorTool's pivot and direction
// handle that holds the tool's Z axis, as a node (the placement is
// mirrored, a copy is a node clone) or as a mesh (the polygons and surfaces
// are written again mirrored and reversed). With "Modify" -> "MirrorClone"
// on the source stays and a mirrored copy is added. Made only through the
// class registry.

#include "tools/modify/UtilFrame.h"

class VectorTool;

class MirrorUtil : public UtilFrame {
  ZARVO_CELL_CLASS(MirrorUtil, Util)
  ZARVO_CELL_FIELDS()

 public:
  // The fields; the tool in mode 4 (the mirror line with its centre); the
  // panel; the buttons "Node" and "Mesh".
  MirrorUtil();
  ~MirrorUtil() override;

  const char* StartNote() const override { return "Mirror Snap"; }
  // The tool's guides, without distances.
  void Draw(Viewport& vp, Scene& scene) override;
  using Util::Modify;
  // Mirrors one node (index: its clone list). Nothing without a pivot and
  // a direction handle, a down coordinate system or a tool frame. A mirror
  // line shorter than 1e-10, or running along the tool's Z axis, names no
  // plane and is refused ("Mirror line has no direction!"), as are handles
  // or frames that are not finite ("Mirror line is not a number!").
  void Modify(Wrap& wrap, int index, Scene& scene) override;

  VectorTool* VecT() const;

 protected:
  void IniTool() override;
  NumPanel& Declaration() const override;
};

// The static panel declaration the utility's panel is filled from.
NumPanel& MirrorUtil_GetNumPanel();
// Declares the mirror utility's panel on `panel`.
void MirrorUtil_DeclarePanel(NumPanel& panel);

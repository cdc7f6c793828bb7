#pragma once
// PipeObj: the parametric pipe. It keeps its chain input ("NetT"), the pipe
// options ("Pipe", linked with the options' "Pipe") and its panel as
// fields, and sweeps a square or round section along the chain whenever a
// field changed. Older trees (up to 5.5103) kept a panel of the retired
// class and an output kind; both are read and dropped: the object always
// builds polygons.
//
// PipeObj_Close and PipeObj_DeleteLast are the messages the panel's two
// buttons send to the object.

#include "objects/base/BoolObj.h"
#include "tools/legacy/PrimObj.h"

class NetTool;
class NumPanel;
class PipeObjOpt;

class PipeObj : public BoolObj {
  ZARVO_CELL_CLASS(PipeObj, BoolObj)
  ZARVO_CELL_FIELDS()

 public:
  // Field indices (after "SetSuggest", "UV" and "BoolOpt").
  enum : int { kNetT = 3, kPipe = 4, kPan = 5 };
  // PipeObjOpt's fields.
  enum : int {
    kMode = 0,
    kRailDiv = 1,
    kShapeType = 2,
    kSides = 3,
    kWidth = 4,
    kOfsMode = 5,
    kOffset = 6,
    kShowId = 7,
    kShowDist = 8,
    kShowAng = 9,
    kShowWght = 10,
    kShowRad = 11,
  };

  PipeObj();
  ~PipeObj() override;

  // When dirty: a changed "Mode" gives the chain's handles their value kind
  // (radii for Round, weights for Curve, none for Line); then the fields
  // refreshed, the geometry reset and built again.
  void Refresh() override;
  // The two message cells; any other cell does nothing.
  SSlave<Cell> Processing(const Cell& message) override;
  // "Pan", "Pipe" and "NetT" to their defaults, then the base's fields.
  void DefaultTags() override;
  bool IsTool() const override { return true; }
  // The object base's drawing, then the chain's labels as "Pipe" asks.
  void Draw(Viewport& vp, Scene& scene) override;
  const char* StartNote() const override { return "Create Pipe"; }
  const BTool* Tool() const override;
  BTool* ToolM() override;
  NumPanel* PanelM() override;
  // The object base's set-up; "Pipe" linked with the options' "Pipe", each
  // "UV" field with the same field of "PrimUV", the chain's "Radius" with
  // "PipeRadius"; the free chain with the three path buttons; the panel
  // given its roots and filled from the static declaration.
  void IniObj() override;
  // The polygons with their UV maps, then the surfaces, into the element
  // model.
  void Write() override;
  int CSysOwner() const override { return 0; }

  // Builds the pipe from the fields along the chain (in the chain tool's
  // frame, moved by the offset); false when the chain cannot be exported
  // (fewer than two points). fault receives why nothing was built.
  bool AllocPipe(e_PipeFault* fault = nullptr);
  // The pipe builders over the object's geometry, rounding with the
  // chain tool's threshold.
  e_PipeFault AllocPipe(int type, int shape, double width, int sides, int prim, int railDiv,
                        const VectorArray<Vec3<double>, double>& points, const DynamicArray<double>& values,
                        bool closed, int colour, const char* mapName, st_UV_OPTIONS& uv, double threshold);
  e_PipeFault AllocPipePolys(int shape, double width, int sides, int prim, int railDiv,
                             const VectorArray<Vec3<double>, double>& points, const DynamicArray<double>& values,
                             bool closed, const char* mapName, st_UV_OPTIONS& uv, double threshold);
  e_PipeFault AllocPipeNurbs(int shape, double width, int prim, int railDiv,
                             const VectorArray<Vec3<double>, double>& points, const DynamicArray<double>& values,
                             bool closed, double threshold);

  NetTool* NetT() const;
  PipeObjOpt* Pipe() const;

 private:
  // The object's twin of the builder: its chain tool's threshold.
  PrimTwin Twin() const;
};

class PipeObj_Close : public Cell {
  ZARVO_CELL_CLASS(PipeObj_Close, Cell)
};

class PipeObj_DeleteLast : public Cell {
  ZARVO_CELL_CLASS(PipeObj_DeleteLast, Cell)
};

// The chain handles' value kind for a path kind: radii for Round (2),
// weights for Curve (1), no value otherwise, marked.
void PipeApplyValueKind(NetTool& tool, int mode);

// Declares the pipe object's panel on `panel`: the work plane's snapping,
// the boolean group, then "Primitive" (section and width) and "Tool" (path,
// offset, the chain's lock and buttons, the labels).
void PipeObj_DeclarePanel(NumPanel& panel);
// The static declaration the objects' panels are filled from, built on the
// first call.
NumPanel& PipeObj_GetNumPanel();

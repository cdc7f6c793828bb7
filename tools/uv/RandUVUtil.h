#pragma once
// RandUVUtil ("Random UV"): the UV utility that scatters existing UV
// layouts. Every closed volume of the object gets its own random shift in U
// and V, a random turn about the mean of its UVs and a random uniform scale
// about the UV origin, within the half-ranges of its "Data" (a RandUVOpt
// linked with the options' "RandUV"), so that repeated pieces do not all show
// the same part of a texture. Made only through the class registry.
//
// Draws come from the shared generator (RandInt, 0 .. 2147483647 on every
// platform), four per volume in the order U shift, V shift, turn, scale; no
// seed is set. With every range 0 the UVs stay as they are. A negative scale
// factor is clamped to 0. A range that is not a number is refused
// ("Random range is not a number!") and changes nothing.

#include "tools/uv/UVUtil.h"

class RandUVOpt;
template <class P, class PL, class T>
class UVMap;
class Pol;
class Polys;

class RandUVUtil : public UVUtil {
  ZARVO_CELL_CLASS(RandUVUtil, UVUtil)
  ZARVO_CELL_FIELDS()

 public:
  enum : int { kData = 8, kPan = 9 };

  // The fields, "Data" linked with the options' "RandUV", the panel.
  RandUVUtil();
  ~RandUVUtil() override;

  void Refresh() override;
  void Draw(Viewport& vp, Scene& scene) override { UVUtil::Draw(vp, scene); }
  const char* StartNote() const override { return "Random UV"; }
  NumPanel* PanelM() override;
  // Roots: the utility, the options root; then the declaration.
  void IniPanel() override;
  // No wrap of its own: an empty observer.
  SSlave<Wrap> ActiveWrap() override { return SSlave<Wrap>(); }
  // Each volume's UVs in the map scattered, and the volume written anew.
  void ModifyUV(SSlave<GObj> obj, Wrap& wrap, const char* uvMapName) override;
  // Volumes with their UV maps.
  ObjAllocFlag ModifyFlag() const override { return 0x08 | 0x10; }

  RandUVOpt* Data() const;
};

// A random fraction in [0, 1]: |x| / 2147483647 of the shared generator's
// next value.
double RandUvFraction();

// The half-ranges of the random UV change, as RandUVOpt holds them.
struct RandUvRanges {
  double posU = 0, posV = 0, rotate = 0, scale = 0;
};

// One volume's change: draws r1..r4 and shifts, turns (about their mean) and
// scales the UV values the listed polygons use in map, each value once.
void RandUvScatter(UVMap<Polys, Pol, double>& map, const DynamicArray<int>& pols, const RandUvRanges& ranges);

// The static panel declaration the utility's panel is filled from.
NumPanel& RandUVUtil_GetNumPanel();
// Declares the random UV utility's panel on `panel`.
void RandUVUtil_DeclarePanel(NumPanel& panel);

#pragma once
// KnifeUtil ("Knife"): the cut utility that slices along the line drawn
// with its VectorTool (mode 4), from the pivot to the direction handle,
// and, with the options' "KnifeBlades" on, along "KnifeBladeCount" parallel
// lines on each side, "KnifeBladeDist" apart in the work plane. Its lines
// are open, so a knife always slices. Made only through the class
// registry.

#include <vector>

#include "foundation/math/Vec.h"
#include "tools/modify/CutUtil.h"

class VectorTool;

class KnifeUtil : public CutUtilFrame {
  ZARVO_CELL_CLASS(KnifeUtil, CutUtil)
  ZARVO_CELL_FIELDS()

 public:
  // The fields ("SetSuggest", "VecT", "Pan"); the tool in mode 4; the
  // panel; the five cut buttons.
  KnifeUtil();
  ~KnifeUtil() override;

  const char* StartNote() const override { return "Knife"; }
  // The base drawing, the tool's guides (no distances), then each side
  // blade in colour 6 while "KnifeBlades" is on.
  void Draw(Viewport& vp, Scene& scene) override;
  // The blade, then for k = 1 ... count the blade moved by +k and by -k
  // times the spacing across it; false without a direction handle. Lines
  // whose ends coincide are not made (a curve set refuses them).
  bool CalcCutCurs(Curs& curs) override;
  bool IsClosedCut() const override { return false; }

  // One line of the knife: start and end, in world coordinates.
  struct Line {
    Vec3<double> a, b;
  };
  // The blade and its side blades in cutting order; empty without a pivot
  // or a direction handle. With P1 the pivot, P2 the direction handle and n
  // the work plane's normal: d = (P1 - P2) / |P1 - P2| (zero for handles
  // that coincide), s = n x d made unit (zero when n and d are parallel),
  // and side blade k lies k * "KnifeBladeDist" * s away on either side.
  std::vector<Line> Blades() const;
  // The side blades on each side: "KnifeBladeCount" while "KnifeBlades" is
  // on, else 0; also 0 when 1 + 2 * count would not fit 32 bits, when it
  // is above kMaxSideBlades, or when "KnifeBladeDist" is no number (the
  // blade alone then cuts).
  static int SideBladeCount();
  // The most side blades on each side the knife makes: a count that fits
  // 32 bits but runs into hundreds of millions of lines would exhaust the
  // memory before the first cut.
  static constexpr int kMaxSideBlades = 100000;

  VectorTool* VecT() const;

 protected:
  // Mode 4: the vector with a handle at its middle.
  void IniTool() override;
  NumPanel& Declaration() const override;
};

// The static panel declaration the utility's panel is filled from.
NumPanel& KnifeUtil_GetNumPanel();
// Declares the knife's panel on `panel`.
void KnifeUtil_DeclarePanel(NumPanel& panel);

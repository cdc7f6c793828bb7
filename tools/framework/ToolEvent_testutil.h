#pragma once
// Test helpers of the tool event, the picks and the handles: an event
// without a host, and a viewport whose view state the test sets and which
// records what is drawn into it.

#include <string>
#include <utility>
#include <vector>

#include "tools/framework/BEvent.h"
#include "tools/framework/Viewport.h"

// The event as the tool framework sees it, without a host.
class PlainEvent : public BEvent {
 public:
  PlainEvent() = default;
  explicit PlainEvent(BEvent& src) : BEvent(src) {}
  void SnapPlatfLenght(double&) const override {}
  Vec3<double> SnapPlatfPnt() override { return Vec3<double>(); }
};

class RecordingViewport : public Viewport {
 public:
  struct Line {
    Vec3<double> a, b;
    e_Col col;
  };
  struct Text {
    Vec2<int> p;
    std::string text;
    e_Col col;
    int anchor;
  };
  struct WorldText {
    Vec3<double> p;
    int pixels;
    std::string text;
    e_Col col;
    bool up;
  };
  std::vector<Line> lines;
  std::vector<Vec3<double>> pnts;
  std::vector<std::pair<e_BrushSize, e_Col>> pntStyles;  // brush and colour of each point
  std::vector<Text> texts;
  std::vector<WorldText> worldTexts;
  std::vector<Vec3<double>> crosses;

  void DRAW_LINE(const Vec3<double>& a, const Vec3<double>& b, e_Col col) override { lines.push_back({a, b, col}); }
  void DRAW_PNT(const Vec3<double>& p, e_BrushSize brush, e_Col col) override {
    pnts.push_back(p);
    pntStyles.push_back({brush, col});
  }
  void DRAW_TEXT_PIX(const Vec2<int>& p, const char* text, e_Col col, int anchor) override {
    texts.push_back({p, text ? text : "", col, anchor});
  }
  void DRAW_TEXT_UP(const Vec3<double>& p, int pixels, const char* text, e_Col col) override {
    worldTexts.push_back({p, pixels, text ? text : "", col, true});
  }
  void DRAW_TEXT_RIGHT(const Vec3<double>& p, int pixels, const char* text, e_Col col) override {
    worldTexts.push_back({p, pixels, text ? text : "", col, false});
  }
  void DRAW_CROSS_SCR(const Vec3<double>& p, int, e_Col) override { crosses.push_back(p); }
  int NurbsDiv() const override { return 1; }
  int WghtDigits() const override { return 2; }
  int KnotDigits() const override { return 2; }
  bool CalcObjPixScale(double&, const Vec3<double>&) override { return true; }
};

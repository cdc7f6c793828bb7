#pragma once
// BShapeLibrary: what the construction-plane tools and the corner snap
// constraint ask of a shape library: its files, the current file index,
// whether that file is a valid preset, its current shape and that shape's
// size. The library itself implements it.

#include "foundation/math/Vec.h"

class Cell;

class BShapeLibrary {
 public:
  virtual ~BShapeLibrary() = default;
  virtual int FileCount() const = 0;
  virtual int CurrentIndex() const = 0;
  virtual void SetCurrentIndex(int index) = 0;
  virtual bool IsPresetValid() const = 0;
  virtual const Cell* ShapeM() = 0;
  // The current shape's extent along its x, y and z.
  virtual Vec3<double> ShapeSize() = 0;

  // With at least one file: the current index brought into 0 .. files - 1
  // (negative ones too, which a plain remainder leaves negative), stored
  // back, and true. False, nothing changed, without files.
  bool WrapCurrentIndex() {
    const int n = FileCount();
    if (n <= 0) return false;
    SetCurrentIndex(((CurrentIndex() % n) + n) % n);
    return true;
  }
};

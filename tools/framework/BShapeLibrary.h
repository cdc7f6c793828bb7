#pragma once
// BShapeLibrary: what the construction-plane tools ask of a shape library:
// its files, the current file index, whether that file is a valid preset and
// its current shape. The library itself implements it.

class Cell;

class BShapeLibrary {
 public:
  virtual ~BShapeLibrary() = default;
  virtual int FileCount() const = 0;
  virtual int CurrentIndex() const = 0;
  virtual void SetCurrentIndex(int index) = 0;
  virtual bool IsPresetValid() const = 0;
  virtual const Cell* ShapeM() = 0;
};

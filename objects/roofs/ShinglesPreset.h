#pragma once
// The shingle recipe in its two forms: ShinglesPreset, a file of the shingle
// preset library (".psr" below "/ShingleRoof"), which the builder reads, and
// ShinglesPresetCell, the same sixteen parameters as named fields of the
// shingles object. Both hold, in this order: the switches "Scaling" and
// "OverlayYFix", then fourteen distances (the drift is a plain factor).
//
// The file is text: "version 2", the tool-list block (the shingle shapes),
// the flags line (bit 0 Scaling, bit 1 OverlayYFix), then the fourteen
// values, one "%lf" line each. Version 1 files have the short tool-list
// block and no flags line; they are read but never written.

#include "cells/HCell.h"
#include "tools/library/ParamPreset.h"

class ShinglesPreset : public ParamPreset {
 public:
  static constexpr int kValueCount = 14;
  static constexpr int kScalingBit = 1;
  static constexpr int kOverlayYFixBit = 2;
  // The indices of values.
  enum Value : int {
    kOverlayX = 0,
    kDriftX,
    kOverhangX,
    kOverlayY,
    kOverhangY,
    kOverlayTop,
    kOverhangTop,
    kOffsetTop,
    kOverlaySlope,
    kOffsetSlope,
    kOverlayBarge,
    kOverhangBarge,
    kOffsetBarge,
    kInnerOffset,
  };

  // Library type 10, no entries, no selection, flags and values 0.
  ShinglesPreset();

  // Reads folder/file below root's "/ShingleRoof". False, the preset as it
  // was, when the file cannot be opened, has no version line or a version
  // other than 1 and 2. False and Reset when the rest is short or
  // unreadable, a value is not finite, or an entry's names are absolute or
  // reach up with "..": entries are joined below the library root, and a
  // preset from elsewhere must not name files outside it.
  bool LoadFile(const char* root, const char* folder, const char* file) override;
  // Version 2, through a scratch file renamed over the target: a failed save
  // leaves the old file byte for byte.
  bool SaveFile(const char* path) override;
  // No entries, no selection, flags and values 0.
  void Reset() override;
  // other's entries, selection (the loaded flag set), flags and values; a
  // preset of another class gives its tool list only.
  void Copy(ParamPreset* other) override;

  bool Scaling() const { return (flags & kScalingBit) != 0; }
  bool OverlayYFix() const { return (flags & kOverlayYFixBit) != 0; }

  std::int32_t flags = 0;
  // OverlayX, DriftX, OverhangX, OverlayY, OverhangY, OverlayTop,
  // OverhangTop, OffsetTop, OverlaySlope, OffsetSlope, OverlayBarge,
  // OverhangBarge, OffsetBarge, InnerOffset.
  double values[kValueCount] = {};
};

// The preset maker start-up installs for the preset library type.
ParamPreset* MakeShinglesPreset();

class ShinglesPresetCell : public HCell {
  ZARVO_CELL_CLASS(ShinglesPresetCell, HCell)
  ZARVO_CELL_FIELDS()

 public:
  // Field indices; value i of the preset is field i + 1 from kOverlayX on.
  enum : int {
    kScaling = 0,
    kOverlayYFix = 1,
    kOverlayX = 2,
    kDriftX = 3,
    kOverhangX = 4,
    kOverlayY = 5,
    kOverhangY = 6,
    kOverlayTop = 7,
    kOverhangTop = 8,
    kOffsetTop = 9,
    kOverlaySlope = 10,
    kOffsetSlope = 11,
    kOverlayBarge = 12,
    kOverhangBarge = 13,
    kOffsetBarge = 14,
    kInnerOffset = 15,
    kFieldCount = 16,
  };

  // The sixteen fields, at 0 and false.
  ShinglesPresetCell();

  // The flags and the fourteen values into preset; its tool list untouched.
  void Export(ShinglesPreset& preset) const;
  // The sixteen fields from preset, each marked changed.
  void Import(const ShinglesPreset& preset);

  bool Bool(int index) const;
  double Value(int index) const;
};

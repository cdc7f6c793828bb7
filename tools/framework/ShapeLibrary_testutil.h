#pragma once
// A library file without content for the tests' stand-in stores: what a
// store answers as its current shape when a test fakes the shape's size.

#include "options/sets/library/OldLibFile.h"

class StandInLibFile : public OldLibFile {
 public:
  StandInLibFile() : OldLibFile(e_LibType(1)) {}
  bool LoadFile(const char*, const char*, const char*) override { return false; }
  bool SaveFile(const char*) override { return false; }
  bool IsPresetValid() const override { return true; }
  const char* Ext() const override { return ".s2d"; }
};

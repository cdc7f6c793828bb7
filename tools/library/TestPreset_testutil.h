#pragma once
// Test support: the least concrete preset, for tests of what the preset
// base does. It counts its resets and neither loads nor saves a file.

#include "tools/library/ParamPreset.h"

class TestPreset : public ParamPreset {
 public:
  int resets = 0;
  void Reset() override { ++resets; }
  void Copy(ParamPreset*) override {}
  bool LoadFile(const char*, const char*, const char*) override { return false; }
  bool SaveFile(const char*) override { return false; }
};

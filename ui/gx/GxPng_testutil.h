#pragma once
// 8-bit RGB PNG files for the picture tests of the graphics layer (libpng's
// simplified interface), and the folder the kept pictures live in.

#include <string>
#include <vector>

namespace gx_test {

// Writes width x height pixels, 3 bytes each, rows top first; false when
// the file cannot be written.
bool WritePngRgb(const std::string& path, int width, int height, const std::vector<unsigned char>& rgb);
// Reads any PNG as 8-bit RGB, rows top first; false when it cannot be
// read.
bool ReadPngRgb(const std::string& path, int& width, int& height, std::vector<unsigned char>& rgb);

// The folder of the kept pictures, ui/gx/testdata of the checkout: from
// ZARVO_SOURCE_DIR (CTest sets it), else the checkout whose
// build/<preset>/ folder holds the test program. Empty when neither has it.
std::string GxTestDataDir();

}  // namespace gx_test

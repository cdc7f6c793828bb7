/*
 * Moves packed 8-bit RGB vectors to and from PNG files through libpng's png_image calls, and
 * locates the folder for them. Each direction zeroes a png_image and stamps its version before
 * libpng sees it. The folder search tries the environment first, then climbs from the running
 * program.
 */
#include "ui/gx/GxPng_testutil.h"

#include <png.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>

namespace gx_test {

bool WritePngRgb(const std::string& path, int width, int height, const std::vector<unsigned char>& rgb) {
  // libpng gets no buffer length, so the size must match exactly: 256 x 192 pixels need 147456
  // bytes.
  if (width < 1 || height < 1 || rgb.size() != static_cast<std::size_t>(width) * height * 3) return false;
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(width);
  image.height = static_cast<png_uint_32>(height);
  image.format = PNG_FORMAT_RGB;
  const int ok = png_image_write_to_file(&image, path.c_str(), 0, rgb.data(), 0, nullptr);
  png_image_free(&image);
  return ok != 0;
}

bool ReadPngRgb(const std::string& path, int& width, int& height, std::vector<unsigned char>& rgb) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
  // Set before the size is computed, since PNG_IMAGE_SIZE depends on the format.
  image.format = PNG_FORMAT_RGB;
  rgb.assign(PNG_IMAGE_SIZE(image), 0);
  if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) {
    png_image_free(&image);
    return false;
  }
  width = static_cast<int>(image.width);
  height = static_cast<int>(image.height);
  return true;
}

namespace {

bool IsDir(const std::string& path) {
  struct stat s;
  return stat(path.c_str(), &s) == 0 && S_ISDIR(s.st_mode);
}

}  // namespace

std::string GxTestDataDir() {
  const std::string tail = "/ui/gx/testdata";
  if (const char* src = std::getenv("ZARVO_SOURCE_DIR"); src && *src && IsDir(src + tail)) return src + tail;
  char exe[PATH_MAX];
  // readlink adds no terminating zero, so the string is built from n.
  const ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
  if (n <= 0) return "";
  std::string dir(exe, static_cast<std::size_t>(n));
  // Drops program, preset and build in turn: /src/build/debug/t becomes /src.
  for (int up = 0; up < 3; ++up) {
    const std::size_t slash = dir.rfind('/');
    if (slash == std::string::npos) return "";
    dir.erase(slash);
  }
  return IsDir(dir + tail) ? dir + tail : "";
}

}  // namespace gx_test

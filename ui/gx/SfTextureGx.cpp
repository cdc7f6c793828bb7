/*
 * Allocates and fills the software pixel and depth buffers. New memory is made and filled before
 * it replaces the old, which is how a refused size or a failed allocation leaves the object
 * unchanged. A render target builds its colour image through the texture class, and both use the
 * same pixel-count check.
 */
#include "ui/gx/SfTextureGx.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <new>

namespace {

// The pixel count of a size, or -1 when it is refused.
std::int64_t PixelCount(std::uint64_t width, std::uint64_t height) {
  // Bounding each side first keeps the 64-bit product from wrapping. 65536 x 32767 passes with
  // 2147418112 pixels; 65536 x 32768 is 2^31 and gives -1.
  if (width > INT_MAX || height > INT_MAX) return -1;
  const std::uint64_t n = width * height;
  return n > static_cast<std::uint64_t>(INT_MAX) ? -1 : static_cast<std::int64_t>(n);
}

}  // namespace

bool SfTextureGx::Create32bitARGB(unsigned int w, unsigned int h, const unsigned int* src) {
  const std::int64_t n = PixelCount(w, h);
  if (n < 0) return false;
  std::unique_ptr<unsigned int[]> fresh;
  if (n > 0) {
    fresh.reset(new (std::nothrow) unsigned int[static_cast<std::size_t>(n)]);
    if (!fresh) return false;
    if (src)
      std::memcpy(fresh.get(), src, sizeof(unsigned int) * static_cast<std::size_t>(n));
    else
      std::fill_n(fresh.get(), n, 0u);
  }
  // The copy is finished by now, so src may point into the old pixels, which are freed here.
  pixels = std::move(fresh);
  width = w;
  height = h;
  return true;
}

bool SfTextureGx::CreateFromFile(const char*) { return false; }

void SfTextureGx::Destroy() {
  pixels.reset();
  width = 0;
  height = 0;
}

void SfTextureGx::SetTextureColor(unsigned int colour) {
  if (pixels) std::fill_n(pixels.get(), static_cast<std::size_t>(width) * height, colour);
}

bool SfRenderTargetGx::Init(int w, int h, bool withDepth) {
  if (color.Obj()) return false;
  return CreateBuffers(w, h, withDepth);
}

bool SfRenderTargetGx::CreateBuffers(int w, int h, bool withDepth) {
  // PixelCount accepts a side of 0, so empty targets have to be stopped here.
  if (w < 1 || h < 1) return false;
  const std::int64_t n = PixelCount(static_cast<std::uint64_t>(w), static_cast<std::uint64_t>(h));
  if (n < 0) return false;
  auto* tex = new (std::nothrow) SfTextureGx;
  if (!tex) return false;
  if (!tex->Create32bitARGB(static_cast<unsigned int>(w), static_cast<unsigned int>(h), nullptr)) {
    delete tex;
    return false;
  }
  std::unique_ptr<float[]> d;
  if (withDepth) {
    d.reset(new (std::nothrow) float[static_cast<std::size_t>(n)]);
    if (!d) {
      delete tex;
      return false;
    }
    std::fill_n(d.get(), n, 1.0f);
  }
  // Members change only from here on; until now tex had no other owner, hence the delete on the
  // failure paths.
  color = tex;
  depth = std::move(d);
  width = w;
  height = h;
  return true;
}

void SfRenderTargetGx::Clear() {
  if (SfTextureGx* c = color.Obj()) c->SetTextureColor(0);
  if (depth) std::fill_n(depth.get(), static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 1.0f);
}

bool SfRenderTargetGx::Resize(int w, int h) {
  if (!color.Obj()) return false;
  if (w == width && h == height) return true;
  // Whether to make a depth buffer is read from the old one before it is replaced; the new buffers
  // start cleared.
  return CreateBuffers(w, h, depth != nullptr);
}

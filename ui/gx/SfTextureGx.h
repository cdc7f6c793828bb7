#pragma once
// The software pixel buffers: SfTextureGx, a 32-bit ARGB image held row by
// row, and SfRenderTargetGx, a colour texture with an optional depth buffer
// of floats, the buffers SfDrawGx draws into.
//
// Sizes: a buffer holds at most 2^31 - 1 pixels, so that every pixel index
// fits an int; larger sizes, and memory that cannot be had, are refused
// with false and leave the buffers as they were.

#include <memory>

#include "foundation/ownership/SObject.h"
#include "ui/gx/TextureGx.h"

class SfTextureGx : public TextureGx {
 public:
  SfTextureGx() = default;
  ~SfTextureGx() override = default;

  // Replaces the image by width x height pixels copied from pixels, or all
  // 0 (transparent black) when pixels is null; a size of zero pixels holds
  // no buffer. False, the old image kept, when the size is refused.
  bool Create32bitARGB(unsigned int width, unsigned int height, const unsigned int* pixels) override;
  // False: reading image files is not supported.
  bool CreateFromFile(const char* path) override;
  // Frees the pixels; width and height 0.
  void Destroy() override;
  unsigned int Width() const override { return width; }
  unsigned int Height() const override { return height; }

  // Every pixel becomes colour.
  void SetTextureColor(unsigned int colour);

  // Row by row, width x height words; null when there are none.
  unsigned int* Pixels() { return pixels.get(); }
  const unsigned int* Pixels() const { return pixels.get(); }

 private:
  std::unique_ptr<unsigned int[]> pixels;
  unsigned int width = 0;
  unsigned int height = 0;
};

class SfRenderTargetGx : public RenderTargetGx {
 public:
  SfRenderTargetGx() = default;
  ~SfRenderTargetGx() override = default;

  // False when the colour texture exists already; otherwise CreateBuffers.
  bool Init(int width, int height, bool depth) override;
  // A colour texture of width x height pixels and, when depth, a depth
  // buffer of as many floats; both replace the buffers held before. False,
  // nothing changed, for a width or height below 1 or a size refused.
  bool CreateBuffers(int width, int height, bool depth);
  // Colour 0 (transparent black), depth 1.0.
  void Clear() override;
  // Nothing: the software target is always the one drawn into.
  void UseAsColorTexture(int) override {}
  void UseAsTarget() override {}
  // False without a colour texture; true and nothing changed for the same
  // size; otherwise new buffers of the new size (a depth buffer exactly
  // when one existed). A size CreateBuffers refuses answers false and keeps
  // the buffers and their pixels.
  bool Resize(int width, int height) override;
  const TextureGx* GetTexture() const override { return color.Obj(); }
  TextureGx* GetTextureM() override { return color.Obj(); }

  SfTextureGx* Color() const { return color.Obj(); }
  // width x height floats, or null.
  float* Depth() const { return depth.get(); }

 private:
  SObject<SfTextureGx> color;
  std::unique_ptr<float[]> depth;
};

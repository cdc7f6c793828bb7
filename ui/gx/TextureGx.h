#pragma once
// The pixel side of the graphics layer: TextureGx (a 32-bit ARGB image),
// MaterialGx (what a mesh is drawn with: a texture it does not own) and
// RenderTargetGx (a colour texture with an optional depth buffer that a
// renderer draws into). TextureGx and RenderTargetGx are abstract; the
// software classes are in ui/gx/SfTextureGx.h.

#include <cstdint>

#include "foundation/ownership/SMaster.h"

class TextureGx {
 public:
  // The platform's texture, owned by the caller: null on this host unless
  // the software switch is on (ui/gx/GxSoftwareSwitch.h).
  static TextureGx* MakeNew();

  TextureGx();
  TextureGx(const TextureGx&) = delete;
  TextureGx& operator=(const TextureGx&) = delete;

  virtual bool IsThisSM() const { return true; }
  virtual const SMaster<TextureGx>* ThisSMC() const { return &master; }
  virtual const SSlave<TextureGx>* ThisSLC() const { return &master; }
  virtual SMaster<TextureGx>* ThisSM() { return &master; }
  virtual SSlave<TextureGx>* ThisSL() { return &master; }
  virtual ~TextureGx();

  // width x height pixels, row by row, copied from pixels when not null.
  virtual bool Create32bitARGB(unsigned int width, unsigned int height, const unsigned int* pixels) = 0;
  virtual bool CreateFromFile(const char* path) = 0;
  virtual void Destroy() = 0;
  virtual unsigned int Width() const = 0;
  virtual unsigned int Height() const = 0;

 private:
  SMaster<TextureGx> master;
};

class MaterialGx {
 public:
  // Always a new material, owned by the caller: the one graphics object this
  // host makes.
  static MaterialGx* MakeNew();

  MaterialGx();
  MaterialGx(const MaterialGx&) = delete;
  MaterialGx& operator=(const MaterialGx&) = delete;

  virtual bool IsThisSM() const { return true; }
  virtual const SMaster<MaterialGx>* ThisSMC() const { return &master; }
  virtual const SSlave<MaterialGx>* ThisSLC() const { return &master; }
  virtual SMaster<MaterialGx>* ThisSM() { return &master; }
  virtual SSlave<MaterialGx>* ThisSL() { return &master; }
  virtual ~MaterialGx();

 private:
  SMaster<MaterialGx> master;

 public:
  // Not owned; null when made.
  TextureGx* texture = nullptr;
};

class RenderTargetGx {
 public:
  // The platform's render target, owned by the caller: null on this host
  // unless the software switch is on (ui/gx/GxSoftwareSwitch.h).
  static RenderTargetGx* MakeNew();

  RenderTargetGx();
  RenderTargetGx(const RenderTargetGx&) = delete;
  RenderTargetGx& operator=(const RenderTargetGx&) = delete;

  virtual bool IsThisSM() const { return true; }
  virtual const SMaster<RenderTargetGx>* ThisSMC() const { return &master; }
  virtual const SSlave<RenderTargetGx>* ThisSLC() const { return &master; }
  virtual SMaster<RenderTargetGx>* ThisSM() { return &master; }
  virtual SSlave<RenderTargetGx>* ThisSL() { return &master; }
  // Observers (a renderer's current target among them) read null from here
  // on.
  virtual ~RenderTargetGx();

  // Makes the buffers (a depth buffer when depth); false when they exist
  // already or cannot be made.
  virtual bool Init(int width, int height, bool depth) = 0;
  virtual void Clear() = 0;
  virtual void UseAsColorTexture(int unit) = 0;
  virtual void UseAsTarget() = 0;
  virtual bool Resize(int width, int height) = 0;
  // Whether the buffers exist.
  virtual bool IsInitialized() const { return width != -1; }
  // The colour texture; null before the buffers exist.
  virtual const TextureGx* GetTexture() const = 0;
  virtual TextureGx* GetTextureM() = 0;

 private:
  SMaster<RenderTargetGx> master;

 public:
  // -1 until the buffers exist.
  std::int32_t width = -1;
  std::int32_t height = -1;
};

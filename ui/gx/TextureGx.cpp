/*
 * Chooses the software texture and render target when the switch is on and gives null otherwise,
 * so callers must test the result. Materials do not depend on the switch.
 */
#include "ui/gx/TextureGx.h"

#include "ui/gx/GxSoftwareSwitch.h"
#include "ui/gx/SfTextureGx.h"

TextureGx* TextureGx::MakeNew() { return GxSoftwareSwitch() ? new SfTextureGx : nullptr; }

TextureGx::TextureGx() : master(this) {}

TextureGx::~TextureGx() = default;

MaterialGx* MaterialGx::MakeNew() { return new MaterialGx; }

MaterialGx::MaterialGx() : master(this) {}

MaterialGx::~MaterialGx() = default;

RenderTargetGx* RenderTargetGx::MakeNew() { return GxSoftwareSwitch() ? new SfRenderTargetGx : nullptr; }

RenderTargetGx::RenderTargetGx() : master(this) {}

RenderTargetGx::~RenderTargetGx() = default;

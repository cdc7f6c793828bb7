/*
 * Makes a software viewport when the switch is on, otherwise returns null.
 */
#include "ui/gx/ViewportGx.h"

#include "ui/gx/GxSoftwareSwitch.h"
#include "ui/gx/SfDrawGx.h"

ViewportGx* ViewportGx::MakeNew() { return GxSoftwareSwitch() ? new SfViewportGx : nullptr; }

ViewportGx::ViewportGx() : master(this) {}

ViewportGx::~ViewportGx() = default;

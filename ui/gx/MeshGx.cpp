/*
 * Makes a software mesh or null, and binds each mesh's master to it.
 */
#include "ui/gx/MeshGx.h"

#include "ui/gx/GxSoftwareSwitch.h"
#include "ui/gx/SfMeshGx.h"

MeshGx* MeshGx::MakeNew() { return GxSoftwareSwitch() ? new SfMeshGx : nullptr; }

MeshGx::MeshGx() : master(this) {}

MeshGx::~MeshGx() = default;

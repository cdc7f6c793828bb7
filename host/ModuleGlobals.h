#pragma once
// Module-wide values the host hands to activations: the global-lookup
// function and local data of the latest activation, and the mesh-edit
// operation in force for the legacy selection arrays.

#include "sdk/MeshEdit.h"
#include "sdk/Module.h"

// The host's global-lookup function of the latest activation; null before
// the first one. Every host service is fetched through it by name.
extern GlobalFunc* globalm;
// The local record of the latest activation.
extern void* localm;
// The mesh-edit operation the legacy selection arrays read through; set by
// the caller before it reads them.
extern st_MeshEditOp* editm;

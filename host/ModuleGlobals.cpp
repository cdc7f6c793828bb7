/*
 * Defines the module-wide values, each null until some code sets it.
 */
#include "host/ModuleGlobals.h"

GlobalFunc* globalm = nullptr;
void* localm = nullptr;
st_MeshEditOp* editm = nullptr;

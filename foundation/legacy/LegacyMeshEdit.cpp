/*
 * Defines the one shared mesh edit pointer, null at start.
 */
#include "foundation/legacy/LegacyMeshEdit.h"

s_LegacyMeshEdit* editm = nullptr;

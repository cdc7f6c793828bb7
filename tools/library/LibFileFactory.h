#pragma once
// The maker behind OldLibFile::FactoryLibFile: the empty file object of a
// library type by the kind its row of libDesc gives. Start-up installs it.
// Presets (kind 3) are made by the preset class's own maker, which the
// preset's layer installs here; until then a preset type makes none.

#include "options/sets/library/OldLibFile.h"

class Elements;
class ParamPreset;

// The new, empty file of the type's kind (owned by the caller): 0 Shape1D,
// 1 Shape2D, 2 Shape3D, 3 what the preset maker makes; null for a type
// outside the table.
OldLibFile* MakeLibFile(Elements& elements, e_LibType type);

// The element model of the library tree's files: the host's (LwElements),
// emptied with its materials; start-up installs it beside MakeLibFile.
extern const OldLibFile::ElementsMaker kLibElementsMaker;

// The maker of preset files; null: none.
using PresetMaker = ParamPreset* (*)();
void InstallPresetMaker(PresetMaker maker);

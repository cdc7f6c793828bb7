/*
 * Turns a library type into a new file object of the class its kind calls for, and bundles the
 * functions that create, reset and delete the element model for such files.
 */
#include "tools/library/LibFileFactory.h"

#include "bridge/LwElements.h"
#include "tools/library/ParamPreset.h"
#include "tools/library/Shape1D.h"
#include "tools/library/Shape2D.h"
#include "tools/library/Shape3D.h"

namespace {

PresetMaker g_presetMaker = nullptr;

Elements* NewLibElements() { return new LwElements; }
void ResetLibElements(Elements& elements) { elements.Reset(true); }
void FreeLibElements(Elements* elements) { delete elements; }

}  // namespace

const OldLibFile::ElementsMaker kLibElementsMaker{&NewLibElements, &ResetLibElements, &FreeLibElements};

void InstallPresetMaker(PresetMaker maker) { g_presetMaker = maker; }

OldLibFile* MakeLibFile(Elements& elements, e_LibType type) {
  // The type indexes libDesc in the switch, so this range test must come first.
  if (!IsLibType(type)) return nullptr;
  switch (libDesc[type].kind) {
    case 0:
      return new Shape1D(elements, type);
    case 1:
      return new Shape2D(elements, type);
    case 2:
      return new Shape3D(elements, type);
    case 3:
      return g_presetMaker ? g_presetMaker() : nullptr;
    default:
      return nullptr;
  }
}

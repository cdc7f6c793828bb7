#include "plugin/Startup.h"

#include <cstdint>

#include "cells/CellRegistry.h"
#include "bridge/InstanceType.h"
#include "cells/GCell.h"
#include "geometry/mesh/QuadElem.h"
#include "objects/primitives/PipeTool.h"
#include "options/Opt.h"
#include "options/OptLeg.h"
#include "options/sets/library/Lib.h"
#include "options/sets/library/OldLibFile.h"
#include "objects/roofs/ShinglesPreset.h"
#include "plugin/RegisterAllCells.h"
#include "tools/framework/LwScene.h"
#include "tools/framework/LwWrap.h"
#include "tools/framework/NumPanelScene.h"
#include "tools/framework/BShapeLibrary.h"
#include "tools/library/CShapeLibrary.h"
#include "tools/library/InstanceShapeHook.h"
#include "tools/library/LibFileFactory.h"
#include "tools/nurbs/Vault.h"
#include "ui/panels/PanelUndo.h"

void* Startup() {
  try {
    // Each subsystem's module-wide objects are made here, in the order the
    // later ones need: the registries, the cell classes, the options and the
    // scene with its wrap. The options are made with their defaults; the
    // activations load them from their files.
    CellTableStart();
    GCellTableStart();
    RegisterAllCells();
    options = new OptLeg;
    g_opt = new Opt;
    lw_scene = new LwScene;
    // The host wrap outlives a shutdown; a later start-up binds it to the
    // new scene rather than leaving it on the deleted one.
    if (!lw_wrap.Obj()) {
      lw_wrap = new LwWrap(*lw_scene);
    } else {
      lw_wrap->SetScene(*lw_scene);
    }
    wrapMeshWillBeModified = &LwSceneWrapMeshWillBeModified;
    panelUndoFind = &NumPanelSceneUndo;
    OldLibFile::InstallMaker(&MakeLibFile);
    OldLibFile::InstallElementsMaker(&kLibElementsMaker);
    // The preset library holds shingle presets, a class of the objects layer.
    InstallPresetMaker(&MakeShinglesPreset);
    instanceShapeLoad = &LoadInstanceShape;
    BShapeLibrary::InstallFactory(&MakeCShapeLibrary);
    return reinterpret_cast<void*>(std::uintptr_t{4});
  } catch (...) {
    return nullptr;
  }
}

void Shutdown(void*) {
  try {
    // The pipe tool's wraps belong to the scene released below.
    PipeReleaseWraps();
    // Releases, in the order Startup made them, what Startup made.
    GCellTableRelease();
    // The vault's cases hold cells of the classes about to go.
    vault.Reset();
    CellTableRelease();
    options.ResetObj();
    g_opt.ResetObj();
    // The library tree was made for the options just released.
    g_lib.ResetObj();
    wrapMeshWillBeModified = nullptr;
    panelUndoFind = nullptr;
    OldLibFile::InstallMaker(nullptr);
    OldLibFile::InstallElementsMaker(nullptr);
    InstallPresetMaker(nullptr);
    instanceShapeLoad = nullptr;
    BShapeLibrary::InstallFactory(nullptr);
    lw_scene.ResetObj();
  } catch (...) {
  }
}

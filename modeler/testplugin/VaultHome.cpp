// Prepares the home folders of the Valut scripts: one saved vault case and
// options that name its vault folder.
//
//   modeler_vault_home SCENE CASE VAULT HOME...
//
// The Join operation runs over the primary layer of the scene file SCENE
// (read as the Join tool reads it, through the headless host), and its
// case is saved as the folder CASE, which must not exist yet. The case is
// loaded back from VAULT, the folder above it, and must re-run to its
// expectation. Then each HOME gets the options files the plug-in reads
// under zarvo-modeler's system number, with VAULT as the vault folder.
// Exits 0 when all of it was done, 1 otherwise, saying why.

#include <stdlib.h>

#include <cstdio>
#include <memory>
#include <string>

#include "bridge/LwNurbs.h"
#include "cells/CellRegistry.h"
#include "cells/Tag.h"
#include "cells/values/ScalarCells.h"
#include "geometry/RegisterCellsOfGeometry.h"
#include "geometry/nurbs/JoinNurbs.h"
#include "host/LwSysIO.h"
#include "host/ModuleGlobals.h"
#include "modeler/Host.h"
#include "modeler/SceneFile.h"
#include "options/Opt.h"
#include "options/OptLeg.h"
#include "options/OptionsFiles.h"
#include "options/RegisterCellsOfOptions.h"
#include "options/sets/JoinOpt.h"
#include "options/sets/VaultOpt.h"
#include "sdk/MeshEdit.h"
#include "tools/RegisterCellsOfTools.h"
#include "tools/nurbs/Vault.h"
#include "tools/snap/RegisterCellsOfSnap.h"

namespace {

int Fail(const std::string& why) {
  std::fprintf(stderr, "modeler_vault_home: %s\n", why.c_str());
  return 1;
}

// The Join case of the scene's primary layer; null when the join changed
// nothing.
VaultObj* JoinCaseOf(modeler::Host& host) {
  st_MeshEditOp* op = host.BeginEdit(OPSEL_USER, modeler::EditKind::kCommand);
  if (!op) return nullptr;
  VaultObj* c = nullptr;
  {
    LwNurbs nurbs(op, &modeler::Host::Global, OPLYR_PRIMARY, true);
    nurbs.AllocPntTopo();
    JoinOpt options;
    JoinNurbs<double> join(nurbs, options);
    c = join.Vault();
  }
  op->done(op->state, EDERR_NONE, 0);
  return c;
}

bool SetVaultFolder(Opt& opt, const char* folder) {
  BTag* t = opt.TagAt(opt.FindTag("Vault"));
  auto* vault = t ? dynamic_cast<VaultOpt*>(t->GetM()) : nullptr;
  BTag* path = vault ? vault->TagAt(VaultOpt::kPath) : nullptr;
  auto* text = path ? dynamic_cast<StringCell*>(path->GetM()) : nullptr;
  if (!text) return false;
  text->value.SetString(folder);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 5) return Fail("usage: modeler_vault_home SCENE CASE VAULT HOME...");
  CellTableStart();
  RegisterCellsThroughOptions();
  RegisterCellsOfGeometry();
  RegisterCellsOfSnap();
  RegisterCellsOfTools();

  modeler::Host host;
  globalm = &modeler::Host::Global;
  modeler::Scene scene;
  std::string error;
  if (!modeler::LoadSceneFile(argv[1], scene, error)) return Fail(error);
  host.ReplaceScene(scene);

  std::unique_ptr<VaultObj> c(JoinCaseOf(host));
  if (!c) return Fail("the join of the scene changed nothing");
  if (SysIO::IsDir(argv[2])) return Fail(std::string(argv[2]) + " exists already");
  if (!c->Save(Path<char>(argv[2]), *sys.ObjDefer())) return Fail(std::string("cannot save the case as ") + argv[2]);

  VaultScript loaded;
  if (loaded.LoadValutObjRecur(argv[3]) != 1) return Fail(std::string("no single case below ") + argv[3]);
  if (!loaded.cases.items[0]->RunTest().Passed()) return Fail("the saved case does not re-run to its expectation");

  for (int i = 4; i < argc; ++i) {
    setenv("HOME", argv[i], 1);
    options = new OptLeg;
    g_opt = new Opt;
    if (!SetVaultFolder(*g_opt, argv[3])) return Fail("the options have no vault folder");
    if (SaveOptions(options, g_opt) != 1) return Fail(std::string("cannot save the options in ") + argv[i]);
  }
  options.ResetObj();
  g_opt.ResetObj();
  sys.ResetObj();
  CellTableRelease();
  return 0;
}

#include "plugin/Startup.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "bridge/InstanceType.h"
#include "cells/CellRegistry.h"
#include "cells/GCell.h"
#include "cells/HCell.h"
#include "geometry/mesh/QuadElem.h"
#include "host/LwSysIO.h"
#include "host/ModuleGlobals.h"
#include "bridge/LwElements.h"
#include "objects/roofs/ShinglesPreset.h"
#include "options/Opt.h"
#include "options/OptLeg.h"
#include "options/sets/library/OldLibFile.h"
#include "plugin/ServerTable.h"
#include "tools/nurbs/ExplodeTool.h"
#include "tools/nurbs/JoinTool.h"
#include "tools/nurbs/NurbsFiles.h"
#include "tools/nurbs/ValutTool.h"
#include "tools/nurbs/Vault.h"
#include "tools/framework/LwScene.h"
#include "tools/framework/LwWrap.h"
#include "tools/framework/NumPanelScene.h"
#include "tools/library/InstanceShapeHook.h"
#include "tools/library/LibFileFactory.h"
#include "ui/panels/PanelUndo.h"

TEST(Startup, AnswersTokenFourAndShutsDown) {
  void* token = Startup();
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(token), 4u);
  Shutdown(token);
  // A host that starts the module again gets the same token.
  token = Startup();
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(token), 4u);
  Shutdown(nullptr);
}

TEST(Startup, RegistersTheCellClassesUntilShutdown) {
  void* token = Startup();
  Cell* made = CreateByKey(HCell::kCellSKey);
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->CellSKey(), HCell::kCellSKey);
  delete made;
  Shutdown(token);
  EXPECT_EQ(CreateByKey(HCell::kCellSKey), nullptr);
}

TEST(Startup, ActivationGlobalsStartEmpty) {
  EXPECT_EQ(globalm, nullptr);
  EXPECT_EQ(localm, nullptr);
  EXPECT_EQ(editm, nullptr);
}

TEST(ServerTable, EndsWithAnEmptyRecord) {
  int n = 0;
  while (server_table[n].className) {
    const st_ServerRecord& r = server_table[n];
    SCOPED_TRACE(r.name);
    EXPECT_EQ(std::string(r.name).rfind("MENU_ZARVO2020_", 0), 0u);
    EXPECT_NE(r.activate, nullptr);
    ASSERT_NE(r.tags, nullptr);
    EXPECT_EQ(r.tags[0].tag, SRVTAG_USERNAME);
    ++n;
  }
  EXPECT_EQ(server_table[n].name, nullptr);
  EXPECT_EQ(server_table[n].activate, nullptr);
  EXPECT_EQ(server_table[n].tags, nullptr);
}

// The record of the server name, checked: its class, activation, user name
// (also the button name), command group and, when given, enable text (else
// none).
void CheckRow(const char* name, const char* cls, const char* user, const char* group, const char* enable,
              ActivateFunc* activate) {
  SCOPED_TRACE(name);
  const st_ServerRecord* r = server_table;
  while (r->className && std::strcmp(r->name, name) != 0) ++r;
  ASSERT_NE(r->className, nullptr);
  EXPECT_STREQ(r->className, cls);
  EXPECT_EQ(r->activate, activate);
  EXPECT_STREQ(r->tags[0].text, user);
  EXPECT_STREQ(r->tags[1].text, group);
  EXPECT_EQ(r->tags[1].tag, SRVTAG_CMDGROUP);
  EXPECT_STREQ(r->tags[2].text, user);
  EXPECT_EQ(r->tags[2].tag, SRVTAG_BUTTONNAME);
  if (enable) {
    EXPECT_STREQ(r->tags[3].text, enable);
    EXPECT_EQ(r->tags[3].tag, SRVTAG_ENABLE);
  } else {
    EXPECT_EQ(r->tags[3].tag, 0u);
  }
}

// The connect group: the Explode and Join tools and their commands, each
// offered while the layer has polygons.
TEST(ServerTable, ConnectRowsNameTheirClassGroupAndActivation) {
  CheckRow("MENU_ZARVO2020_Explode", SERVER_CLASS_TOOL, "Explode", "ZARVO2018_Connect", "pol", &ExplodeActivate);
  CheckRow("MENU_ZARVO2020_Explode Cmd", SERVER_CLASS_COMMAND, "Explode Cmd", "ZARVO2018_Connect", "pol",
           &Activate_ExplodeCmd);
  CheckRow("MENU_ZARVO2020_Join", SERVER_CLASS_TOOL, "Join", "ZARVO2018_Connect", "pol", &JoinActivate);
  CheckRow("MENU_ZARVO2020_Join Cmd", SERVER_CLASS_COMMAND, "Join Cmd", "ZARVO2018_Connect", "pol",
           &Activate_JoinCmd);
}

// The NURBS file commands in the IO group (saving offered while the layer
// has polygons, loading always) and the vault tool in the analysis group.
TEST(ServerTable, NurbsFileAndVaultRowsNameTheirClassGroupAndActivation) {
  CheckRow("MENU_ZARVO2020_Save Nurbs Sel", SERVER_CLASS_COMMAND, "Save Nurbs Sel", "ZARVO2018_IO", "pol",
           &Activate_SaveNurbsSel);
  CheckRow("MENU_ZARVO2020_Load Nurbs To Lyr", SERVER_CLASS_COMMAND, "Load Nurbs To Layer", "ZARVO2018_IO", nullptr,
           &Activate_LoadNurbsToLyr);
  CheckRow("MENU_ZARVO2020_Valut", SERVER_CLASS_TOOL, "Valut", "ZARVO2018_Analyze", nullptr, &ValutActivate);
}

// The vault's cases go with the plug-in.
TEST(Startup, ShutdownReleasesTheVaultCases) {
  ASSERT_NE(Startup(), nullptr);
  vault.cases.items = MoveItemToCont(vault.cases.items, vault.cases.count, vault.cases.capacity, new VaultObj, 1);
  vault.active = 0;
  Shutdown(nullptr);
  EXPECT_EQ(vault.cases.count, 0);
}

TEST(Startup, MakesTheOptionsAndShutdownReleasesThem) {
  ASSERT_EQ(options.Obj(), nullptr);
  ASSERT_EQ(g_opt.Obj(), nullptr);
  Startup();
  ASSERT_NE(options.Obj(), nullptr);
  ASSERT_NE(g_opt.Obj(), nullptr);
  // Made with the defaults; nothing is read from a file.
  EXPECT_EQ(options->Version, 0.0);
  EXPECT_EQ(options->NurbsDivisions, 16);
  EXPECT_EQ(g_opt->TagCount(), Opt::kMemberCount);
  EXPECT_FALSE(g_opt->IsLoaded());
  Shutdown(nullptr);
  EXPECT_EQ(options.Obj(), nullptr);
  EXPECT_EQ(g_opt.Obj(), nullptr);
}

TEST(Startup, MakesTheSceneAndKeepsTheWrapAcrossShutdown) {
  ASSERT_EQ(lw_scene.Obj(), nullptr);
  ASSERT_EQ(wrapMeshWillBeModified, nullptr);
  ASSERT_EQ(panelUndoFind, nullptr);
  ASSERT_EQ(OldLibFile::InstalledMaker(), nullptr);
  ASSERT_EQ(instanceShapeLoad, nullptr);
  lw_wrap.ResetObj();
  Startup();
  ASSERT_NE(lw_scene.Obj(), nullptr);
  ASSERT_NE(lw_wrap.Obj(), nullptr);
  EXPECT_EQ(GCell::s_gcelltable.count, 0);
  // The classes of the scene, its commands, choices and snapping engine.
  for (const char* name : {"Scene", "LwScene", "AutoUcsCmd", "FixUcsCmd", "GridCmd", "ResetOptCmd", "ScnCmd",
                           "CleanupCmd", "CollapseCmd", "ConvertCmd", "Choice", "Util", "GObj", "WrapBuff", "CSnap"}) {
    SCOPED_TRACE(name);
    EXPECT_NE(FindCellDesc(Crc64Const(name)), nullptr);
  }
  EXPECT_EQ(&lw_wrap->SceneM(), lw_scene.Obj());
  EXPECT_EQ(lw_wrap->GObjP(), nullptr);
  EXPECT_FALSE(lw_wrap->IsValid());
  EXPECT_EQ(lw_scene->snap.Obj(), nullptr);
  EXPECT_FALSE(lw_scene->UndoC().IsInStep());
  // The element models' undo notice reaches the scene's hooks.
  EXPECT_EQ(wrapMeshWillBeModified, &LwSceneWrapMeshWillBeModified);
  lw_scene->UndoM().Begin(*lw_scene, "edit", "test");
  wrapMeshWillBeModified(*lw_wrap);
  EXPECT_TRUE(lw_scene->UndoC().IsInStep());
  // Panels reach their owner's undo through the tool framework's hook.
  EXPECT_EQ(panelUndoFind, &NumPanelSceneUndo);
  // The library files are made by the tools' maker.
  EXPECT_EQ(OldLibFile::InstalledMaker(), &MakeLibFile);
  EXPECT_NE(FindCellDesc(Crc64Const("PFileContCell")), nullptr);
  // The preset library holds shingle presets.
  LwElements elements;
  {
    std::unique_ptr<OldLibFile> preset(OldLibFile::FactoryLibFile(elements, e_LibType(10)));
    EXPECT_NE(dynamic_cast<ShinglesPreset*>(preset.get()), nullptr);
  }
  // Instance polygons get their shapes through the library's loader.
  EXPECT_EQ(instanceShapeLoad, &LoadInstanceShape);

  LwWrap* kept = lw_wrap.Obj();
  Shutdown(nullptr);
  EXPECT_EQ(options.Obj(), nullptr);
  EXPECT_EQ(g_opt.Obj(), nullptr);
  EXPECT_EQ(lw_scene.Obj(), nullptr);
  EXPECT_EQ(wrapMeshWillBeModified, nullptr);
  EXPECT_EQ(panelUndoFind, nullptr);
  EXPECT_EQ(OldLibFile::InstalledMaker(), nullptr);
  EXPECT_EQ(std::unique_ptr<OldLibFile>(MakeLibFile(elements, e_LibType(10))), nullptr);
  EXPECT_EQ(instanceShapeLoad, nullptr);
  EXPECT_EQ(lw_wrap.Obj(), kept);
  EXPECT_NE(sys.ObjDefer(), nullptr);

  // A second start-up keeps the wrap and binds it to the new scene.
  Startup();
  EXPECT_EQ(lw_wrap.Obj(), kept);
  ASSERT_NE(lw_scene.Obj(), nullptr);
  EXPECT_EQ(&lw_wrap->SceneM(), lw_scene.Obj());
  Shutdown(nullptr);
  lw_wrap.ResetObj();
  sys.ResetObj();
}

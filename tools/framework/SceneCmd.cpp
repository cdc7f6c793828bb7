/*
 * Carries out the scene's toolbar commands. The three switches read their state through
 * BEvent::SnapOptC and write it through SnapOptM; the two work-plane switches share one stored
 * mode, so turning one on turns the other off. The scene edits pass the selected wraps to a static
 * Wrap function and answer a fixed undo label.
 */
#include "tools/framework/SceneCmd.h"

#include "cells/Tag.h"
#include "host/LwSysIO.h"
#include "options/Opt.h"
#include "options/sets/SnapOpt.h"
#include "tools/framework/BEvent.h"
#include "tools/framework/Scene.h"

namespace {

// The snapping options to change, or null without an options root (the
// switches then do nothing: there is nothing to keep the change in).
SnapOpt* SnapOptM() {
  if (!g_opt.Obj()) return nullptr;
  BTag* t = g_opt->TagAt(g_opt->FindTag("SnapData"));
  // Null also when the cell found is no SnapOpt, so callers must test the answer before they
  // write.
  return t ? dynamic_cast<SnapOpt*>(t->GetDirt()) : nullptr;
}

}  // namespace

ZARVO_CELL_CREATE(AutoUcsCmd)
ZARVO_CELL_CREATE(FixUcsCmd)
ZARVO_CELL_CREATE(GridCmd)
ZARVO_CELL_CREATE(ResetOptCmd)
ZARVO_CELL_NO_FACTORY(ScnCmd)
ZARVO_CELL_CREATE(CleanupCmd)
ZARVO_CELL_CREATE(CollapseCmd)
ZARVO_CELL_CREATE(ConvertCmd)

bool AutoUcsCmd::IsActive() const { return BEvent::SnapOptC().Mode() == 1; }

void AutoUcsCmd::Execute(Scene&) {
  if (SnapOpt* o = SnapOptM()) o->SetModeDirt(o->Mode() == 1 ? 0 : 1);
}

bool FixUcsCmd::IsActive() const { return BEvent::SnapOptC().Mode() == 2; }

void FixUcsCmd::Execute(Scene&) {
  if (SnapOpt* o = SnapOptM()) o->SetModeDirt(o->Mode() == 2 ? 0 : 2);
}

bool GridCmd::IsEnabled() const { return BEvent::SnapOptC().IsUcs(); }

bool GridCmd::IsActive() const { return BEvent::SnapOptC().Grid(); }

void GridCmd::Execute(Scene&) {
  if (SnapOpt* o = SnapOptM()) o->SetGridDirt(!o->Grid());
}

void ResetOptCmd::Execute(Scene&) {
  // The question is asked even when no options root exists; only the reset itself needs the root.
  if (!sys.ObjDefer()->MessageOkCancel("Reset ZARVO options to default?", "")) return;
  if (g_opt.Obj()) g_opt->SetDefaultOpt();
}

void ScnCmd::Execute(Scene&) {}

const char* CleanupCmd::ModifyScene(Scene& scene) {
  Wrap::CleanupModifiers(scene.selWraps);
  return "Cleanup";
}

const char* CollapseCmd::ModifyScene(Scene& scene) {
  Wrap::CollapseToZarvo(scene.selWraps);
  return "Collapse";
}

const char* ConvertCmd::ModifyScene(Scene& scene) {
  Wrap::ConvertToMesh(scene.selWraps);
  return "Convert";
}

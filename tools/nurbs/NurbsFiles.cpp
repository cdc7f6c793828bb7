#include "tools/nurbs/NurbsFiles.h"

#include <cstring>

#include "bridge/LwNurbs.h"
#include "cells/gates/HddGate.h"
#include "host/LwSysIO.h"
#include "host/ModuleGlobals.h"
#include "sdk/Command.h"

namespace {

// The mesh edit of a command; null without one (or with one open already).
st_MeshEditOp* BeginEdit(void* local, int selection) {
  auto* command = static_cast<st_LWModCommand*>(local);
  return command && command->editBegin ? command->editBegin(0, 0, selection) : nullptr;
}

// An edit cut short (out of memory) may have written part of the file's
// NURBS: the host then drops the whole edit.
void EndEdit(st_MeshEditOp* op, bool whole) {
  if (op->done) op->done(op->state, whole ? EDERR_NONE : EDERR_NOMEMORY, 0);
}

// Writes the file; false with why filled when it could not be written (the
// gate's save replaces the file only when every byte reached it).
bool SaveNurbs(const Path<char>& path, const Nurbs<double>& nurbs, DynamicString<char>& why) {
  HddGate gate(path);
  if (gate.SaveCell(nurbs)) return true;
  gate.LastError().Describe(path.Text(), why);
  if (why.IsEmpty()) why.SetString(path);
  return false;
}

}  // namespace

void NurbsFileName(Path<char>& path) {
  const char* text = path.Text();
  const char* slash = std::strrchr(text, '/');
  const char* dot = std::strrchr(slash ? slash : text, '.');
  if (dot) {
    Path<char> cut;
    cut.SetString(text, static_cast<int>(dot - text));
    path = cut;
  }
  path.AddString(".nurbs");
}

bool LoadNurbsFile(VirtualGate& gate, Nurbs<double>& into) {
  return gate.LoadCell(into, Nurbs<double>::kCellSKey);
}

int Activate_SaveNurbsSel(int version, GlobalFunc* global, void* local, void*) {
  if (version != COMMAND_INTERFACE_VERSION) return ACTIVATE_BAD_VERSION;
  try {
    globalm = global;
    LwSysIO* io = sys.ObjDefer();
    Path<char> path;
    if (!io->SaveFileDialog(path, kSaveNurbsTitle, FILTER_NURBS) || path.IsEmpty()) return ACTIVATE_OK;
    NurbsFileName(path);
    st_MeshEditOp* op = BeginEdit(local, OPSEL_GLOBAL);
    if (!op) return ACTIVATE_OK;
    bool saved = false;
    DynamicString<char> why;
    try {
      LwNurbs nurbs(op, global, OPLYR_FG, false);
      nurbs.AllocUV(op, global);
      nurbs.AllocMat(op, global);
      // The file keeps the sketch colours too, so that a load gives the
      // curves back as they were drawn.
      nurbs.AllocSketchCol(op, global);
      saved = SaveNurbs(path, nurbs, why);
    } catch (...) {
      why.SetString(path);
    }
    EndEdit(op, true);
    if (!saved) io->MessageError("Cannot write NURBS file!", why.Text());
  } catch (...) {
  }
  return ACTIVATE_OK;
}

int Activate_LoadNurbsToLyr(int version, GlobalFunc* global, void* local, void*) {
  if (version != COMMAND_INTERFACE_VERSION) return ACTIVATE_BAD_VERSION;
  try {
    globalm = global;
    Path<char> path;
    if (!sys.ObjDefer()->OpenFileDialog(path, kLoadNurbsTitle, FILTER_NURBS) || path.IsEmpty())
      return ACTIVATE_OK;
    st_MeshEditOp* op = BeginEdit(local, OPSEL_USER);
    if (!op) return ACTIVATE_OK;
    bool whole = false;
    try {
      LwNurbs nurbs;
      HddGate gate(path);
      if (LoadNurbsFile(gate, nurbs)) LwNurbs::Write(op, nurbs);
      whole = true;
    } catch (...) {
    }
    EndEdit(op, whole);
  } catch (...) {
  }
  return ACTIVATE_OK;
}

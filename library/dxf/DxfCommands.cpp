#include "library/dxf/DxfCommands.h"

#include <cstdio>
#include <string>

#include "bridge/LwElements.h"
#include "foundation/containers/Container.h"
#include "geometry/mesh/Curs.h"
#include "geometry/mesh/Polys.h"
#include "host/LwSysIO.h"
#include "host/ModuleGlobals.h"
#include "host/SurfaceQueries.h"
#include "library/dxf/DxfExport.h"
#include "library/dxf/DxfImport.h"
#include "options/Opt.h"
#include "options/OptLeg.h"
#include "options/OptionsFiles.h"
#include "sdk/Command.h"
#include "sdk/Globals.h"
#include "tools/framework/GObj.h"

namespace {

// The requester's name buffers; the DXF folder of the options has the same
// size.
constexpr int kNameBuffer = 260;
constexpr int kFileRequestMissing = 2;

// Loads the options when start-up made them; false before start-up or
// after shutdown.
bool LoadDxfOptions() {
  if (!options.Obj() || !g_opt.Obj()) return false;
  LoadOptions(options, g_opt);
  return true;
}

void SaveDxfOptions() {
  if (!options.Obj() || !g_opt.Obj()) return;
  if (!SaveOptions(options, g_opt)) sys.ObjDefer()->MessageError("Cannot write to cfg file!", nullptr);
}

st_LWFileActivateFunc* FileRequester(GlobalFunc* global) {
  return global ? reinterpret_cast<st_LWFileActivateFunc*>(global(GLOBAL_FILE_REQUEST, GLOBAL_USE_TRANSIENT))
                : nullptr;
}

// Asks for a DXF file starting in the options' DXF folder (which the
// requester updates in place); true with the chosen full name in path.
bool AskDxfFile(st_LWFileActivateFunc* request, int kind, const char* title, char (&path)[kNameBuffer]) {
  char spare[kNameBuffer] = {};
  char* folder = options.Obj() ? options->DxfDir : spare;
  char base[kNameBuffer] = "*.dxf";
  path[0] = '\0';
  st_LWFileReqLocal req{};
  req.kind = kind;
  req.title = title;
  req.fileType = "dxf";
  req.folder = folder;
  req.baseName = base;
  req.fullName = path;
  req.bufferLength = kNameBuffer;
  if (request(FILE_REQUEST_VERSION, &req) != ACTIVATE_OK || req.result <= 0) return false;
  folder[kNameBuffer - 1] = '\0';
  path[kNameBuffer - 1] = '\0';
  return path[0] != '\0';
}

// The start both commands share: the version checked, the host's access
// kept, the options loaded and the file asked for. kGoOn with the chosen
// file in path, or what the activation answers now (the options saved when
// the user cancelled).
constexpr int kGoOn = -1;
int BeginDxfCommand(int version, GlobalFunc* global, void* local, int kind, const char* title,
                    char (&path)[kNameBuffer]) {
  if (version != COMMAND_INTERFACE_VERSION) return ACTIVATE_BAD_VERSION;
  globalm = global;
  localm = local;
  LoadDxfOptions();
  st_LWFileActivateFunc* request = FileRequester(global);
  if (!request) return kFileRequestMissing;
  if (AskDxfFile(request, kind, title, path)) return kGoOn;
  SaveDxfOptions();
  return ACTIVATE_OK;
}

int Evaluate(st_LWModCommand* cmd, const std::string& text) {
  return cmd && cmd->evaluate ? cmd->evaluate(cmd->data, text.c_str()) : CMDERR_FAILED;
}

st_MeshEditOp* BeginEdit(st_LWModCommand* cmd, int selection) {
  return cmd && cmd->editBegin ? cmd->editBegin(0, 0, selection) : nullptr;
}

void EndEdit(st_MeshEditOp* edit) {
  if (edit && edit->done) edit->done(edit->state, EDERR_NONE, 0);
}

// Writes the object of one DXF layer into the current host layer; false
// when no mesh edit could be begun.
bool WriteLayer(st_LWModCommand* cmd, LwElements& lw, GObj& obj) {
  st_MeshEditOp* edit = BeginEdit(cmd, OPSEL_USER);
  if (!edit) return false;
  WriteDxfObject(lw, obj, edit);
  EndEdit(edit);
  return true;
}

}  // namespace

void WriteDxfObject(LwElements& lw, GObj& obj, st_MeshEditOp* edit) {
  lw.AddLwMesh(0, 0, OPLYR_PRIMARY, edit);
  RefreshDxfCurvePoints(obj.curs);
  lw.WriteCurs(obj.curs.curs, *obj.curs.pnts, nullptr);
  if (obj.polys.Obj()) lw.WritePolys(obj.polys->pols, obj.polys->uvMaps, nullptr);
}

std::string DxfLayerNameCommand(const std::string& name) {
  std::string safe = name;
  for (char& c : safe) {
    const unsigned char u = static_cast<unsigned char>(c);
    if (c == '"' || u < 0x20 || u == 0x7F) c = '_';
  }
  return "SETLAYERNAME \"" + safe + "\"";
}

int Activate_q_DXFimport(int version, GlobalFunc* global, void* local, void*) {
  char path[kNameBuffer];
  const int answer = BeginDxfCommand(version, global, local, FREQ_LOAD, "DXF Import", path);
  if (answer != kGoOn) return answer;
  auto* cmd = static_cast<st_LWModCommand*>(local);
  Evaluate(cmd, "NEW");

  LwElements lw;
  CdxfBObj drawing(lw);
  if (!ReadDxfFile(path, drawing)) {
    sys.ObjDefer()->MessageError("DXF import failed!", nullptr);
    return ACTIVATE_OK;
  }
  Container<GObj> objects;
  drawing.Build(lw, objects);

  bool written = true;
  std::string active = "SETALAYER \"";
  for (int j = 0; j < drawing.layers.count && j < objects.count; ++j) {
    const std::string number = std::to_string(j + 1);
    Evaluate(cmd, "SETALAYER \"" + number + "\"");
    Evaluate(cmd, DxfLayerNameCommand(drawing.layers.items[j] ? drawing.layers.items[j]->name : std::string()));
    if (objects.items[j]) written = WriteLayer(cmd, lw, *objects.items[j]) && written;
    active += number + " ";
  }
  setSketchSurfacesColor();
  // The layers are made active by a command, which the host runs outside a
  // mesh edit. An empty drawing has no layer to name.
  if (drawing.layers.count > 0) Evaluate(cmd, active + "\"");
  if (!written) sys.ObjDefer()->MessageError("DXF import failed!", "Some layers could not be written.");
  SaveDxfOptions();
  return ACTIVATE_OK;
}

int Activate_q_DXFexport(int version, GlobalFunc* global, void* local, void*) {
  char path[kNameBuffer];
  const int answer = BeginDxfCommand(version, global, local, FREQ_SAVE, "DXF Export", path);
  if (answer != kGoOn) return answer;
  auto* cmd = static_cast<st_LWModCommand*>(local);
  st_MeshEditOp* edit = BeginEdit(cmd, OPSEL_GLOBAL);
  // Without the mesh the file would hold nothing while claiming the scene.
  if (!edit) {
    sys.ObjDefer()->MessageError("DXF export failed!", "The mesh cannot be read.");
    return ACTIVATE_OK;
  }
  LwElements lw;
  lw.AddLwMesh(0, 0, OPLYR_ALL, edit);
  GObj obj(lw);
  obj.AllocObjectTopo(false);
  FileError error;
  const int result = ExportDxf(path, obj.polys.Obj(), obj.curs, &error);
  EndEdit(edit);
  if (result != FILE_OK) {
    DynamicString<char> why;
    error.Describe(path, why);
    sys.ObjDefer()->MessageError("DXF export failed!", why.Text());
    return ACTIVATE_OK;
  }
  SaveDxfOptions();
  return ACTIVATE_OK;
}

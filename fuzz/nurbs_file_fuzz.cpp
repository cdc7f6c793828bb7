// A ".nurbs" file of arbitrary bytes loaded by "Load Nurbs To Layer" into
// an empty layer of the headless host: the file requester answered with
// the file, the chunk stream read, the class checked, the NURBS imported
// and written into the layer, the edit closed.
//
// Beyond "no crash, no leak, no undefined behaviour": the command leaves no
// edit open; a file that LoadNurbsFile refuses leaves the layer empty; one
// it accepts exports a record that imports again into an object exporting
// the very same bytes, and its layer reads back through the layer reader
// without more elements than the file holds.
//
// The file goes to a temporary folder made at the first input and removed
// at exit; nothing else on disk is touched.

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bridge/LwNurbs.h"
#include "cells/CellRegistry.h"
#include "cells/gates/HddGate.h"
#include "foundation/streams/MemBlock.h"
#include "fuzz/TempFolder.h"
#include "geometry/surfaces/Element.h"
#include "host/LwSysIO.h"
#include "host/ModuleGlobals.h"
#include "modeler/Host.h"
#include "plugin/RegisterAllCells.h"
#include "sdk/Command.h"
#include "tools/nurbs/NurbsFiles.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes Exported(const Nurbs<double>& n) {
  MemBlock m;
  MemBlockW w(m);
  if (!n.Export(w)) std::abort();
  Bytes b(m.GetSize());
  MemBlockR r(m);
  r.ReadNextRaw(b.data(), b.size());
  return b;
}

// The record of an accepted file imports again into the same record.
void CheckRoundTrip(const Nurbs<double>& n) {
  const Bytes first = Exported(n);
  MemBlock m;
  MemBlockW w(m);
  w.WriteNextRaw(first.data(), first.size());
  MemBlockR r(m);
  Nurbs<double> again;
  if (!again.Import(r, 2020.01) || Exported(again) != first) std::abort();
}

st_MeshEditOp* BeginEdit(int, int, int selection) {
  modeler::Host* h = modeler::Host::Current();
  return h ? h->BeginEdit(selection, modeler::EditKind::kCommand) : nullptr;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool started = (CellTableStart(), RegisterAllCells(), true);
  (void)started;
  static FuzzTempFolder folder("nurbsfile");
  static modeler::Host host;
  if (size > (1u << 20)) return 0;
  globalm = &modeler::Host::Global;

  const std::string file = folder.path + "/in.nurbs";
  std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));

  Nurbs<double> direct;
  HddGate gate(DynamicString<char>(file.c_str()));
  const bool accepted = LoadNurbsFile(gate, direct);
  if (gate.IsOpen()) std::abort();
  if (accepted) CheckRoundTrip(direct);

  host.ReplaceScene(modeler::Scene());
  host.script.AnswerFile(file);
  st_LWModCommand command{};
  command.data = &host;
  command.editBegin = &BeginEdit;
  if (Activate_LoadNurbsToLyr(COMMAND_INTERFACE_VERSION, &modeler::Host::Global, &command, nullptr) != ACTIVATE_OK)
    std::abort();
  if (host.OpenEdit()) std::abort();

  st_MeshEditOp* op = host.BeginEdit(OPSEL_GLOBAL, modeler::EditKind::kCommand);
  if (!op) std::abort();
  {
    LwNurbs layer(op, &modeler::Host::Global, OPLYR_PRIMARY, false);
    int read = 0;
    for (int i = 0; i < layer.elements.count; ++i)
      if (layer.elements.items[i]) ++read;
    if (!accepted && (layer.hostPols.count != 0 || layer.hostPnts.count != 0)) std::abort();
    if (read > direct.elements.count) std::abort();
  }
  op->done(op->state, EDERR_NONE, 0);
  return 0;
}

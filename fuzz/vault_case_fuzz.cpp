// A vault case folder of arbitrary files, found below a vault folder,
// loaded and run against its own expectations.
//
// Input: six parts, the case files in the order "vault_obj.cell",
// "opt.hcell", "sel.cell", "sel_out.cell", "scene_in.nurbs",
// "scene_out.nurbs". Each part is a 32-bit little-endian length and that
// many bytes (a short last part takes what is left); the length 0xFFFFFFFF
// leaves the file out.
//
// Beyond "no crash, no leak, no undefined behaviour": a folder yields at
// most one case; a run passes exactly when it composes no failure text; only
// a run whose operation exists can be written back; and the loaded case,
// saved into a folder of its own and loaded again, runs to the same flags.
//
// The folders go to a temporary folder made at the first input and removed
// at exit; nothing else on disk is touched.

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "cells/CellRegistry.h"
#include "fuzz/TempFolder.h"
#include "host/LwSysIO.h"
#include "plugin/RegisterAllCells.h"
#include "tools/nurbs/Vault.h"

namespace {

const char* const kFiles[] = {kVaultObjFile,   kVaultOptFile,     kVaultSelFile,
                              kVaultSelOutFile, kVaultSceneInFile, kVaultSceneOutFile};

// The case files of the input into dir (made afresh).
void WriteCase(const std::string& dir, const std::uint8_t* data, std::size_t size) {
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
  std::filesystem::create_directories(dir);
  std::size_t at = 0;
  for (const char* name : kFiles) {
    if (at + 4 > size) break;
    std::uint32_t n = 0;
    std::memcpy(&n, data + at, 4);
    at += 4;
    if (n == 0xFFFFFFFFu) continue;
    const std::size_t take = n < size - at ? n : size - at;
    std::ofstream(dir + "/" + name, std::ios::binary)
        .write(reinterpret_cast<const char*>(data + at), static_cast<std::streamsize>(take));
    at += take;
  }
}

struct Outcome {
  bool flags[9];
};

Outcome Flags(const VaultTestResult<double>& r) {
  return Outcome{{r.points.posEqual, r.points.uvEqual, r.elems.elemEqual, r.elems.ref.refEqual,
                  r.elems.ref.weightEqual, r.uvNamesEqual, r.matNamesEqual, r.selEqual, r.opRun}};
}

bool Same(const Outcome& a, const Outcome& b) { return std::memcmp(a.flags, b.flags, sizeof a.flags) == 0; }

// Runs c and checks what a run promises; answers its flags.
Outcome Run(VaultObj& c) {
  const VaultTestResult<double> r = c.RunTest();
  DynamicString<char> text;
  r.PrintfErr(text);
  if (r.Passed() != text.IsEmpty()) std::abort();
  if (c.IsWriteTestObj() && !c.operation.Obj()) std::abort();
  if (!r.opRun && c.IsWriteTestObj()) std::abort();
  return Flags(r);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool started = (CellTableStart(), RegisterAllCells(), true);
  (void)started;
  static FuzzTempFolder folder("vaultcase");
  // Without the host every question is answered "cancel": saves go to
  // fresh folders only.
  static LwSysIO io;
  if (size > (1u << 20)) return 0;

  const std::string vaultDir = folder.path + "/vault";
  WriteCase(vaultDir + "/case", data, size);
  VaultScript script;
  const int found = script.LoadValutObjRecur(vaultDir.c_str());
  if (found != script.cases.count || found > 1) std::abort();
  if (found == 0) return 0;
  VaultObj& c = *script.cases.items[0];
  const Outcome first = Run(c);

  const std::string copyDir = folder.path + "/copy";
  std::error_code ec;
  std::filesystem::remove_all(copyDir, ec);
  if (!c.Save(Path<char>((copyDir + "/case").c_str()), io)) std::abort();
  VaultScript again;
  if (again.LoadValutObjRecur(copyDir.c_str()) != 1) std::abort();
  if (!Same(Run(*again.cases.items[0]), first)) std::abort();
  return 0;
}

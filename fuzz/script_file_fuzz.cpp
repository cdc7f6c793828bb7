// The headless host's script reader on arbitrary bytes: the input is run as
// a script file (ScriptRunner::RunFile) by a fresh host with the plug-in
// loaded, on a small scene of a selected square and a curve.
//
// Every '/' of the input becomes '_' first, and the host runs in a folder of
// its own that is also its home and its whole program path: a line can name
// only files of that folder (emptied before each input), and a command that
// would start a program (the web browser) finds none.
//
// Beyond "no crash, no hang, no leak, no undefined behaviour": a script that
// fails names its file and the number of one of its lines, and says why.

#include <dlfcn.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "modeler/Host.h"
#include "modeler/SceneFile.h"
#include "modeler/ScriptRunner.h"

namespace {

namespace fs = std::filesystem;

const char kScene[] = R"(ZARVO-SCENE 1
state 0 "Default" ""
objects 1
object "Fuzz"
active 1 1 1 0
surfaces 1
  surface "Default" 0.75 0.75 0.75
layers 1
layer 1 "square"
  points 7
    p 0 0 0 1
    p 1 0 0 1
    p 1 1 0 1
    p 0 1 0 1
    p 2 0 0 0
    p 3 1 0 0
    p 4 0 0 0
  polygons 2
    poly "FACE" "Default" 1 4 0 1 2 3 0
    poly "QCUR" "Default" 0 3 4 5 6 0
  vmaps 0
end
)";

struct Sandbox {
  fs::path root, home, script;
  modeler::Scene scene;

  Sandbox() {
    char pattern[] = "/tmp/zarvo-script-fuzz-XXXXXX";
    if (!mkdtemp(pattern)) std::abort();
    root = pattern;
    home = root / "home";
    script = root / "input.txt";
    fs::create_directory(home);
    setenv("HOME", home.c_str(), 1);
    setenv("PATH", home.c_str(), 1);
    if (chdir(home.c_str()) != 0) std::abort();
    std::istringstream in(kScene);
    std::string error;
    if (!modeler::LoadScene(in, scene, error)) std::abort();
    // Held open for the whole run, the plug-in stays loaded between the
    // inputs' hosts: each one only starts it and shuts it down again, as
    // the host's restart does.
    if (!dlopen(ZARVO_PLUGIN, RTLD_NOW | RTLD_LOCAL)) std::abort();
  }
  ~Sandbox() {
    std::error_code ec;
    if (chdir("/") == 0) fs::remove_all(root, ec);
  }
  void Empty() {
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(home, ec)) fs::remove_all(e.path(), ec);
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Sandbox box;
  box.Empty();
  std::string text(reinterpret_cast<const char*>(data), size);
  long lines = 0;
  for (char& c : text) {
    if (c == '/') c = '_';
    if (c == '\n') ++lines;
  }
  if (!text.empty() && text.back() != '\n') ++lines;
  {
    std::ofstream out(box.script, std::ios::binary);
    out << text;
    if (!out) std::abort();
  }

  modeler::Host host;
  host.journal.keep = 200;
  std::string error;
  if (!host.LoadPlugin(ZARVO_PLUGIN, error)) std::abort();
  host.ReplaceScene(box.scene);
  modeler::ScriptRunner runner(host);
  runner.print = [](const std::string&) {};
  if (!runner.RunFile(box.script.string(), error)) {
    // "<file>:<line>: <why>", the line one the script has.
    const std::string prefix = box.script.string() + ":";
    if (error.compare(0, prefix.size(), prefix) != 0) std::abort();
    std::size_t at = prefix.size();
    long n = 0;
    while (at < error.size() && error[at] >= '0' && error[at] <= '9' && n <= lines) n = 10 * n + (error[at++] - '0');
    if (n < 1 || n > lines || error.compare(at, 2, ": ") != 0 || error.size() <= at + 2) std::abort();
  }
  host.UnloadPlugin();
  return 0;
}

// zarvo-modeler: loads a plug-in into the headless host, lists its servers
// and, when asked, runs scripts against a scene.

#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "modeler/Host.h"
#include "modeler/SceneFile.h"
#include "modeler/ScriptRunner.h"

namespace {

const char* kUsage = R"(usage: zarvo-modeler PLUGIN [options]
Loads PLUGIN into the headless host, lists its server table and runs what
the options ask, in this order: --scene, then every -e and --script in the
order given, then --save and --obj. The first failure (a file that cannot be
read or written, a script line that fails, a panel answer that does not fit
its panel) ends the run with exit status 3 and nothing saved after it;
errors and warnings are printed also with --quiet; answers queued that no
dialog asked for are warned about at the end. Relative paths are taken from
the current folder; an empty one is refused (exit status 2).
  --scene FILE    start from a scene file (modeler/SCENE_FORMAT.md), or
                  from a Wavefront OBJ file when FILE ends in .obj
  --script FILE   run a script file
  -e LINE         run one script line
  --save FILE     save the scene at the end
  --obj FILE      export the scene as Wavefront OBJ at the end
  --quiet         print only what scripts ask to print, warnings and errors
  --help          this text and the script commands
)";

// Records of each kind the program's journal keeps.
constexpr std::size_t kJournalKept = 10000;

}  // namespace

int main(int argc, char** argv) {
  std::string pluginPath, scenePath, savePath, objPath;
  std::vector<std::pair<bool, std::string>> steps;  // (is file, text)
  bool quiet = false;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    const bool takesValue =
        a == "--scene" || a == "--save" || a == "--obj" || a == "--script" || a == "-e";
    if (takesValue && i + 1 >= argc) {
      std::cerr << "zarvo-modeler: " << a << " needs a value\n";
      return 2;
    }
    if (takesValue && a != "-e" && argv[i + 1][0] == 0) {
      std::cerr << "zarvo-modeler: " << a << " needs a file name, not an empty text\n";
      return 2;
    }
    if (a == "--help" || a == "-h") {
      std::cout << kUsage << "\n" << modeler::ScriptRunner::Usage() << "\n";
      return 0;
    } else if (a == "--quiet") {
      quiet = true;
    } else if (a == "--scene") {
      scenePath = argv[++i];
    } else if (a == "--save") {
      savePath = argv[++i];
    } else if (a == "--obj") {
      objPath = argv[++i];
    } else if (a == "--script" || a == "-e") {
      steps.emplace_back(a == "--script", argv[++i]);
    } else if (a.empty()) {
      std::cerr << "zarvo-modeler: the plug-in's file name is empty\n";
      return 2;
    } else if (a[0] == '-') {
      std::cerr << "zarvo-modeler: unknown option " << a << "\n" << kUsage;
      return 2;
    } else if (pluginPath.empty()) {
      pluginPath = a;
    } else {
      std::cerr << "zarvo-modeler: more than one plug-in given\n" << kUsage;
      return 2;
    }
  }
  if (pluginPath.empty()) {
    std::cerr << kUsage;
    return 2;
  }

  modeler::Host host;
  // The program prints what it journals; it keeps only the latest of it, so
  // that a long run does not hold all it printed.
  host.journal.keep = kJournalKept;
  std::string error;
  if (!host.LoadPlugin(pluginPath, error)) {
    std::cerr << "zarvo-modeler: " << error << "\n";
    return 1;
  }
  // Quiet runs still show warnings (of the readers and of the plug-in's
  // messages): they tell that something was dropped or went wrong.
  if (!quiet)
    host.journal.echo = [](const std::string& line) { std::cout << line << "\n"; };
  else
    host.journal.echo = [](const std::string& line) {
      if (line.rfind("warning: ", 0) == 0 || line.rfind("message warning", 0) == 0 ||
          line.rfind("message error", 0) == 0)
        std::cerr << line << "\n";
    };
  if (!quiet) std::cout << modeler::ServerTableText(host.Plugin());

  int status = 0;
  if (!scenePath.empty() && !host.LoadScene(scenePath, error)) {
    std::cerr << "zarvo-modeler: " << error << "\n";
    status = 3;
  }
  modeler::ScriptRunner runner(host);
  runner.print = [](const std::string& text) {
    std::cout << text;
    if (text.empty() || text.back() != '\n') std::cout << "\n";
  };
  int lines = 0;
  for (const auto& [isFile, text] : steps) {
    if (status != 0) break;
    const bool ok = isFile ? runner.RunFile(text, error)
                           : runner.RunLine(text, error, "-e " + std::to_string(++lines));
    if (!ok) {
      // A script file's errors name the file and line; a -e line names itself.
      std::cerr << "zarvo-modeler: " << (isFile ? "" : "-e " + modeler::QuoteText(text) + ": ") << error
                << "\n";
      status = 3;
    }
  }
  // An answer no dialog asked for is most likely a script that expected a
  // dialog the plug-in did not open.
  if (const std::string unused = host.script.Unused(); !unused.empty())
    host.journal.Note("warning: queued answers no dialog asked for: " + unused);
  if (status == 0 && !savePath.empty() && !host.SaveScene(savePath, error)) {
    std::cerr << "zarvo-modeler: " << error << "\n";
    status = 3;
  }
  if (status == 0 && !objPath.empty()) {
    if (!host.ExportObj(objPath, error)) {
      std::cerr << "zarvo-modeler: " << error << "\n";
      status = 3;
    }
  }
  host.UnloadPlugin();
  return status;
}

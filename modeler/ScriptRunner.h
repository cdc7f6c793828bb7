#pragma once
// The program's script language: one command per line, driving a host the
// way a user would (scenes, layers, dialogs' answers, commands, tools with
// mouse events, panels, drawing). See the usage text of zarvo-modeler for
// every command.

#include <functional>
#include <string>

namespace modeler {

class Host;

class ScriptRunner {
 public:
  explicit ScriptRunner(Host& host) : host(host) {}

  // Output of the commands that answer something (servers, panel get,
  // scene print); the program prints it.
  std::function<void(const std::string&)> print;

  // Runs one line; empty lines and lines starting with '#' do nothing.
  // `origin` says where the line comes from ("line 3"); a panel answer
  // carries it, so a panel that the answer does not fit names it. Such a
  // mistake fails the line whose command posted the panel.
  bool RunLine(const std::string& line, std::string& error, const std::string& origin = "");
  // Runs a regular file line by line and stops at the first failing line,
  // naming it ("steps.txt:4: ..."); a path that is no readable file fails.
  bool RunFile(const std::string& path, std::string& error);

  static const char* Usage();

 private:
  bool Run(const std::string& line, std::string& error, const std::string& origin);
  void Print(const std::string& text) {
    if (print) print(text);
  }

  Host& host;
};

}  // namespace modeler

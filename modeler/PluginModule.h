#pragma once
// A plug-in file loaded into the host: opened with dlopen, its descriptor
// checked, started once, its server table read, and shut down and closed at
// the end. A file that is not a plug-in for this host is refused with a
// message and never started.

#include <string>
#include <vector>

#include "sdk/Module.h"

namespace modeler {

struct ServerInfo {
  std::string className;
  std::string name;
  std::string userName;    // SRVTAG_USERNAME
  std::string buttonName;  // SRVTAG_BUTTONNAME
  std::string group;       // SRVTAG_CMDGROUP
  std::string enable;      // SRVTAG_ENABLE
  bool hasEnable = false;
  ActivateFunc* activate = nullptr;
};

class PluginModule {
 public:
  PluginModule() = default;
  ~PluginModule();
  PluginModule(const PluginModule&) = delete;
  PluginModule& operator=(const PluginModule&) = delete;

  // Loads, checks and starts the file; on refusal answers false with a
  // message in `error` and leaves nothing loaded.
  bool Load(const std::string& path, std::string& error);
  // Calls shutdown with the start-up token and closes the file.
  void Unload();
  // Shuts the loaded plug-in down and starts it again without closing the
  // file, as a host that starts a module twice would. False, with a
  // message in `error`, when nothing is loaded or the second start-up
  // answers null (the file is then closed).
  bool Restart(std::string& error);

  bool Loaded() const { return handle != nullptr; }
  const std::string& Path() const { return path; }
  unsigned int Version() const { return version; }
  unsigned int Machine() const { return machine; }
  const std::vector<ServerInfo>& Servers() const { return servers; }
  const ServerInfo* Find(const std::string& name) const;

 private:
  void* handle = nullptr;
  const st_ModuleDescriptor* descriptor = nullptr;
  void* token = nullptr;
  std::string path;
  unsigned int version = 0;
  unsigned int machine = 0;
  std::vector<ServerInfo> servers;
};

// The server table as the program lists it: a header line, then one line per
// server with its class, name, user name, command group and enable text.
std::string ServerTableText(const PluginModule& module);

// Records beyond which a server table is taken to be unterminated.
constexpr int kMaxServers = 65536;
// Pairs beyond which a tag list is taken to be unterminated.
constexpr int kMaxServerTags = 64;

}  // namespace modeler

/*
 * Opens a plug-in file, checks its descriptor field by field, starts it and copies its server
 * table into the host's own strings. Load fills the members only once everything has succeeded, so
 * a non-null handle means a started plug-in with a complete table. From then on the start-up token
 * has to reach shutdown before the file is closed, which Unload and Restart see to.
 */
#include "modeler/PluginModule.h"

#include <dlfcn.h>
#include <elf.h>
#include <link.h>

#include <cstdio>

namespace modeler {

namespace {

std::string Hex(unsigned int v) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "0x%08X", v);
  return buf;
}

}  // namespace

PluginModule::~PluginModule() { Unload(); }

// Answers the first match when names repeat. The pointer leads into `servers`, so it lasts across
// a successful Restart but not past Unload or another Load.
const ServerInfo* PluginModule::Find(const std::string& serverName) const {
  for (const ServerInfo& s : servers)
    if (s.name == serverName) return &s;
  return nullptr;
}

bool PluginModule::Load(const std::string& file, std::string& error) {
  // Whatever was loaded before goes first, so a failed Load leaves nothing loaded, not the earlier
  // plug-in.
  Unload();
  dlerror();
  // RTLD_NOW makes an unresolved function fail here instead of at its first call; RTLD_LOCAL keeps
  // the plug-in's symbols from resolving those of files loaded later.
  void* h = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!h) {
    const char* why = dlerror();
    error = "cannot load " + file + ": " + (why ? why : "unknown reason");
    return false;
  }
  // For refusals before start-up only: it closes the file without calling shutdown.
  auto refuse = [&](const std::string& why) {
    error = file + " is not a plug-in for this host: " + why;
    dlclose(h);
    return false;
  };
  dlerror();
  void* symbol = dlsym(h, MODULE_DESCRIPTOR_SYMBOL);
  if (!symbol || dlerror()) return refuse("it exports no module descriptor _mod_descrip");
  Dl_info info;
  ElfW(Sym)* entry = nullptr;
  // The ELF symbol entry gives the size of the exported object, so a descriptor too short for the
  // struct is refused before its fields are read. When the lookup fails or the size is 0, this
  // check is passed over.
  if (dladdr1(symbol, &info, reinterpret_cast<void**>(&entry), RTLD_DL_SYMENT) && entry &&
      entry->st_size != 0 && entry->st_size < sizeof(st_ModuleDescriptor))
    return refuse("its _mod_descrip has " + std::to_string(entry->st_size) +
                  " bytes, too few for a module descriptor");
  const auto* d = static_cast<const st_ModuleDescriptor*>(symbol);
  if (d->syncWord != MODULE_SYNC_WORD)
    return refuse("bad sync word " + Hex(d->syncWord) + " (expected " + Hex(MODULE_SYNC_WORD) +
                  ")");
  if (d->version != MODULE_DESCRIPTOR_VERSION)
    return refuse("descriptor version " + std::to_string(d->version) + ", this host reads " +
                  std::to_string(MODULE_DESCRIPTOR_VERSION));
  if (d->machine != MODULE_MACHINE_TYPE)
    return refuse("machine type " + Hex(d->machine) + ", this host runs " +
                  Hex(MODULE_MACHINE_TYPE));
  if (!d->startup) return refuse("the descriptor has no start-up function");

  void* startToken = d->startup();
  // A null token means the plug-in did not start, so it is closed without shutdown.
  if (!startToken) {
    error = file + " refused to start: its start-up function answered null";
    dlclose(h);
    return false;
  }

  std::vector<ServerInfo> table;
  for (const st_ServerRecord* r = d->servers; r && r->className; ++r) {
    // Exactly 65536 records followed by an end record still load; one more is refused. The plug-in
    // is already running here, so shutdown must precede dlclose.
    if (static_cast<int>(table.size()) == kMaxServers) {
      error = file + ": the server table has no end record within " +
              std::to_string(kMaxServers) + " records";
      if (d->shutdown) d->shutdown(startToken);
      dlclose(h);
      return false;
    }
    ServerInfo s;
    s.className = r->className;
    s.name = r->name ? r->name : "";
    s.activate = r->activate;
    int n = 0;
    // Reading stops at a null text, at an empty text with tag 0, or after 64 pairs. Unlike an
    // overlong server table, extra pairs are ignored without an error, and a repeated tag keeps
    // its last text.
    for (const st_ServerTagInfo* t = r->tags; t && t->text && n < kMaxServerTags; ++t, ++n) {
      if (t->text[0] == 0 && t->tag == 0) break;
      switch (t->tag) {
        case SRVTAG_USERNAME:
          s.userName = t->text;
          break;
        case SRVTAG_BUTTONNAME:
          s.buttonName = t->text;
          break;
        case SRVTAG_CMDGROUP:
          s.group = t->text;
          break;
        case SRVTAG_ENABLE:
          s.enable = t->text;
          // Tells an enable text that is declared but empty from none at all.
          s.hasEnable = true;
          break;
        default:
          break;
      }
    }
    table.push_back(std::move(s));
  }

  handle = h;
  descriptor = d;
  token = startToken;
  path = file;
  version = d->version;
  machine = d->machine;
  servers = std::move(table);
  return true;
}

std::string ServerTableText(const PluginModule& module) {
  std::string out = module.Path() + ": descriptor version " + std::to_string(module.Version()) +
                    ", machine " + Hex(module.Machine()) + ", " +
                    std::to_string(module.Servers().size()) + " servers\n";
  if (module.Servers().empty()) out += "  (no servers)\n";
  for (const ServerInfo& s : module.Servers()) {
    out += "  " + s.className + "  \"" + s.name + "\"  user \"" + s.userName + "\"";
    if (!s.group.empty()) out += "  group " + s.group;
    if (s.hasEnable) out += "  enable \"" + s.enable + "\"";
    out += "\n";
  }
  return out;
}

// Does nothing when no file is open, so repeated calls and the destructor are harmless. The path,
// version and machine keep their last values.
void PluginModule::Unload() {
  if (!handle) return;
  if (descriptor->shutdown) descriptor->shutdown(token);
  dlclose(handle);
  handle = nullptr;
  descriptor = nullptr;
  token = nullptr;
  servers.clear();
}

// The server table is not read again, so its entries stay as Load made them. Start-up needs no
// null check because Load refuses a descriptor without one.
bool PluginModule::Restart(std::string& error) {
  if (!handle) {
    error = "no plug-in is loaded";
    return false;
  }
  if (descriptor->shutdown) descriptor->shutdown(token);
  token = descriptor->startup();
  // The old token was already given to shutdown, so only closing the file and clearing the members
  // remain.
  if (!token) {
    error = path + " refused to start again: its start-up function answered null";
    dlclose(handle);
    handle = nullptr;
    descriptor = nullptr;
    servers.clear();
    return false;
  }
  return true;
}

}  // namespace modeler

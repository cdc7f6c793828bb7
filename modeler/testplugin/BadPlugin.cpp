// Files the host must refuse, one per compile definition: a wrong sync word,
// a wrong descriptor version, no descriptor under the expected name, a
// start-up that fails.

#include "sdk/Module.h"

namespace {

int started = 0;

void* Start() {
#if defined(BAD_NO_START)
  return nullptr;
#else
  return &started;
#endif
}

void Stop(void* token) {
  if (token == &started) started = 0;
}

const st_ServerRecord servers[] = {{nullptr, nullptr, nullptr, nullptr}};

#if defined(BAD_SYNC)
constexpr unsigned int kSync = 0x12345678u;
#else
constexpr unsigned int kSync = MODULE_SYNC_WORD;
#endif
#if defined(BAD_VERSION)
constexpr unsigned int kVersion = 2u;
#else
constexpr unsigned int kVersion = MODULE_DESCRIPTOR_VERSION;
#endif

}  // namespace

#if defined(BAD_NO_DESCRIPTOR)
#define DESCRIPTOR_NAME mod_descrip_misspelt
#else
#define DESCRIPTOR_NAME _mod_descrip
#endif

extern "C" __attribute__((visibility("default"))) const st_ModuleDescriptor DESCRIPTOR_NAME = {
    kSync, kVersion, MODULE_MACHINE_TYPE, &Start, &Stop, servers};

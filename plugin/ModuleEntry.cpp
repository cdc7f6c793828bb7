// The plug-in's entry: the module descriptor the host reads when it loads the
// library, the only symbol the library exports.

#include "plugin/ServerTable.h"
#include "plugin/Startup.h"
#include "sdk/Module.h"

extern "C" __attribute__((visibility("default"))) const st_ModuleDescriptor _mod_descrip = {
    MODULE_SYNC_WORD, MODULE_DESCRIPTOR_VERSION, MODULE_MACHINE_TYPE, &Startup, &Shutdown,
    server_table};

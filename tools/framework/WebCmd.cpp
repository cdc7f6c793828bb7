#include "tools/framework/WebCmd.h"

#include "foundation/platform/Web.h"
#include "host/LwSysIO.h"
#include "host/ModuleGlobals.h"
#include "options/Opt.h"
#include "options/OptLeg.h"
#include "options/OptionsFiles.h"

ZARVO_CELL_CREATE(WebForumCmd)
ZARVO_CELL_CREATE(WebSupportCmd)

void WebForumCmd::Execute(Scene&) { sys.ObjDefer()->OpenWebPage(Web::kForumPage); }

void WebSupportCmd::Execute(Scene&) { sys.ObjDefer()->OpenWebPage(Web::kSupportPage); }

namespace {

// The common activation of the page commands; a host entry, so nothing
// escapes it.
int OpenPageCommand(int version, GlobalFunc* global, void* local, const char* page) {
  if (version != COMMAND_INTERFACE_VERSION) return ACTIVATE_BAD_VERSION;
  try {
    globalm = global;
    localm = local;
    // Every activation starts from the stored options, as the tools do.
    if (options.Obj() && g_opt.Obj()) LoadOptions(options, g_opt);
    sys.ObjDefer()->OpenWebPage(page);
  } catch (...) {
  }
  return ACTIVATE_OK;
}

}  // namespace

int Activate_q_ZARVOForum(int version, GlobalFunc* global, void* local, void*) {
  return OpenPageCommand(version, global, local, Web::kForumPage);
}

int Activate_q_ZARVOSupport(int version, GlobalFunc* global, void* local, void*) {
  return OpenPageCommand(version, global, local, Web::kSupportPage);
}

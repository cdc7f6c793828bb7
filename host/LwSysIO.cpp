/*
 * Carries out system requests through the LightWave host: messages, file, text and colour dialogs,
 * version, system ID and key state. Each call looks its service up by name through Service and,
 * when it is absent, falls back to doing nothing or to an empty answer. The two configuration
 * paths start from the user's platform directory, and the options file name also contains the
 * system ID. That ID depends on the build number, because its reading changed between host builds.
 */
#include "host/LwSysIO.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "foundation/platform/Web.h"
#include "host/ModuleGlobals.h"
#include "sdk/Globals.h"
#include "sdk/XPanel.h"

SObject<LwSysIO> sys;

namespace {

// Every dialog buffer the host fills holds this many characters, the
// terminator included; the text dialog accepts answers one shorter.
constexpr int kNameBuffer = 260;
// Ties the control, its data description and the formSet and formGet calls together; they must all
// use the same number.
constexpr unsigned long kNameControl = 0x8000;
// Builds from this one on report the system ID itself; older ones report it
// 65,536 too high.
constexpr int kFirstPlainIdBuild = 2285;

// Nothing is cached, and the result is null before `globalm` is set, so callers test it before
// use.
void* Service(const char* name) { return globalm ? globalm(name, 0) : nullptr; }

// The values "Product Info" and "System ID" are the service pointers
// themselves.
std::uintptr_t HostValue(const char* name) {
  return reinterpret_cast<std::uintptr_t>(Service(name));
}

const st_LWMessageFuncs* Messages() {
  return static_cast<const st_LWMessageFuncs*>(Service(GLOBAL_INFO_MESSAGES));
}

// Runs the host file requester of `kind` with `mask` as the starting base
// name; true with path = the chosen full name.
bool FileRequest(int kind, Path<char>& path, const char* title, const char* mask) {
  // The request holds pointers to these local buffers, so the chosen name has to be copied into
  // path before returning.
  char folder[kNameBuffer] = {};
  char base[kNameBuffer] = {};
  char full[kNameBuffer] = {};
  // A mask of 260 or more characters is cut to 259 and still terminated; a null mask leaves the
  // base name empty.
  if (mask) std::snprintf(base, sizeof base, "%s", mask);
  auto* request = reinterpret_cast<st_LWFileActivateFunc*>(Service(GLOBAL_FILE_REQUEST));
  if (!request) return false;
  st_LWFileReqLocal req{};
  req.kind = kind;
  req.title = title;
  req.fileType = "";
  req.folder = folder;
  req.baseName = base;
  req.fullName = full;
  req.bufferLength = kNameBuffer;
  req.nameCallback = nullptr;
  // Needs both a successful activation and a positive result. Otherwise path keeps its old
  // content.
  if (request(FILE_REQUEST_VERSION, &req) != ACTIVATE_OK || req.result <= 0) return false;
  // A host that filled the whole buffer left no terminator: keep what fits.
  path.SetString(full, static_cast<int>(strnlen(full, kNameBuffer)));
  return true;
}

}  // namespace

LwSysIO::~LwSysIO() = default;

void LwSysIO::MessageInfo(const char* text, const char* text2) {
  if (const st_LWMessageFuncs* m = Messages(); m && m->info) m->info(text, text2);
}

void LwSysIO::MessageWarning(const char* text, const char* text2) {
  if (const st_LWMessageFuncs* m = Messages(); m && m->warning) m->warning(text, text2);
}

void LwSysIO::OpenWebPage(const char* address) {
  if (!Web::OpenWebPage(address)) MessageWarning("No web browser could be started for this page:", address);
}

void LwSysIO::MessageError(const char* text, const char* text2) {
  if (const st_LWMessageFuncs* m = Messages(); m && m->error) m->error(text, text2);
}

int LwSysIO::MessageOkCancel(const char* text, const char* text2) {
  return MessageOkCancelTitled("ZARVO", text, text2);
}

int LwSysIO::MessageOkCancelTitled(const char* title, const char* text, const char* text2) {
  const st_LWMessageFuncs* m = Messages();
  // The answer 0 also covers the case where no dialog could be shown.
  return m && m->okCancel ? m->okCancel(title, text, text2) : 0;
}

const char* LwSysIO::GetStringDialog(const char* initial) { return GetStringDialogTitled(nullptr, initial); }

const char* LwSysIO::GetStringDialogTitled(const char* title, const char* initial) {
  // The answer is copied out of the panel, so the panel goes at once and the
  // text stays valid until the next call.
  static char answer[kNameBuffer + 1];
  const auto* xp = static_cast<const st_LWXPanelFuncs*>(Service(GLOBAL_XPANEL));
  // The functions are checked before a panel exists, so no early return can leak one. The hint
  // function matters only when there is a title to set.
  if (!xp || !xp->create || !xp->destroy || !xp->describe || !xp->formSet || !xp->formGet ||
      !xp->post || (title && !xp->hint))
    return nullptr;
  const st_LWXPanelControl controls[] = {{kNameControl, "Enter Name", "string"},
                                         {0, nullptr, nullptr}};
  const st_LWXPanelDataDesc data[] = {{kNameControl, "Enter Name", "string"},
                                      {0, nullptr, nullptr}};
  st_LWXPanel* panel = xp->create(LWXP_FORM, controls);
  if (!panel) return nullptr;
  xp->describe(panel, data, nullptr, nullptr);
  if (title) {
    // The hint list holds untyped pointers, so the tag number is cast to one and the title loses
    // its const.
    const LWXPanelHint hints[] = {reinterpret_cast<LWXPanelHint>(static_cast<std::uintptr_t>(XPH_TITLE)), nullptr,
                                  const_cast<char*>(title), nullptr, nullptr};
    xp->hint(panel, 0, hints);
  }
  // A null initial text starts the field empty.
  xp->formSet(panel, kNameControl, const_cast<char*>(initial ? initial : ""));
  const char* result = nullptr;
  bool tooLong = false;
  if (xp->post(panel)) {
    if (const char* text = static_cast<const char*>(xp->formGet(panel, kNameControl))) {
      // The scan is bounded, so a very long text is not read to its end. Any length that passes
      // the check leaves room in answer for the terminator.
      const std::size_t n = strnlen(text, kNameBuffer + 1);
      if (n > static_cast<std::size_t>(kNameBuffer)) {
        tooLong = true;
      } else {
        std::memcpy(answer, text, n);
        answer[n] = 0;
        result = answer;
      }
    }
  }
  // Must come after the copy, since the text from formGet belongs to the panel. The error message
  // follows once the panel is gone.
  xp->destroy(panel);
  if (tooLong) MessageError("Too long name!", nullptr);
  return result;
}

bool LwSysIO::OpenFileDialog(Path<char>& path, const char* title, e_FileFilter filter) {
  // The filter's mask becomes the starting base name in the requester.
  return FileRequest(FREQ_LOAD, path, title, FileFilterToMask(filter));
}

bool LwSysIO::SaveFileDialog(Path<char>& path, const char* title, e_FileFilter filter) {
  return FileRequest(FREQ_SAVE, path, title, FileFilterToMask(filter));
}

bool LwSysIO::SelectFolderDialog(Path<char>& path, const char* title) {
  return FileRequest(FREQ_DIRECTORY, path, title, nullptr);
}

ColorVec<float> LwSysIO::ColorDialog(const ColorVec<float>& colour, const char* title) {
  auto* pick = reinterpret_cast<st_LWColorActivateFunc*>(Service(GLOBAL_COLOR_PICKER));
  if (!pick) return ColorVec<float>(0, 0, 0, 0);
  st_LWColorPickLocal req{};
  req.title = title;
  req.red = colour.x;
  req.green = colour.y;
  req.blue = colour.z;
  if (pick(COLOR_PICKER_VERSION, &req) != ACTIVATE_OK || req.result <= 0)
    return ColorVec<float>(0, 0, 0, 0);
  // The fourth component is 0 here as well as in the failure answers, so it does not tell a choice
  // from a cancel.
  return ColorVec<float>(req.red, req.green, req.blue, 0);
}

bool LwSysIO::PathToCurrentDLLDir(Path<char>&) { return false; }

int LwSysIO::PlatfVersion() { return LwBuildVersion(); }

const char* LwSysIO::PlatfFullName() const { return "LightWave"; }

const char* LwSysIO::PlatfShortName() const { return "LW"; }

int LwSysIO::GetDongle() {
  // Keeps the low 28 bits. For example 0x30012345 becomes 0x12345 = 74565, and a build before 2285
  // then gives 74565 - 65536 = 9029.
  int id = static_cast<int>(HostValue(GLOBAL_SYSTEM_ID) & 0x0FFFFFFFu);
  if (LwBuildVersion() < kFirstPlainIdBuild) id -= 65536;
  return id;
}

bool LwSysIO::PathToOptionsCfg(Path<char>& path, bool create) {
  const bool ok = PathToUsersQuenmarkPlatfVerDir(path, create);
  // Only an empty path stops here. If the directory call fails but fills path, the file name is
  // still appended and false is returned at the end.
  if (path.Count() == 0) return false;
  path.AddString("/", "options", "_hw");
  // An ID of 9029 gives a name ending in options_hw9029.cfg.
  path.PrintfAdd(16, "%d", GetDongle());
  path.AddString(".cfg");
  return ok;
}

bool LwSysIO::PathToLangCfg(Path<char>& path, bool create) {
  const bool ok = PathToUsersQuenmarkPlatfVerDir(path, create);
  // Same rule as for the options file: an empty path fails at once, otherwise the directory call's
  // result is passed on.
  if (path.Count() == 0) return false;
  path.AddString("/", "lang.cfg");
  return ok;
}

int LwSysIO::LwBuildVersion() {
  // The build number sits in bits 4 to 15: a low word of 0x8ED0 gives 0x8ED = 2285. Without the
  // service the result is 0, which counts as an older build.
  return static_cast<int>((HostValue(GLOBAL_PRODUCT_INFO) & 0xFFFFu) >> 4);
}

void LwSysIO::RefreshKeyState() {
  auto* state = reinterpret_cast<st_LWKeyStateFunc*>(Service(GLOBAL_KEY_STATE));
  // Without the key state service the three keys are recorded as released, so no earlier pressed
  // state lingers.
  for (e_Key k : {KEY_SHIFT, KEY_CONTROL, KEY_OPTION})
    SysIO::SetKeyPressed(k, state && state(k) != 0);
}

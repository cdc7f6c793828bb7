#pragma once
// LwSysIO: the platform services in their host form. Messages, the file,
// folder, text and colour dialogs, the host's names, build number and system
// number, and the per-user paths of the options and language files all go
// through the host's global services, fetched by name through globalm at
// every call. One instance serves the whole plug-in: the global `sys`, which
// its first user fills (sys.ObjDefer()) and which lives until the plug-in is
// unloaded.
//
// A missing host service (no activation yet, or a host without it) makes the
// messages do nothing, the dialogs answer false, none or the zero colour, and
// the host values read as 0.

#include "foundation/ownership/SObject.h"
#include "foundation/platform/SysIO.h"

class LwSysIO : public SysIO {
 public:
  LwSysIO() = default;
  ~LwSysIO() override;

  // "Info Messages 2": info, warning and error with two lines (either may be
  // null).
  void MessageInfo(const char* text, const char* text2) override;
  void MessageWarning(const char* text, const char* text2) override;
  void MessageError(const char* text, const char* text2) override;
  // The question under the title "ZARVO"; non-zero for OK, 0 for cancel or
  // without the service.
  int MessageOkCancel(const char* text, const char* text2) override;
  // The same box under the caller's title (null: none).
  int MessageOkCancelTitled(const char* title, const char* text, const char* text2);
  // Opens one of the maker's pages in the user's browser (Web::OpenWebPage);
  // when no browser could be started, the warning "No web browser could be
  // started for this page:" names the address, so the user can open it.
  void OpenWebPage(const char* address);

  // A modal one-line text panel preset to initial (null: empty). Answers the
  // text entered, or null when cancelled, when the panel cannot be shown, or
  // when the text is longer than 260 characters (the error "Too long name!"
  // is shown then). The answer lives in a buffer of this function and stays
  // valid until the next call.
  const char* GetStringDialog(const char* initial) override;
  // The same panel under the caller's title (null: none); initial stays the
  // preset answer, so a title never comes back as the text entered.
  const char* GetStringDialogTitled(const char* title, const char* initial);
  // The host file requester ("File Request 2") for loading, saving or
  // choosing a folder; the file kinds start as the filter's mask. True with
  // path = the chosen full name; false, path unchanged, when cancelled, when
  // the requester fails (a name of 260 characters or more) or is missing.
  bool OpenFileDialog(Path<char>& path, const char* title, e_FileFilter filter) override;
  bool SaveFileDialog(Path<char>& path, const char* title, e_FileFilter filter) override;
  bool SelectFolderDialog(Path<char>& path, const char* title) override;
  // The host colour picker ("Color Picker") started at the colour's red,
  // green and blue: the picked (red, green, blue, 0), or (0, 0, 0, 0) when it
  // is cancelled, fails or is missing.
  ColorVec<float> ColorDialog(const ColorVec<float>& colour, const char* title) override;

  // The plug-in's folder is not known on this host: false, path unchanged.
  bool PathToCurrentDLLDir(Path<char>& path) override;
  // The host's build number (as LwBuildVersion).
  int PlatfVersion() override;
  // "LightWave" and "LW".
  const char* PlatfFullName() const override;
  const char* PlatfShortName() const override;
  // The host system number that names the options files: "System ID" with
  // its top four bits cleared, less 65,536 on builds below 2285.
  int GetDongle() override;

  // The per-user, per-platform, per-version folder (created when asked)
  // followed by "/options_hw<system number>.cfg". The options store keeps
  // the legacy block there and the options tree under the same name with "g"
  // appended. Answers as PathToUsersQuenmarkPlatfVerDir: false, path unset,
  // without a home folder; false when a folder could not be created.
  bool PathToOptionsCfg(Path<char>& path, bool create);
  // The same folder followed by "/lang.cfg".
  bool PathToLangCfg(Path<char>& path, bool create);
  // The host's build number: the low 16 bits of "Product Info" shifted right
  // by 4; 0 without the value.
  int LwBuildVersion();

  // Copies the host's modifier keys ("Key State") into the key state that
  // SysIO::IsKeyPressed answers; without the service no key counts as held.
  // The host event code calls it before it reads the keys: this build has
  // no keyboard of its own.
  void RefreshKeyState();
};

// The platform services of the plug-in; empty until their first user.
extern SObject<LwSysIO> sys;

#pragma once
// SysIO: the platform services. Paths of the per-user, program, version and
// log folders; folders and files (create, scan, copy, delete, status, whole
// text files); time; starting programs and opening folders; the user name
// and the modifier keys. Messages, dialogs and the host platform's names are
// virtual and answered by the host form of this class.
//
// This is the POSIX build, standing in for the macOS one: the per-user
// folders keep their macOS names under the home folder
// ("Library/Preferences/Quenmark/..."), programs start without a shell, the
// opener for documents and folders is "xdg-open", the executable comes from
// /proc/self/exe and the modifier keys are whatever the host last set.
//
// All members run on the host's thread; nothing is locked. Nothing here
// shows a message: results are values and callers decide what to tell the
// user.

#include <cstdio>
#include <cstring>

#include "foundation/math/Vec.h"
#include "foundation/platform/FileSave.h"
#include "foundation/platform/Web.h"
#include "foundation/text/Path.h"

template <class T>
class Container;

enum e_Key : int {
  KEY_SHIFT = 0,
  KEY_CONTROL = 1,
  KEY_OPTION = 2,
};

enum e_LogType : int {
  LOG_MAIN = 0,   // zarvo.log
  LOG_DEBUG = 1,  // debug.log
  LOG_NAMED = 2,  // <name>.log
};

enum e_RW : int {
  RW_READ = 0,
  RW_WRITE = 1,
};

// 1 keeps an existing target file; every other value overwrites it.
enum e_FileOvrMode : int {
  FILE_OVERWRITE = 0,
  FILE_KEEP = 1,
};

enum e_FileFilter : int {
  FILTER_NONE = 0,
  FILTER_TEXT = 1,
  FILTER_SHAPE1D = 2,
  FILTER_SHAPE2D = 3,
  FILTER_SHAPE3D = 4,
  FILTER_DOCUMENT = 5,
  FILTER_NURBS = 6,
};

// One file found by ScanFiles / one folder found by ScanDirectories:
// path = the folder, '/', the name; both NUL-terminated.
struct QFILE {
  char path[261] = {};
  char name[257] = {};
};

struct QDIR {
  char path[261] = {};
  char name[257] = {};
};

// Scan records order by their full path in byte order (strcmp), as the
// sorts of a scan (SortCont) compare them.
inline bool operator<(const QFILE& a, const QFILE& b) { return std::strcmp(a.path, b.path) < 0; }
inline bool operator<=(const QFILE& a, const QFILE& b) { return std::strcmp(a.path, b.path) <= 0; }
inline bool operator<(const QDIR& a, const QDIR& b) { return std::strcmp(a.path, b.path) < 0; }
inline bool operator<=(const QDIR& a, const QDIR& b) { return std::strcmp(a.path, b.path) <= 0; }

// Told about each step of the folder operations before it is taken.
class SysIOInfoCallback {
 public:
  virtual ~SysIOInfoCallback() = default;
  // operation 0: a deletion (source null, target the file or folder);
  // operation 1: a copy (source the file, target the copy) or a folder made
  // during a copy (source null, target the folder).
  virtual void Info(int operation, const char* source, const char* target) = 0;
};

class SysIO {
 public:
  virtual ~SysIO();

  // ------------------------------------------------------- host services

  virtual void MessageInfo(const char* text, const char* text2) = 0;
  virtual void MessageWarning(const char* text, const char* text2) = 0;
  virtual void MessageError(const char* text, const char* text2) = 0;
  // Non-zero for OK.
  virtual int MessageOkCancel(const char* text, const char* text2) = 0;
  // The text the user entered; here always "".
  virtual const char* GetStringDialog(const char* initial);
  virtual bool OpenFileDialog(Path<char>& path, const char* title, e_FileFilter filter) = 0;
  virtual bool SaveFileDialog(Path<char>& path, const char* title, e_FileFilter filter) = 0;
  virtual bool SelectFolderDialog(Path<char>& path, const char* title) = 0;
  // The colour picked; here always (0, 0, 0, 0).
  virtual ColorVec<float> ColorDialog(const ColorVec<float>& colour, const char* title);
  // The extension of a filter without its dot: 1 "txt", 2 "s1d", 3 "s2d",
  // 4 "s3d", 5 "zarvo", 6 "nurbs"; "" for 0 and any other value.
  virtual const char* FileFilterToMask(e_FileFilter filter) const;
  // Here "" for every filter.
  virtual const char* FileFilterToName(e_FileFilter filter) const;
  // The folder of the plug-in file; false (path unchanged) when unknown.
  virtual bool PathToCurrentDLLDir(Path<char>& path) = 0;
  virtual const Web& GetWeb() const;
  virtual Web& GetWebM();
  virtual int PlatfVersion() = 0;
  // The host platform's names; the full one names the per-user platform
  // folder ("LightWave" under the host).
  virtual const char* PlatfFullName() const = 0;
  virtual const char* PlatfShortName() const = 0;
  // The host system number of the options file names; here 0.
  virtual int GetDongle();

  // Set by a utility when it shows its error about what it cannot edit, and
  // cleared by the scene when a choice begins: the error is shown at most
  // once per run of a utility, however many nodes it is applied to.
  bool messageShown = false;

  // ------------------------------------------------------ folder paths
  // Each builder answers whether it built the path and, when `create` is
  // true, made every missing folder of it (mode 0775). Without a home
  // folder (HOME unset or empty and no password entry for the user) it
  // answers false and leaves the path unset, so nothing is ever written at
  // the root of the file system.

  // $HOME/Library/Preferences/Quenmark.
  static bool PathToUsersQuenmarkDir(Path<char>& p, bool create);
  // $HOME/Applications/Quenmark.
  static bool PathToProgramsQuenmarkDir(Path<char>& p, bool create);
  // PathToProgramsQuenmarkDir, "/", PlatfFullName().
  bool PathToProgramsQuenmarkPlatfDir(Path<char>& p, bool create);
  // PathToUsersQuenmarkDir, "/", PlatfFullName(), "/", ZarvoVersionDirName():
  // the folder of the options, drag-and-drop and language files.
  bool PathToUsersQuenmarkPlatfVerDir(Path<char>& p, bool create);
  // "ver2020.0": "ver", the release year and number joined by '.'.
  static DynamicString<char> ZarvoVersionDirName();
  // PathToUsersQuenmarkDir (always created) joined with "Log".
  static bool PathToLogDir(Path<char>& p, bool create);
  // The log folder (created) joined with "zarvo.log" (type 0), "debug.log"
  // (type 1) or name + ".log" (type 2). Any other type, or type 2 without a
  // name, leaves p unchanged and answers false.
  static bool PathToLogFile(Path<char>& p, e_LogType type, const char* name);
  // The plug-in folder joined with "param_map.zarvo"; false and p unset when
  // the plug-in folder is unknown.
  bool PathToParamMapFile(Path<char>& p);
  // The application bundle (a folder whose name has the extension "app")
  // that holds the running executable, and true; false with p empty when
  // the executable lies in none.
  static bool PathToCurrentExe(Path<char>& p);
  // Creates every missing folder of path (mode 0775), from the root down.
  // True when all exist afterwards; false for an empty path and at the
  // first error, a file standing where a folder should be included.
  static bool MakeDirRecur(const char* path);

  // ------------------------------------------------------ files, folders

  // The path exists and is a folder / exists and is not a folder.
  static bool IsDir(const char* path);
  static bool IsFile(const char* path);
  // Removes an empty folder / a file; true when it was removed.
  static bool DelDir(const char* path);
  static bool DelFile(const char* path);
  // Copies src's data (not its attributes) to dst; with mode 1 an existing
  // dst file is kept and the answer is true. The data goes to a temporary
  // file beside dst that then replaces it, so a failed copy leaves dst as
  // it was. True when dst now holds src's data.
  static bool CpyFile(const char* src, const char* dst, e_FileOvrMode mode);
  // fopen with "rb" (0) or "wb" (1). When opening for writing fails, the
  // folder part of the path is created and the file opened once more. Null
  // on failure and for any other rw. A path that is not a regular file (a
  // folder, FIFO, device or socket) is refused in both modes, without
  // blocking on it. Writing this way replaces the file in place; saves go
  // through FileSave, which keeps the old file when a write fails.
  static std::FILE* OpenFileRecur(const char* path, e_RW rw);
  // Appends a QFILE for every non-folder entry of folder whose name matches
  // pattern (CmpWildcards), path = folder + "/" + name; recursive scans go
  // into sub-folders, except those named "*.app". Folders longer than 260
  // characters, entries whose path would exceed 258, and folders that
  // cannot be opened give nothing.
  static void ScanFiles(Container<QFILE>& out, const char* folder, const char* pattern, bool recursive);
  // Appends a QDIR for every sub-folder whose name matches pattern; path =
  // folder, '/' unless folder ends with one, name. Recursive scans go into
  // every sub-folder (matching or not) except those named "*.app", right
  // after its own entry.
  static void ScanDirectories(Container<QDIR>& out, const char* folder, const char* pattern, bool recursive);
  // Deletes folder with all it holds; false at the first failure.
  static bool DelDirRecursive(const char* folder, SysIOInfoCallback* cb);
  // Copies src's files and sub-folders into dst (CpyFile with mode for each
  // file); false at the first copy or folder that fails.
  static bool CpyDirContent(const char* src, const char* dst, e_FileOvrMode mode, SysIOInfoCallback* cb);
  // Deletes from dst the files that src holds (by relative path), and with
  // removeFolders the then empty sub-folders src names; false when a file
  // cannot be deleted.
  static bool DelDirContentBySrc(const char* src, const char* dst, bool removeFolders, SysIOInfoCallback* cb);
  // t = the modification time in seconds since 1970 → 0; 1 when the path
  // does not exist or is a folder, 2 when its status cannot be read.
  static int LastModifTime(const char* path, long& t);
  // n = the size in bytes; codes as LastModifTime.
  static int FileSize(const char* path, unsigned long long& n);
  // The whole file into s (the text ends at its first NUL byte): the
  // FileSize code when not 0, 3 when it cannot be opened (a FIFO or a
  // device included: it is never opened, so nothing blocks), 5
  // when it cannot be read in one piece (or is too large for a string); s is
  // unchanged on every code but 0.
  static int ReadTextUTF8FileToDACSTR(const char* path, DynamicString<char>& s);
  // As above, then UTF8_to_T into s.
  static int ReadTextUTF8FileToDASTR(const char* path, DynamicString<char>& s);
  // Writes the characters of s (nothing for an empty string) as the whole
  // file through FileSave, so a failed write keeps the old file: 4 when the
  // file cannot be written there (no folder is created; a read-only file, a
  // folder, FIFO, device or socket included, none of which is touched), 6
  // when writing failed, else 0. `error`, when given, gets the reason.
  static int WriteTextUTF8FileFromDACSTR(const char* path, const DynamicString<char>& s,
                                         FileError* error = nullptr);
  // -1: not determined on this platform.
  static int DetectExeBits(const char* path);

  // -------------------------------------------- time, processes, user, keys

  // Seconds of the monotonic clock, in whole milliseconds.
  static double Ticks();
  // Today's UTC date as "dd.mm.yyyy".
  static void DateUTC(DynamicString<char>& s);
  // Starts program without waiting for it and without a shell. An
  // executable file is started directly with the words of arguments (split
  // at spaces; callers escape values with EncodeCmdLine) as its arguments.
  // Anything else (a document, a folder) goes to the opener "xdg-open",
  // which cannot pass arguments: with arguments that is false. False when
  // nothing could be started or the opener reports a failure.
  static bool Execute(const Path<char>& program, const DynamicString<char>& arguments, bool unused);
  // Shows folder in the file browser through the opener.
  static bool OpenFolder(const Path<char>& folder);
  // s = $USER; unset when it is missing.
  static void CurrentUserName(DynamicString<char>& s);
  // The state of a modifier key as the host last set it; false for values
  // outside 0..2.
  static bool IsKeyPressed(e_Key k);
  // Called by the host whenever a modifier key goes down or up; values
  // outside 0..2 are ignored.
  static void SetKeyPressed(e_Key k, bool down);

 private:
  Web web;
};

namespace sysio_detail {
// The bundle walk of PathToCurrentExe on an executable path p: while p is
// not empty, answers true when its last element has the extension "app"
// (case-sensitive); otherwise cuts p after its last '/' and drops trailing
// '/' characters. False with p empty when no element qualifies.
bool FindAppBundle(Path<char>& p);
}  // namespace sysio_detail

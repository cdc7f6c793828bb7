#include "foundation/platform/SysIO.h"

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "foundation/containers/Container.h"

extern char** environ;

namespace {

// The modifier keys, one bit per e_Key, as the host last set them.
std::atomic<unsigned> g_keys{0};

// The home folder: $HOME when set and not empty, else the password entry's.
bool HomeFolder(DynamicString<char>& out) {
  const char* h = std::getenv("HOME");
  if (h && *h) {
    out.SetString(h);
    return true;
  }
  long size = sysconf(_SC_GETPW_R_SIZE_MAX);
  if (size <= 0) size = 16384;
  std::vector<char> buf(static_cast<std::size_t>(size));
  passwd pw{};
  passwd* found = nullptr;
  int e;
  while ((e = getpwuid_r(getuid(), &pw, buf.data(), buf.size(), &found)) == ERANGE && buf.size() < (1u << 20)) {
    buf.resize(buf.size() * 2);
  }
  if (e != 0 || !found || !found->pw_dir || !*found->pw_dir) return false;
  out.SetString(found->pw_dir);
  return true;
}

// p = home + tail, joined with "Quenmark"; false and p unset without a home.
bool HomeBased(Path<char>& p, const char* tail, bool create) {
  DynamicString<char> home;
  if (!HomeFolder(home)) {
    p.Reset();
    return false;
  }
  p.SetString(home);
  p.AddString(tail);
  p.JoinPath("Quenmark");
  return !create || SysIO::MakeDirRecur(p.Text());
}

// Appends "/" and element, creating the folder when asked; false when the
// creation failed.
bool AppendDir(Path<char>& p, const char* element, bool create) {
  p.AddString("/", element);
  return !create || SysIO::MakeDirRecur(p.Text());
}

int StatCode(const char* path, struct stat& st) {
  if (!path || ::stat(path, &st) != 0) return (!path || errno == ENOENT || errno == ENOTDIR) ? 1 : 2;
  return S_ISDIR(st.st_mode) ? 1 : 0;
}

// The words of a command-line text, split at spaces; runs of spaces give no
// empty words.
std::vector<std::string> Words(const DynamicString<char>& text) {
  std::vector<std::string> words;
  if (text.Count() <= 0 || text.Text()[0] == '\0') return words;
  const char* s = text.Text();
  while (*s) {
    while (*s == ' ') ++s;
    const char* e = s;
    while (*e && *e != ' ') ++e;
    if (e > s) words.emplace_back(s, e);
    s = e;
  }
  return words;
}

pid_t Spawn(const char* file, bool searchPath, const std::vector<std::string>& args, bool& ok) {
  std::vector<char*> argv;
  argv.reserve(args.size() + 1);
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = -1;
  const int e = searchPath ? ::posix_spawnp(&pid, file, nullptr, nullptr, argv.data(), environ)
                           : ::posix_spawn(&pid, file, nullptr, nullptr, argv.data(), environ);
  ok = e == 0;
  return pid;
}

int WaitFor(pid_t pid) {
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  return status;
}

// Hands path to the opener and waits for its report (it returns once the
// handler runs).
bool RunOpener(const char* path) {
  bool ok = false;
  const pid_t pid = Spawn("xdg-open", true, {"xdg-open", path}, ok);
  if (!ok) return false;
  const int status = WaitFor(pid);
  return status >= 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

// ------------------------------------------------------------ host services

SysIO::~SysIO() = default;

const char* SysIO::GetStringDialog(const char*) { return ""; }

ColorVec<float> SysIO::ColorDialog(const ColorVec<float>&, const char*) { return ColorVec<float>(0, 0, 0, 0); }

const char* SysIO::FileFilterToMask(e_FileFilter filter) const {
  switch (filter) {
    case FILTER_TEXT: return "txt";
    case FILTER_SHAPE1D: return "s1d";
    case FILTER_SHAPE2D: return "s2d";
    case FILTER_SHAPE3D: return "s3d";
    case FILTER_DOCUMENT: return "zarvo";
    case FILTER_NURBS: return "nurbs";
    default: return "";
  }
}

const char* SysIO::FileFilterToName(e_FileFilter) const { return ""; }

const Web& SysIO::GetWeb() const { return web; }

Web& SysIO::GetWebM() { return web; }

int SysIO::GetDongle() { return 0; }

// ------------------------------------------------------------- folder paths

bool SysIO::PathToUsersQuenmarkDir(Path<char>& p, bool create) {
  return HomeBased(p, "/Library/Preferences", create);
}

bool SysIO::PathToProgramsQuenmarkDir(Path<char>& p, bool create) {
  return HomeBased(p, "/Applications", create);
}

bool SysIO::PathToProgramsQuenmarkPlatfDir(Path<char>& p, bool create) {
  const bool ok = PathToProgramsQuenmarkDir(p, create);
  if (p.Count() == 0) return false;
  p.AddString("/", PlatfFullName());
  return ok;
}

bool SysIO::PathToUsersQuenmarkPlatfVerDir(Path<char>& p, bool create) {
  bool ok = PathToUsersQuenmarkDir(p, create);
  if (p.Count() == 0) return false;
  ok = AppendDir(p, PlatfFullName(), create) && ok;
  const DynamicString<char> ver = ZarvoVersionDirName();
  ok = AppendDir(p, ver.Text(), create) && ok;
  return ok;
}

DynamicString<char> SysIO::ZarvoVersionDirName() {
  DynamicString<char> name("ver");
  name.PrintfAdd(16, "%d", 2020);
  name.AddString(".");
  name.PrintfAdd(16, "%d", 0);
  return name;
}

bool SysIO::PathToLogDir(Path<char>& p, bool create) {
  bool ok = PathToUsersQuenmarkDir(p, true);
  if (p.Count() == 0) return false;
  p.JoinPath("Log");
  if (create) ok = MakeDirRecur(p.Text()) && ok;
  return ok;
}

bool SysIO::PathToLogFile(Path<char>& p, e_LogType type, const char* name) {
  if (type != LOG_MAIN && type != LOG_DEBUG && !(type == LOG_NAMED && name)) return false;
  const bool ok = PathToLogDir(p, true);
  if (p.Count() == 0) return false;
  if (type == LOG_MAIN) {
    p.JoinPath("zarvo.log");
  } else if (type == LOG_DEBUG) {
    p.JoinPath("debug.log");
  } else {
    DynamicString<char> file(name);
    file.AddString(".log");
    p.JoinPath(file.Text());
  }
  return ok;
}

bool SysIO::PathToParamMapFile(Path<char>& p) {
  if (!PathToCurrentDLLDir(p)) {
    p.Reset();
    return false;
  }
  p.JoinPath("param_map.zarvo");
  return true;
}

bool SysIO::PathToCurrentExe(Path<char>& p) {
  p.Reset();
  std::vector<char> buf(256);
  for (;;) {
    const ssize_t n = ::readlink("/proc/self/exe", buf.data(), buf.size());
    if (n < 0) return false;
    if (static_cast<std::size_t>(n) < buf.size()) {
      p.SetString(buf.data(), static_cast<int>(n));
      break;
    }
    if (buf.size() >= (1u << 16)) return false;
    buf.resize(buf.size() * 2);
  }
  return sysio_detail::FindAppBundle(p);
}

bool sysio_detail::FindAppBundle(Path<char>& p) {
  for (;;) {
    if (p.IsEmpty()) return false;
    const char* s = p.Text();
    const int len = static_cast<int>(std::strlen(s));
    const char* slash = std::strrchr(s, '/');
    if (s[len - 1] != '/') {
      const char* dot = std::strrchr(s, '.');
      if (dot && (!slash || dot > slash) && std::strcmp(dot + 1, "app") == 0) return true;
    }
    int keep = slash ? static_cast<int>(slash - s) + 1 : 0;
    while (keep > 0 && s[keep - 1] == '/') --keep;
    if (keep == 0) {
      p.SetString("");
      return false;
    }
    p.SetString(s, keep);
  }
}

bool SysIO::MakeDirRecur(const char* path) {
  Container<DynamicString<char>> elements;
  Path<char>(path).DecomposePath(elements);
  if (elements.count == 0) return false;
  Path<char> built;
  for (int i = 0; i < elements.count; ++i) {
    const DynamicString<char>* e = elements.items[i];
    if (i == 0 && e->IsEmpty()) {
      built.SetString("/");  // an absolute path: the root is never created
      continue;
    }
    built.JoinPath(e->Text());
    if (built.IsEmpty() || std::strcmp(built.Text(), "/") == 0) continue;
    if (::mkdir(built.Text(), 0775) == 0) continue;
    if (errno != EEXIST || !IsDir(built.Text())) return false;
  }
  return true;
}

// ----------------------------------------------------------- files, folders

bool SysIO::IsDir(const char* path) {
  struct stat st;
  return path && ::stat(path, &st) == 0 && S_ISDIR(st.st_mode);
}

bool SysIO::IsFile(const char* path) {
  struct stat st;
  return path && ::stat(path, &st) == 0 && !S_ISDIR(st.st_mode);
}

bool SysIO::DelDir(const char* path) { return path && ::rmdir(path) == 0; }

bool SysIO::DelFile(const char* path) { return path && std::remove(path) == 0; }

bool SysIO::CpyFile(const char* src, const char* dst, e_FileOvrMode mode) {
  if (!src || !dst) return false;
  if (mode == FILE_KEEP && IsFile(dst)) return true;
  std::FILE* in = OpenRegularFile(src, nullptr);
  if (!in) return false;
  FileSave save;
  bool ok = save.Begin(dst, false) == FILE_OK;
  char chunk[65536];
  while (ok) {
    const std::size_t n = std::fread(chunk, 1, sizeof chunk, in);
    if (n > 0 && !save.Write(chunk, n)) ok = false;
    if (n < sizeof chunk) {
      if (std::ferror(in)) ok = false;
      break;
    }
  }
  std::fclose(in);
  if (!ok) {
    save.Abandon();
    return false;
  }
  return save.Commit() == FILE_OK;
}

std::FILE* SysIO::OpenFileRecur(const char* path, e_RW rw) {
  if (!path || (rw != RW_READ && rw != RW_WRITE)) return nullptr;
  if (rw == RW_READ) return OpenRegularFile(path, nullptr);
  struct stat st;
  if (::stat(path, &st) == 0 && !S_ISREG(st.st_mode)) return nullptr;
  if (std::FILE* f = std::fopen(path, "wb")) return f;
  const char* slash = std::strrchr(path, '/');
  DynamicString<char> folder;
  folder.SetString(path, slash ? static_cast<int>(slash - path) + 1 : 0);
  if (!MakeDirRecur(folder.Text())) return nullptr;
  return std::fopen(path, "wb");
}

namespace {

bool EndsWithApp(const char* name) {
  const std::size_t n = std::strlen(name);
  return n >= 4 && std::strcmp(name + n - 4, ".app") == 0;
}

bool IsDotEntry(const char* name) { return std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0; }

// Whether a listed entry is a folder. Where the listing does not tell, the
// entry's own status (a link is not followed) decides.
bool ListedAsFolder(const char* folder, const dirent* e) {
  if (e->d_type != DT_UNKNOWN) return e->d_type == DT_DIR;
  DynamicString<char> full(folder);
  full.AddString("/", e->d_name);
  struct stat st;
  return ::lstat(full.Text(), &st) == 0 && S_ISDIR(st.st_mode);
}

template <class R>
void FillRecord(R& r, const char* path, const char* name) {
  std::strncpy(r.path, path, sizeof r.path - 1);
  std::strncpy(r.name, name, sizeof r.name - 1);
}

}  // namespace

void SysIO::ScanFiles(Container<QFILE>& out, const char* folder, const char* pattern, bool recursive) {
  if (!folder || std::strlen(folder) > 260) return;
  DIR* dir = ::opendir(folder);
  if (!dir) return;
  const std::size_t flen = std::strlen(folder);
  std::vector<std::string> subs;
  while (const dirent* e = ::readdir(dir)) {
    if (IsDotEntry(e->d_name)) continue;
    if (flen + 1 + std::strlen(e->d_name) > 258) continue;
    if (ListedAsFolder(folder, e)) {
      if (recursive && !EndsWithApp(e->d_name)) subs.emplace_back(e->d_name);
      continue;
    }
    if (DynamicString<char>(e->d_name).CmpWildcards(pattern) != 0) continue;
    DynamicString<char> full(folder);
    full.AddString("/", e->d_name);
    auto* rec = new QFILE;
    FillRecord(*rec, full.Text(), e->d_name);
    out.items = MoveItemToCont(out.items, out.count, out.capacity, rec, 64);
  }
  ::closedir(dir);
  for (const auto& name : subs) {
    DynamicString<char> full(folder);
    full.AddString("/", name.c_str());
    ScanFiles(out, full.Text(), pattern, true);
  }
}

void SysIO::ScanDirectories(Container<QDIR>& out, const char* folder, const char* pattern, bool recursive) {
  if (!folder || std::strlen(folder) > 260) return;
  DIR* dir = ::opendir(folder);
  if (!dir) return;
  const std::size_t flen = std::strlen(folder);
  const bool slash = flen > 0 && folder[flen - 1] == '/';
  // The listing is read whole first, so no folder stays open while the scan
  // descends.
  std::vector<std::string> names;
  while (const dirent* e = ::readdir(dir)) {
    if (IsDotEntry(e->d_name) || !ListedAsFolder(folder, e)) continue;
    if (flen + 1 + std::strlen(e->d_name) > 258) continue;
    names.emplace_back(e->d_name);
  }
  ::closedir(dir);
  for (const auto& name : names) {
    DynamicString<char> full(folder);
    if (!slash) full.AddString("/");
    full.AddString(name.c_str());
    if (DynamicString<char>(name.c_str()).CmpWildcards(pattern) == 0) {
      auto* rec = new QDIR;
      FillRecord(*rec, full.Text(), name.c_str());
      out.items = MoveItemToCont(out.items, out.count, out.capacity, rec, 64);
    }
    if (recursive && !EndsWithApp(name.c_str())) ScanDirectories(out, full.Text(), pattern, true);
  }
}

bool SysIO::DelDirRecursive(const char* folder, SysIOInfoCallback* cb) {
  if (!folder) return false;
  Container<QFILE> files;
  ScanFiles(files, folder, "*", false);
  for (int i = 0; i < files.count; ++i) {
    if (cb) cb->Info(0, nullptr, files.items[i]->path);
    if (!DelFile(files.items[i]->path)) return false;
  }
  Container<QDIR> dirs;
  ScanDirectories(dirs, folder, "*", false);
  for (int i = 0; i < dirs.count; ++i) {
    if (!DelDirRecursive(dirs.items[i]->path, cb)) return false;
  }
  if (cb) cb->Info(0, nullptr, folder);
  return DelDir(folder);
}

bool SysIO::CpyDirContent(const char* src, const char* dst, e_FileOvrMode mode, SysIOInfoCallback* cb) {
  if (!src || !dst) return false;
  Container<QFILE> files;
  ScanFiles(files, src, "*", false);
  for (int i = 0; i < files.count; ++i) {
    Path<char> target(dst);
    target.JoinPath(files.items[i]->name);
    if (cb) cb->Info(1, files.items[i]->path, target.Text());
    if (!CpyFile(files.items[i]->path, target.Text(), mode)) return false;
  }
  Container<QDIR> dirs;
  ScanDirectories(dirs, src, "*", false);
  for (int i = 0; i < dirs.count; ++i) {
    Path<char> target(dst);
    target.JoinPath(dirs.items[i]->name);
    if (!IsDir(target.Text())) {
      if (cb) cb->Info(1, nullptr, target.Text());
      if (!MakeDirRecur(target.Text())) return false;
    }
    Path<char> from(src);
    from.JoinPath(dirs.items[i]->name);
    if (!CpyDirContent(from.Text(), target.Text(), mode, cb)) return false;
  }
  return true;
}

bool SysIO::DelDirContentBySrc(const char* src, const char* dst, bool removeFolders, SysIOInfoCallback* cb) {
  if (!src || !dst) return false;
  Container<QFILE> files;
  ScanFiles(files, src, "*", false);
  for (int i = 0; i < files.count; ++i) {
    Path<char> target(dst);
    target.JoinPath(files.items[i]->name);
    if (!IsFile(target.Text())) continue;
    if (cb) cb->Info(0, nullptr, target.Text());
    if (!DelFile(target.Text())) return false;
  }
  Container<QDIR> dirs;
  ScanDirectories(dirs, src, "*", false);
  for (int i = 0; i < dirs.count; ++i) {
    Path<char> target(dst);
    target.JoinPath(dirs.items[i]->name);
    DelDirContentBySrc(dirs.items[i]->path, target.Text(), removeFolders, cb);
    if (removeFolders && IsDir(target.Text())) {
      if (cb) cb->Info(0, nullptr, target.Text());
      DelDir(target.Text());
    }
  }
  return true;
}

int SysIO::LastModifTime(const char* path, long& t) {
  struct stat st;
  const int code = StatCode(path, st);
  if (code == 0) t = static_cast<long>(st.st_mtime);
  return code;
}

int SysIO::FileSize(const char* path, unsigned long long& n) {
  struct stat st;
  const int code = StatCode(path, st);
  if (code == 0) n = static_cast<unsigned long long>(st.st_size);
  return code;
}

int SysIO::ReadTextUTF8FileToDACSTR(const char* path, DynamicString<char>& s) {
  unsigned long long size = 0;
  const int code = FileSize(path, size);
  if (code != 0) return code;
  std::FILE* f = OpenRegularFile(path, nullptr);
  if (!f) return FILE_CANT_READ;
  // The size the file really has bounds the buffer; a string counts in int.
  if (size >= static_cast<unsigned long long>(INT_MAX)) {
    std::fclose(f);
    return 5;
  }
  const int n = static_cast<int>(size);
  DynamicString<char> text;
  text.str.ReAllocMem(n + 1);
  const bool ok = n == 0 || std::fread(text.str.items, 1, static_cast<std::size_t>(n), f) == size;
  std::fclose(f);
  if (!ok) return 5;
  text.str.items[n] = '\0';
  s.SetString(text.str.items);
  return 0;
}

int SysIO::ReadTextUTF8FileToDASTR(const char* path, DynamicString<char>& s) {
  DynamicString<char> text;
  const int code = ReadTextUTF8FileToDACSTR(path, text);
  if (code != 0) return code;
  DynamicString<char>::UTF8_to_T(text, s);
  return 0;
}

int SysIO::WriteTextUTF8FileFromDACSTR(const char* path, const DynamicString<char>& s, FileError* error) {
  const std::size_t n = s.Count() > 0 ? static_cast<std::size_t>(s.Count() - 1) : 0;
  const int code = FileSave::SaveWhole(path, s.Text(), n, false, error);
  return code == FILE_OK || code == FILE_WRITE_FAILED ? code : FILE_CANT_WRITE;
}

int SysIO::DetectExeBits(const char*) { return -1; }

// --------------------------------------------- time, processes, user, keys

double SysIO::Ticks() {
  const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(
                      std::chrono::steady_clock::now().time_since_epoch())
                      .count();
  return static_cast<double>(ns / 1000000) / 1000.0;
}

void SysIO::DateUTC(DynamicString<char>& s) {
  const auto today = std::chrono::floor<std::chrono::days>(std::chrono::system_clock::now());
  const std::chrono::year_month_day ymd(today);
  s.Printf(128, "%02d.%02d.%04d", static_cast<int>(static_cast<unsigned>(ymd.day())),
           static_cast<int>(static_cast<unsigned>(ymd.month())), static_cast<int>(ymd.year()));
}

bool SysIO::Execute(const Path<char>& program, const DynamicString<char>& arguments, bool) {
  if (program.IsEmpty()) return false;
  const char* path = program.Text();
  std::vector<std::string> words = Words(arguments);
  if (IsFile(path) && ::access(path, X_OK) == 0) {
    words.insert(words.begin(), path);
    bool ok = false;
    const pid_t pid = Spawn(path, false, words, ok);
    if (!ok) return false;
    // Not awaited by the caller; a thread collects the exit so no zombie
    // stays behind. Without a thread the program still runs.
    try {
      std::thread([pid] { WaitFor(pid); }).detach();
    } catch (...) {
    }
    return true;
  }
  if (!words.empty()) return false;
  return RunOpener(path);
}

bool SysIO::OpenFolder(const Path<char>& folder) {
  if (folder.IsEmpty()) return false;
  return RunOpener(folder.Text());
}

void SysIO::CurrentUserName(DynamicString<char>& s) {
  s.Reset();
  if (const char* user = std::getenv("USER")) s.SetString(user);
}

bool SysIO::IsKeyPressed(e_Key k) {
  if (k < KEY_SHIFT || k > KEY_OPTION) return false;
  return (g_keys.load() >> k) & 1u;
}

void SysIO::SetKeyPressed(e_Key k, bool down) {
  if (k < KEY_SHIFT || k > KEY_OPTION) return;
  if (down) {
    g_keys.fetch_or(1u << k);
  } else {
    g_keys.fetch_and(~(1u << k));
  }
}

#include "foundation/platform/FileSave.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstring>
#include <vector>

#include "foundation/platform/SysIO.h"

namespace {

constexpr std::size_t kBufferSize = 64 * 1024;
// Links followed before a target counts as a loop (as the kernel's own limit).
constexpr int kMaxLinks = 40;

std::atomic<long long> g_failWritesAfter{-1};

const char* KindOf(mode_t mode) {
  if (S_ISDIR(mode)) return "it is a folder, not a regular file";
  if (S_ISFIFO(mode)) return "it is a named pipe (FIFO), not a regular file";
  if (S_ISSOCK(mode)) return "it is a socket, not a regular file";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "it is a device, not a regular file";
  return "it is not a regular file";
}

// The folder part of p, with its trailing '/' ("" when p has none).
void FolderOf(const char* p, DynamicString<char>& out) {
  const char* slash = std::strrchr(p, '/');
  out.SetString(p, slash ? static_cast<int>(slash - p) + 1 : 0);
}

// Follows the symbolic links of path's last element to the file they lead
// to (which need not exist yet). 0, or an errno (ELOOP, or that of lstat or
// readlink).
int FollowLinks(const char* path, DynamicString<char>& out) {
  out.SetString(path);
  std::vector<char> buf(PATH_MAX + 1);
  for (int hop = 0; hop <= kMaxLinks; ++hop) {
    struct stat st;
    if (::lstat(out.Text(), &st) != 0) return errno == ENOENT ? 0 : errno;
    if (!S_ISLNK(st.st_mode)) return 0;
    const ssize_t n = ::readlink(out.Text(), buf.data(), buf.size() - 1);
    if (n < 0) return errno;
    buf[static_cast<std::size_t>(n)] = '\0';
    if (buf[0] == '/') {
      out.SetString(buf.data());
    } else {
      // A relative link is relative to the folder that holds it.
      DynamicString<char> next;
      FolderOf(out.Text(), next);
      next.AddString(buf.data());
      out.SetString(next);
    }
  }
  return ELOOP;
}

// A new file beside target under a name no other file has; -1 with errno on
// failure. A name too long for the folder falls back to a short one.
int OpenTemp(const char* target, DynamicString<char>& name) {
  static std::atomic<unsigned> serial{0};
  const char* slash = std::strrchr(target, '/');
  const std::size_t baseLen = std::strlen(slash ? slash + 1 : target);
  for (int attempt = 0; attempt < 100; ++attempt) {
    if (baseLen + 32 <= NAME_MAX) {
      name.SetString(target);
    } else {
      FolderOf(target, name);
      name.AddString(".zarvo-save");
    }
    name.PrintfAdd(48, ".~%ld.%u.tmp", static_cast<long>(::getpid()), serial.fetch_add(1));
    const int fd = ::open(name.Text(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  errno = EEXIST;
  return -1;
}

// Makes the rename that just happened in folder `of` durable; a folder that
// cannot be synced changes nothing (the data itself is already on disk).
void SyncFolderOf(const char* file) {
  DynamicString<char> folder;
  FolderOf(file, folder);
  if (folder.IsEmpty()) folder.SetString(".");
  const int fd = ::open(folder.Text(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

void FileError::Describe(const char* path, DynamicString<char>& out) const {
  out.SetString("");
  if (code == FILE_OK) return;
  const char* why = reason ? reason : err ? std::strerror(err) : "unknown error";
  const char* p = path ? path : "";
  if (code == FILE_WRITE_FAILED) {
    out.SetString("writing \"");
    out.AddString(p, "\" failed: ");
    out.AddString(why, "; the old file is kept");
    return;
  }
  if (code == FILE_READ_FAILED) {
    out.SetString("reading \"");
    out.AddString(p, "\" failed: ");
    out.AddString(why);
    return;
  }
  out.SetString(writing ? "cannot write \"" : "cannot read \"");
  out.AddString(p, "\": ");
  out.AddString(why);
}

FileSave::FileSave() = default;

FileSave::~FileSave() { Abandon(); }

void FileSave::InjectWriteFailure(long long afterBytes) { g_failWritesAfter.store(afterBytes); }

int FileSave::Fail(int code, int err, const char* reason) {
  error.code = code;
  error.err = err;
  error.reason = reason;
  error.writing = true;
  return code;
}

int FileSave::Begin(const char* p, bool makeFolders) {
  if (fd >= 0 || finished) return Fail(FILE_CANT_WRITE, 0, "a save of it is already under way");
  error = FileError{};
  error.writing = true;
  path.SetString(p ? p : "");
  if (!p || !*p) return Fail(FILE_CANT_WRITE, 0, "no file name was given");
  if (const int e = FollowLinks(p, target)) return Fail(FILE_STAT_FAILED, e, nullptr);

  struct stat old;
  const bool existed = ::lstat(target.Text(), &old) == 0;
  if (!existed && errno != ENOENT && errno != ENOTDIR) return Fail(FILE_STAT_FAILED, errno, nullptr);
  if (existed) {
    if (!S_ISREG(old.st_mode)) return Fail(FILE_NOT_REGULAR, 0, KindOf(old.st_mode));
    if ((old.st_mode & 0222) == 0) return Fail(FILE_CANT_WRITE, 0, "it is read-only");
    if (::faccessat(AT_FDCWD, target.Text(), W_OK, AT_EACCESS) != 0)
      return Fail(FILE_CANT_WRITE, errno, nullptr);
  }

  fd = OpenTemp(target.Text(), temp);
  if (fd < 0 && makeFolders && errno == ENOENT) {
    DynamicString<char> folder;
    FolderOf(target.Text(), folder);
    if (!folder.IsEmpty() && SysIO::MakeDirRecur(folder.Text())) fd = OpenTemp(target.Text(), temp);
  }
  if (fd < 0) return Fail(FILE_CANT_WRITE, errno, nullptr);
  if (existed) {
    ::fchmod(fd, old.st_mode & 07777);
    if (old.st_uid != ::geteuid() || old.st_gid != ::getegid()) {
      // Only a privileged process may give the file away; others keep theirs.
      if (::fchown(fd, old.st_uid, old.st_gid) == 0) ::fchmod(fd, old.st_mode & 07777);
    }
  }
  writeFailed = false;
  written = 0;
  buffered = 0;
  if (!buffer) buffer.reset(new char[kBufferSize]);
  return FILE_OK;
}

bool FileSave::FlushBuffer() {
  const char* bytes = buffer.get();
  std::size_t n = buffered;
  buffered = 0;
  while (n > 0) {
    std::size_t chunk = n;
    const long long limit = g_failWritesAfter.load();
    if (limit >= 0) {
      if (written >= limit) {
        Fail(FILE_WRITE_FAILED, ENOSPC, nullptr);
        return false;
      }
      chunk = std::min<std::size_t>(chunk, static_cast<std::size_t>(limit - written));
    }
    const ssize_t w = ::write(fd, bytes, chunk);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) {
      Fail(FILE_WRITE_FAILED, w < 0 ? errno : ENOSPC, nullptr);
      return false;
    }
    bytes += w;
    n -= static_cast<std::size_t>(w);
    written += w;
  }
  return true;
}

bool FileSave::Write(const void* bytes, std::size_t n) {
  if (fd < 0 || writeFailed) return false;
  const char* b = static_cast<const char*>(bytes);
  while (n > 0) {
    const std::size_t take = std::min(n, kBufferSize - buffered);
    std::memcpy(buffer.get() + buffered, b, take);
    buffered += take;
    b += take;
    n -= take;
    if (buffered == kBufferSize && !FlushBuffer()) {
      writeFailed = true;
      return false;
    }
  }
  return true;
}

int FileSave::Finish() {
  if (fd < 0) return error.code != FILE_OK ? error.code : Fail(FILE_CANT_WRITE, 0, "the save was not begun");
  int code = writeFailed ? error.code : FILE_OK;
  if (code == FILE_OK && !FlushBuffer()) code = error.code;
  if (code == FILE_OK && ::fsync(fd) != 0) code = Fail(FILE_WRITE_FAILED, errno, nullptr);
  if (::close(fd) != 0 && code == FILE_OK) code = Fail(FILE_WRITE_FAILED, errno, nullptr);
  fd = -1;
  finished = code == FILE_OK;
  if (code != FILE_OK) ::unlink(temp.Text());
  return code;
}

int FileSave::PutInPlace() {
  finished = false;
  if (::rename(temp.Text(), target.Text()) != 0) {
    const int e = errno;
    ::unlink(temp.Text());
    return Fail(FILE_CANT_WRITE, e, nullptr);
  }
  SyncFolderOf(target.Text());
  return FILE_OK;
}

int FileSave::Commit() {
  const int code = Finish();
  return code != FILE_OK ? code : PutInPlace();
}

void FileSave::Abandon() {
  if (fd >= 0) {
    ::close(fd);
    fd = -1;
    ::unlink(temp.Text());
  } else if (finished) {
    ::unlink(temp.Text());
  }
  finished = false;
  buffered = 0;
}

int FileSave::SaveWhole(const char* path, const void* bytes, std::size_t n, bool makeFolders,
                        FileError* error) {
  FileSave save;
  int code = save.Begin(path, makeFolders);
  if (code == FILE_OK) {
    save.Write(bytes, n);
    code = save.Commit();
  }
  if (error) *error = save.Error();
  return code;
}

int CommitTogether(FileSave* const* saves, int n) {
  for (int i = 0; i < n; ++i) {
    const int code = saves[i]->Finish();
    if (code != FILE_OK) {
      for (int j = 0; j < n; ++j) saves[j]->Abandon();
      return code;
    }
  }
  // Each target but the last keeps its old file under a second name (a hard
  // link, so the target itself never goes missing) until all are in place.
  std::vector<DynamicString<char>> backups(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) {
    FileSave& s = *saves[i];
    if (i + 1 < n) {
      DynamicString<char>& b = backups[static_cast<std::size_t>(i)];
      b.SetString(s.temp);
      b.AddString(".old");
      // A file system without hard links gives no way back for this target;
      // the save goes on, as the rename after it fails only in rare cases.
      if (::link(s.target.Text(), b.Text()) != 0) b.Reset();
    }
    const int code = s.PutInPlace();
    if (code == FILE_OK) continue;
    for (int j = 0; j < i; ++j) {
      FileSave& done = *saves[j];
      const DynamicString<char>& b = backups[static_cast<std::size_t>(j)];
      if (!b.IsEmpty()) {
        ::rename(b.Text(), done.target.Text());
      } else {
        ::unlink(done.target.Text());
      }
    }
    if (!backups[static_cast<std::size_t>(i)].IsEmpty()) ::unlink(backups[static_cast<std::size_t>(i)].Text());
    for (int j = i + 1; j < n; ++j) saves[j]->Abandon();
    return code;
  }
  for (const DynamicString<char>& b : backups)
    if (!b.IsEmpty()) ::unlink(b.Text());
  return FILE_OK;
}

std::FILE* OpenRegularFile(const char* path, FileError* error) {
  FileError e;
  auto fail = [&](int code, int err, const char* reason) -> std::FILE* {
    e.code = code;
    e.err = err;
    e.reason = reason;
    if (error) *error = e;
    return nullptr;
  };
  if (!path || !*path) return fail(FILE_MISSING, ENOENT, nullptr);
  // The status first, so a device or FIFO is never opened at all; the open
  // below does not block and is checked again, in case the path changed.
  struct stat st;
  if (::stat(path, &st) != 0)
    return fail(errno == ENOENT || errno == ENOTDIR ? FILE_MISSING : FILE_STAT_FAILED, errno, nullptr);
  if (!S_ISREG(st.st_mode)) return fail(FILE_NOT_REGULAR, 0, KindOf(st.st_mode));
  const int fd = ::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return fail(FILE_CANT_READ, errno, nullptr);
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return fail(FILE_NOT_REGULAR, 0, KindOf(st.st_mode));
  }
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  std::FILE* f = ::fdopen(fd, "rb");
  if (!f) {
    const int err = errno;
    ::close(fd);
    return fail(FILE_CANT_READ, err, nullptr);
  }
  if (error) *error = e;
  return f;
}

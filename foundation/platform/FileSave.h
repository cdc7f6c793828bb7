#pragma once
// FileSave: the one way the system and the headless host put a file on disk
// (options files, documents, scenes, exports), and OpenRegularFile, the way
// they open one for reading.
//
// A save never loses the old file: the data goes to a new file in the
// target's folder, which is flushed and synced and only then renamed over
// the target. Whatever fails (a full disk, a write error, a folder that
// takes no new file) the temporary file is removed, the old target is left
// byte for byte as it was, and the failure comes back as a FileError the
// caller reports. A target reached through symbolic links is saved where the
// links lead and the links stay. A target that exists and is not a regular
// file (a folder, device, FIFO or socket) is refused untouched, and so is a
// regular file the user may not write; a file without any write permission
// bit counts as read-only even for the superuser, who could otherwise write
// it, since the user marked it so. An existing target's permission bits (and,
// where the process may, its owner) carry over to the new file.
//
// Reading never blocks on a FIFO or a device: OpenRegularFile refuses every
// path that is not a regular file.

#include <cstddef>
#include <cstdio>
#include <memory>

#include "foundation/text/DynamicString.h"

// Result codes of the file functions.
enum e_FileResult : int {
  FILE_OK = 0,
  FILE_MISSING = 1,      // the path does not exist or is a folder
  FILE_STAT_FAILED = 2,  // any other failure to read the status
  FILE_CANT_READ = 3,    // cannot be opened for reading
  FILE_CANT_WRITE = 4,   // cannot be opened (or put in place) for writing
  FILE_READ_FAILED = 5,
  FILE_WRITE_FAILED = 6,
  FILE_NOT_REGULAR = 7,  // a folder, device, FIFO or socket where a file is expected
};

// Why a file operation failed.
struct FileError {
  int code = FILE_OK;
  // The system error number of the failure; 0 when `reason` says it.
  int err = 0;
  // A fixed reason ("it is read-only", "it is a folder, not a regular
  // file"), or null when err says it.
  const char* reason = nullptr;
  bool writing = false;

  bool Failed() const { return code != FILE_OK; }
  // out = 'cannot write "path": it is read-only', 'writing "path" failed: No
  // space left on device; the old file is kept', ...; "" when nothing failed.
  void Describe(const char* path, DynamicString<char>& out) const;
};

class FileSave {
 public:
  FileSave();
  // An unfinished save is abandoned: the temporary file goes, the target
  // stays.
  ~FileSave();
  FileSave(const FileSave&) = delete;
  FileSave& operator=(const FileSave&) = delete;

  // Starts saving `path`: follows its symbolic links, refuses a target that
  // is not a regular file or may not be written, and opens the temporary
  // file beside the target (with makeFolders, the target's missing folders
  // are made first when it cannot be opened). FILE_OK, or the code of
  // Error(). False/refused on a save already begun.
  int Begin(const char* path, bool makeFolders);
  // Appends n bytes. False once any write of this save failed; the failure
  // is kept for Commit.
  bool Write(const void* bytes, std::size_t n);
  // Flushes and syncs the data and renames it over the target. FILE_OK, or
  // the failure (the target untouched, the temporary file removed). A save
  // not begun gives FILE_CANT_WRITE.
  int Commit();
  // Drops the save: the temporary file is removed, the target untouched.
  void Abandon();

  bool IsOpen() const { return fd >= 0; }
  const FileError& Error() const { return error; }
  // The path given to Begin, and the file the data lands in.
  const char* Path() const { return path.Text(); }
  const char* Target() const { return target.Text(); }
  // Error().Describe(Path(), out).
  void Describe(DynamicString<char>& out) const { error.Describe(path.Text(), out); }

  // The whole of bytes[0..n) as the file `path`: Begin, Write, Commit. When
  // `error` is given it gets the failure.
  static int SaveWhole(const char* path, const void* bytes, std::size_t n, bool makeFolders,
                       FileError* error);

  // For tests of full disks where no small file system can be mounted: while
  // set (>= 0), a save's writes fail with ENOSPC once it has written that many
  // bytes; -1 (the start) turns it off. Process-wide.
  static void InjectWriteFailure(long long afterBytes);

 private:
  friend int CommitTogether(FileSave* const* saves, int n);

  int Fail(int code, int err, const char* reason);
  bool FlushBuffer();
  // Flushes, syncs and closes the temporary file (the first half of Commit).
  int Finish();
  // Renames the temporary file over the target (the second half).
  int PutInPlace();

  DynamicString<char> path;
  DynamicString<char> target;
  DynamicString<char> temp;
  int fd = -1;
  bool finished = false;
  bool writeFailed = false;
  long long written = 0;
  std::unique_ptr<char[]> buffer;
  std::size_t buffered = 0;
  FileError error;
};

// Commits several begun saves as one: every file is first written out and
// synced, then each is put in place; when one cannot be, the targets already
// replaced get their old files back (or are removed when they had none), so
// either all targets hold the new data or all are as they were. FILE_OK or
// the code of the first failure (that save's Error() tells it); every save
// is finished afterwards.
int CommitTogether(FileSave* const* saves, int n);

// Opens path for reading ("rb") when it is, after its links, a regular
// file; a folder, device, FIFO or socket is refused (FILE_NOT_REGULAR)
// without blocking on it. Null on failure, with the reason in `error` when
// given (FILE_MISSING, FILE_NOT_REGULAR, FILE_STAT_FAILED, FILE_CANT_READ).
std::FILE* OpenRegularFile(const char* path, FileError* error);

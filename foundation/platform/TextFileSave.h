#pragma once
// TextFileSave: a text file written with the C library's printers (the
// library files' QFPrintf lines) that reaches the disk only through
// FileSave, so a failed save leaves the old file as it was.
//
// The text goes to a scratch stream first (the C library's temporary
// file, removed when the object goes); Commit hands the whole of it to
// FileSave. Nothing is written at the target before Commit.

#include <cstdio>

#include "foundation/platform/FileSave.h"

class TextFileSave {
 public:
  TextFileSave();
  ~TextFileSave();
  TextFileSave(const TextFileSave&) = delete;
  TextFileSave& operator=(const TextFileSave&) = delete;

  // The scratch stream to print into; null when none could be made (Commit
  // then fails).
  std::FILE* File() const { return scratch; }
  // The text printed so far as the whole file at path: true when it is in
  // place. False when there is no scratch stream, a print into it failed,
  // or the save failed; the target is then untouched. The stream is closed
  // either way.
  bool Commit(const char* path, FileError* error = nullptr);

 private:
  std::FILE* scratch = nullptr;
};

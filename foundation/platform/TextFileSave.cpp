/*
 * Commit reads the printed text back from the scratch stream into memory and hands it to FileSave
 * in one call; it can succeed only once per object.
 */
#include "foundation/platform/TextFileSave.h"

#include <vector>

TextFileSave::TextFileSave() : scratch(std::tmpfile()) {}

TextFileSave::~TextFileSave() {
  if (scratch) std::fclose(scratch);
}

bool TextFileSave::Commit(const char* path, FileError* error) {
  if (error) *error = FileError{};
  if (!scratch) {
    if (error) *error = FileError{FILE_CANT_WRITE, 0, "no scratch file for the text", true};
    return false;
  }
  std::vector<char> bytes;
  bool ok = std::fflush(scratch) == 0 && !std::ferror(scratch);
  if (ok) {
    // The stream's position serves as the length, so whoever prints must leave it at the end: text
    // beyond it would be dropped.
    const long n = std::ftell(scratch);
    ok = n >= 0 && std::fseek(scratch, 0, SEEK_SET) == 0;
    if (ok) {
      bytes.resize(static_cast<std::size_t>(n));
      ok = std::fread(bytes.data(), 1, bytes.size(), scratch) == bytes.size();
    }
  }
  std::fclose(scratch);
  scratch = nullptr;
  if (!ok) {
    if (error) *error = FileError{FILE_WRITE_FAILED, 0, "the text could not be written", true};
    return false;
  }
  return FileSave::SaveWhole(path, bytes.data(), bytes.size(), false, error) == FILE_OK;
}

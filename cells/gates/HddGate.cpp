/*
 * Moves bytes between the gate's calls and one file on disk, asking the host's requester for a
 * path when the key has none. Open fills one of two members, `file` for reading or `save` for
 * writing, and Read, Write and Remaining check their member together with `mode`, so a call in the
 * wrong direction fails without touching the disk. Written bytes take the target's place only when
 * Close commits the save.
 */
#include "cells/gates/HddGate.h"

#include <cstdint>
#include <cstring>

#include "foundation/platform/SysIO.h"
#include "host/LwSysIO.h"

ZARVO_CELL_CREATE(HddGateKey)
ZARVO_CELL_CREATE(HddGate)

namespace {

// Advanced by each default-constructed key, including the one inside a default-constructed gate;
// keys built from a path leave it alone.
int g_documentCounter = 0;

}  // namespace

bool HasFileExtension(const char* path) {
  if (!path || !*path) return false;
  const std::size_t n = std::strlen(path);
  if (path[n - 1] == '/') return false;
  const char* dot = std::strrchr(path, '.');
  // A slash after the last dot means the dot belongs to a folder: in "old.dir/plan" the text from
  // the dot is ".dir/plan", so the answer is false.
  return dot && !std::strchr(dot, '/');
}

// -------------------------------------------------------------- HddGateKey

HddGateKey::HddGateKey() { path.Printf(32, "document%02i.zarvo", ++g_documentCounter); }

HddGateKey::HddGateKey(const DynamicString<char>& p) { path.SetString(p); }

void HddGateKey::Copy(const Cell& other) {
  if (const auto* o = dynamic_cast<const HddGateKey*>(&other); o && o != this) path.SetString(o->path);
}

bool HddGateKey::IsEqual(const Cell& other) const {
  // Comparing class keys first keeps a key of a derived class unequal, although the cast below
  // would accept it.
  if (other.CellSKey() != CellSKey()) return false;
  const auto* o = dynamic_cast<const HddGateKey*>(&other);
  return o && std::strcmp(path.Text(), o->path.Text()) == 0;
}

bool HddGateKey::Import(MemBlockR& r, double version) { return path.Import(r, version); }

bool HddGateKey::Export(MemBlockW& w) const { return path.Export(w); }

unsigned long long HddGateKey::GateNameShortKey() const { return HddGate::kCellSKey; }

unsigned long long HddGateKey::ShortHashKey() const {
  std::uint64_t h = 0xCBF29CE484222325ull;
  for (const char* p = path.Text(); *p; ++p) {
    // The sign matters from 0x80 up: 0xE9 enters as 0xFFFFFFFFFFFFFFE9. An unsigned cast would
    // change the hashes of such paths but not of plain ASCII ones.
    h ^= static_cast<std::uint64_t>(static_cast<std::int64_t>(static_cast<signed char>(*p)));
    h *= 0x100000001B3ull;
  }
  return GateNameShortKey() ^ CellSKey() ^ h;
}

GateKey* HddGateKey::CopyKey() const { return new HddGateKey(path); }

// ----------------------------------------------------------------- HddGate

HddGate::HddGate(const DynamicString<char>& p) : key(p) {}

// The result of Close is lost here, so a caller that must know whether the save succeeded has to
// call Close itself.
HddGate::~HddGate() { Close(); }

void HddGate::IniKey(const GateKey& k) {
  if (const auto* h = dynamic_cast<const HddGateKey*>(&k)) key.path.SetString(h->path);
}

bool HddGate::Open(e_RW m) {
  if (IsOpen() || (m != RW_READ && m != RW_WRITE)) return false;
  if (key.path.IsEmpty()) {
    SysIO* services = sys.ObjDefer();
    Path<char> chosen;
    const bool ok = services && (m == RW_WRITE ? services->SaveFileDialog(chosen, kSaveTitle, FILTER_DOCUMENT)
                                                : services->OpenFileDialog(chosen, kOpenTitle, FILTER_DOCUMENT));
    if (!ok || chosen.IsEmpty()) return false;
    // Stored before the file is opened, so after a failed open the next Open retries this path
    // without asking again.
    key.path.SetString(chosen);
    if (!HasFileExtension(key.path.Text())) key.path.AddString(".zarvo");
  }
  lastError = FileError{};
  if (m == RW_READ) {
    file = OpenRegularFile(key.path.Text(), &lastError);
    if (!file) return false;
    size = kUnknown;
    position = 0;
    if (std::fseek(file, 0, SEEK_END) == 0) {
      const long end = std::ftell(file);
      if (end >= 0) size = static_cast<unsigned long long>(end);
    }
    // The size check left the position at the end; if it cannot go back to the start, reads would
    // deliver nothing, so opening fails.
    if (std::fseek(file, 0, SEEK_SET) != 0) {
      std::fclose(file);
      file = nullptr;
      return false;
    }
  } else {
    // Missing folders of the path are made, as a plain open would.
    auto s = std::make_unique<FileSave>();
    // The save stays local until Begin succeeds, which keeps IsOpen false on failure.
    if (s->Begin(key.path.Text(), true) != FILE_OK) {
      lastError = s->Error();
      return false;
    }
    save = std::move(s);
  }
  mode = m;
  return true;
}

bool HddGate::Close() {
  bool ok = true;
  if (save) {
    ok = save->Commit() == FILE_OK;
    // Copied before the reset below, which destroys the object holding the error.
    if (!ok) lastError = save->Error();
    save.reset();
  }
  if (file) std::fclose(file);
  file = nullptr;
  mode = -1;
  return ok;
}

bool HddGate::Write(const void* bytes, unsigned long long n) {
  if (!save || mode != RW_WRITE) return false;
  if (n == 0) return true;
  if (n > static_cast<unsigned long long>(SIZE_MAX)) return false;
  if (save->Write(bytes, static_cast<std::size_t>(n))) return true;
  lastError = save->Error();
  return false;
}

bool HddGate::Read(void* bytes, unsigned long long n) {
  if (!file || mode != RW_READ) return false;
  if (n == 0) return true;
  const std::size_t got = std::fread(bytes, 1, n, file);
  // Counts what really arrived, even on a short read: asking for 5 bytes of a 4-byte file returns
  // false and leaves Remaining at 0.
  position += got;
  return got == n;
}

unsigned long long HddGate::Remaining() const {
  if (!file || mode != RW_READ) return 0;
  if (size == kUnknown) return kUnknown;
  // If the file grew after opening, position can pass size, and the unsigned difference would wrap
  // to a huge number.
  return position < size ? size - position : 0;
}

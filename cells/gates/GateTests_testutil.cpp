#include "cells/gates/GateTests_testutil.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "cells/CellRegistry.h"
#include "cells/Crc64.h"

// ------------------------------------------------------------------ MemGate

bool MemGate::Open(e_RW m) {
  if (IsOpen() || refuseOpen) return false;
  mode = m;
  position = 0;
  ++opens;
  // Opening for reading keeps the bytes, so one gate can be written, closed and read back.
  if (m == RW_WRITE) bytes.clear();
  return true;
}

bool MemGate::Close() {
  // Closing a closed gate succeeds but is not counted, so `closes` can be compared with `opens`.
  if (IsOpen()) ++closes;
  mode = -1;
  return true;
}

bool MemGate::Write(const void* data, unsigned long long n) {
  if (mode != RW_WRITE) return false;
  // A write that would cross the limit is refused whole: with a limit of 10 and 8 bytes stored,
  // writing 4 fails and 8 remain.
  if (writeLimit >= 0 && bytes.size() + n > static_cast<unsigned long long>(writeLimit)) return false;
  const auto* p = static_cast<const std::uint8_t*>(data);
  bytes.insert(bytes.end(), p, p + n);
  return true;
}

bool MemGate::Read(void* data, unsigned long long n) {
  if (mode != RW_READ) return false;
  // Recorded before the size check, so refused reads appear in the list too.
  reads.push_back(n);
  if (n > Remaining()) return false;
  if (n > 0) std::memcpy(data, bytes.data() + position, n);
  position += n;
  return true;
}

unsigned long long MemGate::Remaining() const {
  if (mode != RW_READ) return 0;
  return position < bytes.size() ? bytes.size() - position : 0;
}

// ------------------------------------------------------------ ScriptedSysIO

bool ScriptedSysIO::Answer(Path<char>& path, const char* title, e_FileFilter filter) {
  titles.emplace_back(title ? title : "");
  filters.push_back(filter);
  if (answers.empty()) return false;
  const std::string a = answers.front();
  // Removed before the test for an empty answer, so a cancel uses up its place in the script.
  answers.erase(answers.begin());
  if (a.empty()) return false;
  path.SetString(a.c_str());
  return true;
}

bool ScriptedSysIO::OpenFileDialog(Path<char>& path, const char* title, e_FileFilter filter) {
  return Answer(path, title, filter);
}

bool ScriptedSysIO::SaveFileDialog(Path<char>& path, const char* title, e_FileFilter filter) {
  return Answer(path, title, filter);
}

// --------------------------------------------------------------- the home

const std::string& TestHome() {
  static const std::string home = [] {
    // mkdtemp writes the final name into this buffer, which therefore must be a modifiable array.
    char pattern[] = "/tmp/zarvo_gates_XXXXXX";
    const char* made = ::mkdtemp(pattern);
    std::string h = made ? made : "/tmp";
    ::setenv("HOME", h.c_str(), 1);
    return h;
  }();
  return home;
}

ScriptedSysIO& TestServices() {
  // Looks at `sys` on each call instead of remembering a pointer, so a test that swapped the
  // services can call this again to get scripted ones back.
  auto* s = dynamic_cast<ScriptedSysIO*>(sys.Obj());
  if (!s) {
    s = new ScriptedSysIO;
    sys = s;
  }
  return *s;
}

// ----------------------------------------------------------- StreamWriter

void StreamWriter::Raw(const void* p, std::size_t n) {
  const auto* c = static_cast<const std::uint8_t*>(p);
  b.insert(b.end(), c, c + n);
}

void StreamWriter::Str(const char* s) {
  // The length counts characters, not bytes; each character then takes two bytes, widened with its
  // sign. "ab" gives 4 + 2 * 2 = 8 bytes, and the byte 0xE9 becomes 0xFFE9.
  I32(static_cast<std::int32_t>(std::strlen(s)));
  for (const char* p = s; *p; ++p) {
    const std::int16_t u = static_cast<signed char>(*p);
    Raw(&u, 2);
  }
}

void StreamWriter::Chunk(std::uint64_t key, std::uint32_t children, const Bytes& data, const char* version,
                         std::int32_t marker, std::uint64_t crc) {
  U64(key);
  I32(marker);
  U64(0);
  U32(children);
  U64(data.size());
  // All bits set means "compute the checksum"; any other value is stored as given, which lets a
  // test plant a wrong one.
  U64(crc == ~0ull ? Crc64(data.data(), data.size()) : crc);
  if (marker == -2 || marker == -1) {
    // Byte length of the version string that follows: "2020.0100" has 9 characters, so 4 + 2 * 9 =
    // 22.
    U64(4 + 2 * std::strlen(version));
    Str(version);
  }
  Raw(data.data(), data.size());
}

// ------------------------------------------------------------- test cells

ZARVO_CELL_CREATE(TestNoExport)
ZARVO_CELL_NO_FACTORY(TestNoFactory)

bool TestNoExport::Export(MemBlockW& /*w*/) const { return false; }

void RegisterGateTestCells() {
  static bool done = false;
  if (done) return;
  done = true;
  static constexpr CellClassDesc kClasses[] = {ZARVO_CELL_DESC(TestNoExport), ZARVO_CELL_DESC(TestNoFactory)};
  RegisterCells(kClasses);
}

Bytes FileBytes(const std::string& path) {
  Bytes b;
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return b;
  std::uint8_t buf[4096];
  for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) b.insert(b.end(), buf, buf + n);
  std::fclose(f);
  return b;
}

void WriteFileBytes(const std::string& path, const Bytes& b) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return;
  // Empty input still leaves an empty file, since fopen has already created or truncated it.
  if (!b.empty()) std::fwrite(b.data(), 1, b.size(), f);
  std::fclose(f);
}

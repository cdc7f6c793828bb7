#include "cells/gates/ClipboardGate.h"

#include <climits>
#include <cstring>

#include "cells/CellRegistry.h"
#include "cells/values/ScalarCells.h"

ZARVO_CELL_CREATE(ClipboardGateKey)
ZARVO_CELL_CREATE(ClipboardGate)

const ClipboardGateKey ClipboardGate::s_key;

namespace {

// The value of a Base64 letter, or -1.
int Sextet(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

// Decodes strict Base64 text into out (emptied first); leaves out empty for
// any other text.
void DecodeBase64(const DynamicString<char>& text, DynamicArray<unsigned char>& out) {
  out.Reset();
  const char* s = text.Text();
  const std::size_t n = std::strlen(s);
  if (n == 0 || n % 4 != 0 || n / 4 * 3 > static_cast<std::size_t>(INT_MAX)) return;
  std::size_t pad = 0;
  if (s[n - 1] == '=') pad = s[n - 2] == '=' ? 2 : 1;
  for (std::size_t i = 0; i < n - pad; ++i) {
    if (Sextet(s[i]) < 0) return;
  }
  const int bytes = static_cast<int>(n / 4 * 3 - pad);
  out.ReAlloc(bytes);
  int k = 0;
  for (std::size_t i = 0; i < n; i += 4) {
    const int a = Sextet(s[i]);
    const int b = Sextet(s[i + 1]);
    const int c = s[i + 2] == '=' ? 0 : Sextet(s[i + 2]);
    const int d = s[i + 3] == '=' ? 0 : Sextet(s[i + 3]);
    const unsigned v = (unsigned(a) << 18) | (unsigned(b) << 12) | (unsigned(c) << 6) | unsigned(d);
    const unsigned char group[3] = {static_cast<unsigned char>(v >> 16), static_cast<unsigned char>(v >> 8),
                                     static_cast<unsigned char>(v)};
    for (int j = 0; j < 3 && k < bytes; ++j) out.items[k++] = group[j];
  }
}

}  // namespace

unsigned long long ClipboardGateKey::GateNameShortKey() const { return ClipboardGate::kCellSKey; }

ClipboardGate::ClipboardGate() { window = ClipboardWindow::MainWindow(); }

ClipboardGate::~ClipboardGate() { Close(); }

void ClipboardGate::IniKey(const GateKey& /*key*/) {}

bool ClipboardGate::Open(e_RW m) {
  if (IsOpen() || (m != RW_READ && m != RW_WRITE)) return false;
  ClipboardWindow* w = window.Obj();
  if (!w) return false;
  mode = m;
  bytes.Reset();
  text.Reset();
  position = 0;
  if (m == RW_WRITE) return true;
  w->GetClipboardText(text);
  DecodeBase64(text, bytes);
  return true;
}

bool ClipboardGate::Close() {
  if (!IsOpen()) return true;
  if (ClipboardWindow* w = window.Obj(); w && mode == RW_WRITE) {
    if (text.IsEmpty() && bytes.count > 0) text.ImportBase64(bytes.items, static_cast<unsigned long long>(bytes.count));
    if (!text.IsEmpty()) w->SetClipboardText(text);
  }
  mode = -1;
  bytes.Reset();
  return true;
}

bool ClipboardGate::Write(const void* src, unsigned long long n) {
  if (mode != RW_WRITE) return false;
  if (n == 0) return true;
  const int old = bytes.count;
  if (n > static_cast<unsigned long long>(INT_MAX - old)) return false;
  const int total = old + static_cast<int>(n);
  if (total > bytes.capacity) bytes.ReAllocMem(total > 2 * bytes.capacity ? total : 2 * bytes.capacity);
  bytes.ReAlloc(total);
  std::memcpy(bytes.items + old, src, n);
  return true;
}

bool ClipboardGate::Read(void* dst, unsigned long long n) {
  if (mode != RW_READ || n > Remaining()) return false;
  if (n == 0) return true;
  std::memcpy(dst, bytes.items + position, n);
  position += n;
  return true;
}

unsigned long long ClipboardGate::Remaining() const {
  if (mode != RW_READ) return 0;
  const auto have = static_cast<unsigned long long>(bytes.count);
  return position < have ? have - position : 0;
}

void ClipboardGate::WriteCell(const Cell& cell) {
  if (cell.CellSKey() == StringCell::kCellSKey) {
    if (const auto* s = dynamic_cast<const StringCell*>(&cell)) text.AddString(s->value);
    return;
  }
  auto* c = new Chunk(cell.CellSKey(), 0.0, 0, 0);
  Container<Chunk> chunks;
  chunks.items = MoveItemToCont(chunks.items, chunks.count, chunks.capacity, c, 1);
  MemBlockW w(c->data);
  if (!cell.Export(w)) {
    // Nothing of this copy reaches the clipboard.
    bytes.Reset();
    text.Reset();
    mode = -1;
    return;
  }
  SaveChunks(chunks);
  Close();
}

bool ClipboardGate::ReadCell(SMaster<Cell>& out) {
  Container<Chunk> chunks;
  if (LoadChunks(chunks) && chunks.count > 0 && chunks.items[0]) {
    const Chunk& c = *chunks.items[0];
    MemBlockR r(c.data);
    if (Cell* made = ImportByKey(c.key, r, kGateVersion)) {
      out = made;
      return true;
    }
  }
  if (IsOpen()) Close();
  if (!Open(RW_READ)) return false;
  Cell* made = CreateByKey(StringCell::kCellSKey);
  auto* s = dynamic_cast<StringCell*>(made);
  if (!s) {
    delete made;
    s = new StringCell;
  }
  s->value.AddString(text);
  out = s;
  return true;
}

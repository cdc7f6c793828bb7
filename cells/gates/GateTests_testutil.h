#pragma once
// Test helpers of the gates: a gate over bytes in memory that records its
// reads, platform services whose file requester answers from a script, a
// home folder of the tests' own, and small cell classes that fail on
// purpose.

#include <cstdint>
#include <string>
#include <vector>

#include "cells/HCell.h"
#include "cells/gates/HddGate.h"
#include "cells/gates/VirtualGate.h"
#include "host/LwSysIO.h"

using Bytes = std::vector<std::uint8_t>;

// A gate over a byte vector: writing appends to `bytes`, reading reads from
// its start. Every Read records its size.
class MemGate : public VirtualGate {
 public:
  MemGate() = default;
  explicit MemGate(Bytes b) : bytes(std::move(b)) {}
  ~MemGate() override = default;

  void IniKey(const GateKey&) override {}
  bool Open(e_RW m) override;
  bool Close() override;
  bool Write(const void* data, unsigned long long n) override;
  bool Read(void* data, unsigned long long n) override;
  bool IsOpen() const override { return mode != -1; }
  const GateKey& Key() const override { return key; }
  unsigned long long Remaining() const override;

  Bytes bytes;
  std::vector<unsigned long long> reads;
  int mode = -1;
  int opens = 0;
  int closes = 0;
  // Opening fails while set.
  bool refuseOpen = false;
  // Writing fails once this many bytes are written (never when negative).
  long long writeLimit = -1;

 private:
  std::size_t position = 0;
  HddGateKey key{DynamicString<char>("mem")};
};

// The host's platform services with a file requester that answers from
// `answers` (front first; an empty answer is a cancel) and records each
// title and filter. The tests put one in `sys`.
class ScriptedSysIO : public LwSysIO {
 public:
  bool OpenFileDialog(Path<char>& path, const char* title, e_FileFilter filter) override;
  bool SaveFileDialog(Path<char>& path, const char* title, e_FileFilter filter) override;

  std::vector<std::string> answers;
  std::vector<std::string> titles;
  std::vector<int> filters;

 private:
  bool Answer(Path<char>& path, const char* title, e_FileFilter filter);
};

// A fresh temporary folder (made when the tests start) that HOME points at
// for the whole test program.
const std::string& TestHome();
// The scripted services in `sys`, put there on first use.
ScriptedSysIO& TestServices();

// Hand-made chunk streams.
struct StreamWriter {
  Bytes b;
  void I32(std::int32_t v) { Raw(&v, 4); }
  void U32(std::uint32_t v) { Raw(&v, 4); }
  void U64(std::uint64_t v) { Raw(&v, 8); }
  void Raw(const void* p, std::size_t n);
  void Str(const char* s);
  // One chunk in the current layout (marker -2) or, with another marker,
  // with or without the version fields as that marker asks.
  void Chunk(std::uint64_t key, std::uint32_t children, const Bytes& data, const char* version = "2020.0100",
             std::int32_t marker = -2, std::uint64_t crc = ~0ull);
};

// Registers the classes below (once; the class registry must be started).
void RegisterGateTestCells();

// An HCell whose export always fails.
class TestNoExport : public HCell {
  ZARVO_CELL_CLASS(TestNoExport, HCell)

 public:
  bool Export(MemBlockW& w) const override;
};

// A registered HCell class whose factory makes nothing.
class TestNoFactory : public HCell {
  ZARVO_CELL_CLASS(TestNoFactory, HCell)
};

// The bytes of a file; empty when it cannot be read.
Bytes FileBytes(const std::string& path);
void WriteFileBytes(const std::string& path, const Bytes& b);

#pragma once
// HddGate: the gate to a file on disk, through which every stored cell file
// goes (presets, NURBS files, the regression vault, the window file,
// documents). Its key, HddGateKey, is the file path. A gate without a path
// asks for one in the host's file requester (through the platform services
// `sys`) when it is opened.
//
// Writing never replaces a file in part: the bytes go through FileSave to a
// new file beside the target, which takes the target's place only when the
// gate is closed after every write succeeded. A failed save keeps the old
// file; a target that is a folder, FIFO, device or socket, or a read-only
// file, is refused when the gate opens. Reading opens regular files only.

#include <cstdio>
#include <memory>

#include "cells/gates/VirtualGate.h"
#include "foundation/platform/FileSave.h"
#include "foundation/text/Path.h"

// Whether the path's last element has an extension: at least one character,
// not ending in '/', a '.' present and no '/' after the last '.'.
bool HasFileExtension(const char* path);

class HddGateKey : public GateKey {
  ZARVO_CELL_CLASS(HddGateKey, GateKey)

 public:
  // A new document: a process-wide counter (0 at start) is incremented and
  // the path becomes "document%02i.zarvo" with it (document01.zarvo first).
  HddGateKey();
  explicit HddGateKey(const DynamicString<char>& path);

  // The other key's path (a key of this class).
  void Copy(const Cell& other) override;
  // Same class key and same path text.
  bool IsEqual(const Cell& other) const override;
  // The path in the string form of the byte streams.
  bool Import(MemBlockR& r, double version) override;
  bool Export(MemBlockW& w) const override;
  // The class key of HddGate.
  unsigned long long GateNameShortKey() const override;
  // GateNameShortKey() XOR the key's class key XOR the 64-bit FNV-1a hash of
  // the path, each byte taken as a signed value widened to 64 bits.
  unsigned long long ShortHashKey() const override;
  // A key with the same path, without drawing a document number.
  GateKey* CopyKey() const override;

  Path<char> path;
};

class HddGate : public VirtualGate {
  ZARVO_CELL_CLASS(HddGate, VirtualGate)

 public:
  static constexpr char kSaveTitle[] = "Save Zarvo file";
  static constexpr char kOpenTitle[] = "Open Zarvo file";

  // The registry's gate: closed, with the next document name as its key.
  HddGate() = default;
  // A closed gate for the file `path`.
  explicit HddGate(const DynamicString<char>& path);
  // Closes the gate (a write not yet finished is put in place).
  ~HddGate() override;

  // Takes the path of an HddGateKey; other keys are ignored.
  void IniKey(const GateKey& key) override;
  // False when open. A gate without a path shows the host's file requester
  // ("Save Zarvo file" or "Open Zarvo file", file type "zarvo"): false when
  // it is cancelled; the chosen path is kept, with ".zarvo" appended unless
  // it has an extension. Reading opens the file when it is a regular file;
  // writing begins a save beside it, creating missing folders, and refuses a
  // target that is not a regular file or is read-only. False, gate closed,
  // when no file could be opened (LastError tells why).
  bool Open(e_RW mode) override;
  // Reading: closes the file. Writing: when every write succeeded and the
  // data reached the disk, the new file takes the target's place; otherwise
  // it is removed and the target stays as it was. False when the data was
  // not put in place. Harmless (true) on a closed gate.
  bool Close() override;
  // All n bytes in one write; false unless open for writing. 0 bytes: true.
  bool Write(const void* bytes, unsigned long long n) override;
  // All n bytes; false unless open for reading. 0 bytes: true.
  bool Read(void* bytes, unsigned long long n) override;
  bool IsOpen() const override { return file != nullptr || save != nullptr; }
  const GateKey& Key() const override { return key; }
  // The file's bytes after the read position.
  unsigned long long Remaining() const override;

  // -1 closed, else the mode it was opened in.
  int Mode() const { return mode; }
  // Why the last open, write or close failed (FILE_OK when it did not).
  const FileError& LastError() const { return lastError; }

 private:
  HddGateKey key;
  int mode = -1;
  // Reading: the open file. Writing: the save under way.
  std::FILE* file = nullptr;
  std::unique_ptr<FileSave> save;
  FileError lastError;
  // Reading: the file's size (kUnknown when it cannot be told) and the
  // bytes read.
  unsigned long long size = 0;
  unsigned long long position = 0;
};

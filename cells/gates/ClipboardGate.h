#pragma once
// ClipboardGate: moves cells through the system clipboard. A chunk stream
// written to the gate goes onto the clipboard as Base64 text (RFC 4648, '='
// padding, no line breaks); plain text passes as a StringCell, unencoded
// both ways. The gate reaches the clipboard only through the toolkit's main
// window (ClipboardWindow::MainWindow()); without one it cannot be opened.
//
// Copy: open for writing, WriteCell, close. Paste: open for reading,
// ReadCell, use the cell (text fields insert a StringCell's text), close.

#include "cells/gates/ClipboardWindow.h"
#include "cells/gates/VirtualGate.h"
#include "foundation/containers/DynamicArray.h"
#include "foundation/ownership/SMaster.h"

class ClipboardGateKey : public GateKey {
  ZARVO_CELL_CLASS(ClipboardGateKey, GateKey)

 public:
  // The class key of ClipboardGate.
  unsigned long long GateNameShortKey() const override;
};

class ClipboardGate : public VirtualGate {
  ZARVO_CELL_CLASS(ClipboardGate, VirtualGate)

 public:
  // The one key every clipboard gate answers.
  static const ClipboardGateKey s_key;

  // Observes the main window of this moment (none when there is none).
  ClipboardGate();
  ~ClipboardGate() override;

  // Clipboard gates have no identity: ignored.
  void IniKey(const GateKey& key) override;
  // False when open or without a live window. Reading fetches the clipboard
  // text and decodes it when it is strict Base64 (length a non-zero multiple
  // of 4, only letters, digits, '+' and '/', with one or two '=' at the very
  // end at most); any other text leaves nothing to read. True otherwise.
  bool Open(e_RW mode) override;
  // After writing: the text, or else the Base64 text of the written bytes,
  // is placed on the clipboard when it is not empty. The bytes are dropped,
  // the text kept until the next open. Once the window is gone the gate
  // just returns to closed. Always true.
  bool Close() override;
  bool Write(const void* bytes, unsigned long long n) override;
  bool Read(void* bytes, unsigned long long n) override;
  bool IsOpen() const override { return mode != -1; }
  const GateKey& Key() const override { return s_key; }
  unsigned long long Remaining() const override;

  // A StringCell (exactly) appends its text to the gate's text; the gate is
  // neither opened nor closed. Any other cell is written as a one-chunk
  // stream (its class key, version 0.0, no children) and the gate is
  // closed; a cell whose export fails places nothing.
  void WriteCell(const Cell& cell);
  // Puts a new cell read from the clipboard into `out`: the cell of the
  // first chunk of a Base64 chunk stream (imported at version 2020.01), or
  // else a StringCell holding the clipboard text (the gate is then left open
  // for the caller to close). False only when the gate cannot be opened.
  // A master never deletes an observable cell (foundation/ownership/
  // SMaster.h): when the cell delivered is hierarchical, the caller deletes
  // it.
  bool ReadCell(SMaster<Cell>& out);

 private:
  SSlave<ClipboardWindow> window;
  int mode = -1;
  DynamicArray<unsigned char> bytes;
  DynamicString<char> text;
  unsigned long long position = 0;
};

#pragma once
// WndGx: a window root of the widget toolkit, a root cell bound to the
// window file. Only what the gates need lives here so far: the main window,
// found in the table of roots under the file key "window.zarvo", and its two
// clipboard operations. The toolkit is inactive on this host, so the
// clipboard is kept in memory: one text for the whole process, shared by
// every window as the system clipboard would be.

#include "cells/gates/ClipboardWindow.h"

class WndGx : public ClipboardWindow {
  ZARVO_CELL_CLASS(WndGx, GCell)

 public:
  // An unbound window root (the factory's).
  WndGx() = default;
  // A window root bound to the medium of `key` and registered under it
  // (GCell); made with new, owned by the table of roots.
  explicit WndGx(const GateKey& key) : ClipboardWindow(key) {}

  // The main window: the root registered under the file key
  // "window.zarvo" when it is a window; null otherwise.
  static WndGx* WndM();

  // Replaces text with the clipboard's text (empty when nothing was
  // placed); true.
  bool GetClipboardText(DynamicString<char>& text) override;
  // Places text on the clipboard.
  void SetClipboardText(const DynamicString<char>& text) override;
};

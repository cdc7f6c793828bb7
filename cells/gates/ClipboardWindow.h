#pragma once
// ClipboardWindow: what the clipboard gate needs of the widget toolkit's main
// window, declared here so that the gates stand below the toolkit. The
// toolkit's window root (WndGx) implements it; the gate finds it as the root
// registered under the window file key. It adds no cell class of its own:
// a window keeps the class key and stream form of its toolkit class.

#include "cells/GCell.h"
#include "foundation/text/DynamicString.h"

class ClipboardWindow : public GCell {
 public:
  // The file key of the main window.
  static constexpr char kWindowFile[] = "window.zarvo";

  ClipboardWindow() = default;
  // Bound to the medium of `key` and registered under it (GCell).
  explicit ClipboardWindow(const GateKey& key) : GCell(key) {}

  // The root registered under the file key "window.zarvo" when it is a
  // clipboard window; null otherwise.
  static ClipboardWindow* MainWindow();

  // Replaces text with the clipboard's text (empty when nothing was
  // placed); true when the clipboard could be read.
  virtual bool GetClipboardText(DynamicString<char>& text) = 0;
  // Places text on the clipboard.
  virtual void SetClipboardText(const DynamicString<char>& text) = 0;
};

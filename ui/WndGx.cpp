/*
 * Finds the main window among the roots and keeps one clipboard text for the process, which both
 * clipboard methods reach through a single accessor.
 */
#include "ui/WndGx.h"

#include "cells/CellRegistry.h"
#include "cells/gates/HddGate.h"

ZARVO_CELL_CREATE(WndGx)

namespace {

DynamicString<char>& Clipboard() {
  // Built on first use, so no caller depends on the order of static initialisation.
  static DynamicString<char> text;
  return text;
}

}  // namespace

WndGx* WndGx::WndM() {
  const HddGateKey key(kWindowFile);
  SObject<GCell>* holder = FindRoot(key);
  GCell* root = holder ? holder->Obj() : nullptr;
  // A missing holder, an empty holder and a root of another class all end as null.
  if (!root || !IsInheritedKey(root->CellSKey(), kCellSKey)) return nullptr;
  return dynamic_cast<WndGx*>(root);
}

bool WndGx::GetClipboardText(DynamicString<char>& text) {
  text.SetString(Clipboard());
  return true;
}

void WndGx::SetClipboardText(const DynamicString<char>& text) { Clipboard().SetString(text); }

#include "cells/gates/ClipboardWindow.h"

#include "cells/gates/HddGate.h"

ClipboardWindow* ClipboardWindow::MainWindow() {
  const HddGateKey key(kWindowFile);
  SObject<GCell>* holder = FindRoot(key);
  return holder ? dynamic_cast<ClipboardWindow*>(holder->Obj()) : nullptr;
}

#pragma once
// Start-up's registration of every cell class: each layer's hooks once, lowest
// layer first. A subsystem that brings cell classes adds its hook to its
// layer's list (one line).

void RegisterAllCells();

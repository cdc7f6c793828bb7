#pragma once
// Puts the user interface's cell classes into the class registry.

void RegisterCellsOfUi();

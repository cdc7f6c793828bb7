#pragma once
// Puts the snapping cell classes into the class registry.

void RegisterCellsOfSnap();

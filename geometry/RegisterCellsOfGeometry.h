#pragma once
// Puts the geometry kernel's cell classes into the class registry.

void RegisterCellsOfGeometry();

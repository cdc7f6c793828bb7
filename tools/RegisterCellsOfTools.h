#pragma once
// Puts the tool framework's cell classes into the class registry.

void RegisterCellsOfTools();

#pragma once
// The registration hooks of the options layer: the options root and its
// fields, and the option sets of every subsystem.

void RegisterCellsOfOptions();
void RegisterCellsOfOptionSets();
void RegisterCellsOfObjects();
void RegisterCellsOfToolOptions();
void RegisterCellsOfLibrary();

// Every class of the cells and options layers, in start-up order: what the
// code below the tools (and its tests and fuzz targets) needs registered.
void RegisterCellsThroughOptions();

#pragma once
// The probe plug-in's window object in a tree of nodes (ProbeWindow.cpp):
// its server activation, listed in the probe's server table. The class
// registry must hold the parametric objects' cells first.

#include "sdk/Globals.h"

int ActivateProbeWindow(int version, GlobalFunc* global, void* local, void* data);

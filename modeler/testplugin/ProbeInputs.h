#pragma once
// The probe plug-in's input tools (ProbeInputs.cpp): their server
// activations, listed in the probe's server table.

#include "sdk/Globals.h"

int ActivateProbeAngle(int version, GlobalFunc* global, void* local, void* data);
int ActivateProbeVector(int version, GlobalFunc* global, void* local, void* data);
int ActivateProbeChain(int version, GlobalFunc* global, void* local, void* data);

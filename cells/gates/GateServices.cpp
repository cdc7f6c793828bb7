#include "cells/gates/GateServices.h"

namespace {

SysIO* g_override = nullptr;

}  // namespace

SysIO* GateServices() { return g_override; }

void SetGateServices(SysIO* services) { g_override = services; }

/*
 * Routes the gates' service requests to the override pointer, else to `sys`.
 */
#include "cells/gates/GateServices.h"

#include "host/LwSysIO.h"

namespace {

SysIO* g_override = nullptr;

}  // namespace

SysIO* GateServices() { return g_override ? g_override : sys.ObjDefer(); }

void SetGateServices(SysIO* services) { g_override = services; }

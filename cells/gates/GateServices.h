#pragma once
// The platform services the gates ask for the host's file requester and the
// per-user folders: the host's services object, or the one a test put in its
// place.

class SysIO;

// The host's `sys` (made on first use) unless another object was set.
SysIO* GateServices();
// Puts `services` (not owned; null restores the host's) in place of the
// host's services for the gates, until set again.
void SetGateServices(SysIO* services);

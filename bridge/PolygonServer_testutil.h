#pragma once
// The checks every custom polygon type server passes: activation fills the
// instance functions for version 5 only, and the handler record it creates.

#include "sdk/Module.h"
#include "sdk/PolygonType.h"

namespace bridge_test {

// Activates the server (version 4 refused, version 5 filling the functions
// and keeping priv, a null record accepted), checks its description, and
// checks that the record create makes carries want's type, flags and
// callbacks with every reserved entry null, that copy copies it and takes a
// null target, that load and save succeed, and that destroy takes null.
// globalm is as it was on entry when this returns.
void ExpectPolygonServer(ActivateFunc* activate, const char* description, const st_LWPolygonHandler& want);

}  // namespace bridge_test

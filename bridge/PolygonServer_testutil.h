#pragma once
// The checks every custom polygon type server passes: activation fills the
// instance functions for version 5 only, and the handler record it creates.

#include <array>
#include <vector>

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

// Points a polygon type drew through the wire-draw access.
struct Drawn {
  std::vector<std::array<float, 3>> points;
  int moves = 0;
  int badArgs = 0;  // a moveTo style or lineTo flag other than 0
};

// What the host does per polygon in a display pass: tstMesh must answer 1,
// then display draws; a bad argument is a failure.
Drawn DrawWire(decltype(st_LWPolygonHandler::tstMesh) tstMesh, decltype(st_LWPolygonHandler::display) display,
               void* data, st_GCorePolygon* polygon, st_LWPolygonTypeAccess* access);

}  // namespace bridge_test

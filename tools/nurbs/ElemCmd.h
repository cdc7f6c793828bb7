#pragma once
// The frame of the one-shot commands that rework the single foreground
// layer through the element model (Explode Cmd, Join Cmd): the version
// check, the options, the one-layer check, the mesh edit of the user's
// selection, the layer mirrored into an object with its topology, the
// body, the edit closed and the body's two-line report shown (none when
// the first line is empty).

#include "foundation/containers/DynamicArray.h"
#include "sdk/Module.h"

class GObj;
class LwElements;

// The report lines: each "%d %s" of one count, within 64 characters.
struct ElemCmdReport {
  char line1[64] = {};
  char line2[64] = {};
  // A report of several lines, shown alone in place of the two lines when
  // it is not empty.
  char text[512] = {};
};

// Changes the mesh through elems (read, its build begun) from obj (its
// curves, polygons, surfaces and topology read from elems) and fills the
// report.
using ElemCmdBody = void (*)(LwElements& elems, GObj& obj, ElemCmdReport& report);

// The element indices of obj's curves, polygons and surfaces, in that
// order, as read (taken before an edit renumbers or merges them).
void ElemCmdSources(const GObj& obj, DynamicArray<int>& curves, DynamicArray<int>& polygons,
                    DynamicArray<int>& surfaces);
// Removes each listed input element from the mesh (-1 entries skipped).
// Called after the replacements are written: a host point that a written
// polygon still uses stays, while a polygon cannot be added over a point
// already removed.
void ElemCmdRemove(LwElements& elems, const DynamicArray<int>& list);

// A version other than 3 answers 1. Otherwise the host's global function
// is kept and the options loaded; unless exactly one foreground layer is
// active "Select only one foreground layer!" is shown and nothing else
// happens. A command record that gives no mesh edit (none, or one open
// already) reads, writes and shows nothing. Before start-up (no options,
// scene wrap) nothing happens either. Every such case answers 0.
int RunElemCmd(int version, GlobalFunc* global, void* local, ElemCmdBody body);

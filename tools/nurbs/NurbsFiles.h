#pragma once
// The NURBS files of a layer: "Save Nurbs Sel" writes the NURBS of the
// foreground layers into a ".nurbs" file, "Load Nurbs To Lyr" reads such a
// file and adds its NURBS to the layer. A ".nurbs" file is a stored cell
// file of one chunk, the NURBS object ("NURBSD", Nurbs<double>::Export);
// the regression vault stores its scenes the same way.
//
// Stored files are outside input: a file loads only when it is one chunk
// of class "NURBSD" whose data imports whole (the element record's own
// checks included); anything else leaves the layer as it was.

#include "foundation/text/Path.h"
#include "geometry/nurbs/Nurbs.h"
#include "sdk/Module.h"

class VirtualGate;

// The file requesters' titles.
inline constexpr char kSaveNurbsTitle[] = "Save";
inline constexpr char kLoadNurbsTitle[] = "Load Nurbs";

// The save requester's answer as the file written: a '.' after the last '/'
// cuts the name at the last '.', then ".nurbs" is appended ("a/b.x" gives
// "a/b.nurbs", "a.d/b" gives "a.d/b.nurbs"). Only '/' separates folders.
void NurbsFileName(Path<char>& path);

// Reads one NURBS file through gate into into (an empty object): true when
// the stream is one chunk of class "NURBSD" that imports. On false into
// may hold part of the file and is not to be used.
bool LoadNurbsFile(VirtualGate& gate, Nurbs<double>& into);

// "Save Nurbs Sel" (version 3): the save requester, then the NURBS of the
// foreground layers (every polygon, the selection is not consulted) with
// their UVs, materials and sketch colours written as the file; the mesh does not change. A
// cancelled requester does nothing; a file that cannot be written shows
// "Cannot write NURBS file!" with the reason and path, and the old file, if
// any, stays whole.
int Activate_SaveNurbsSel(int version, GlobalFunc* global, void* local, void* serverData);
// "Load Nurbs To Lyr" (version 3): the open requester, then the file's NURBS
// added to the layer as new geometry; what the layer holds stays. A
// cancelled requester or a file that does not load changes nothing.
int Activate_LoadNurbsToLyr(int version, GlobalFunc* global, void* local, void* serverData);

#pragma once
// Wavefront OBJ export of a scene's polygons, with the surfaces as materials
// of a companion .mtl file. Faces of three or more points become `f`, other
// polygons of two or more points `l` (curves and custom types as their vertex
// lists), one-point polygons `p`. Each layer of each object is one `o` group.
// Material names are surface names with blanks replaced by '_'.

#include <iosfwd>
#include <string>

#include "modeler/Scene.h"

namespace modeler {

void WriteObj(const Scene& scene, const std::string& mtlName, std::ostream& out);
void WriteMtl(const Scene& scene, std::ostream& out);

// Writes `path` and, beside it, the same name with ".mtl" in place of its
// extension: both files or neither (through FileSave, so old files stay
// whole when the export fails). A scene with a coordinate that is not
// finite is refused before anything is written, naming the object, layer
// and point.
bool ExportObjFile(const Scene& scene, const std::string& path, std::string& error);

}  // namespace modeler

// The headless host's Wavefront OBJ reader on arbitrary bytes.
//
// Beyond "no crash, no leak, no undefined behaviour": a file that imports is
// a scene the scene writer takes, and exports as OBJ and MTL text that
// imports again into the same scene (the exporter keeps everything the
// reader takes, the axis change and the reversed winding cancel out).

#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "modeler/ObjExport.h"
#include "modeler/ObjImport.h"
#include "modeler/SceneFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
  modeler::Scene first;
  std::vector<std::string> warnings;
  std::string error;
  // Material files named by the input are missing: their names only warn.
  if (!modeler::ReadObj(in, nullptr, "fuzz", first, warnings, error)) {
    if (error.empty()) std::abort();  // a refusal always says why
    return 0;
  }
  // What imports can be saved: the scene writer takes it (no layer past the
  // last, every surface listed once).
  if (!modeler::SceneWritable(first, -1, error)) std::abort();
  std::ostringstream obj, mtl;
  modeler::WriteObj(first, "fuzz.mtl", obj);
  modeler::WriteMtl(first, mtl);
  const std::string mtlText = mtl.str();
  const modeler::MtlReader reader = [&mtlText](const std::string& name, std::string& text) {
    if (name != "fuzz.mtl") return false;
    text = mtlText;
    return true;
  };
  modeler::Scene second;
  second.currentTexture = first.currentTexture;
  std::istringstream back(obj.str());
  if (!modeler::ReadObj(back, reader, "fuzz", second, warnings, error)) std::abort();
  std::string why;
  if (!modeler::SameScene(first, second, &why)) std::abort();
  return 0;
}

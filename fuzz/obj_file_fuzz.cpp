// The headless host's Wavefront OBJ reader on arbitrary bytes: the bytes up
// to the first NUL are the OBJ file, those after it (when there is a NUL)
// the content of every material file it names; without a NUL its material
// files are missing.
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
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const std::size_t nul = bytes.find('\0');
  std::istringstream in(bytes.substr(0, nul));
  const std::string given = nul == std::string::npos ? std::string() : bytes.substr(nul + 1);
  const modeler::MtlReader materials = [&given](const std::string&, std::string& text) {
    text = given;
    return true;
  };
  modeler::Scene first;
  std::vector<std::string> warnings;
  std::string error;
  if (!modeler::ReadObj(in, nul == std::string::npos ? nullptr : materials, "fuzz", first, warnings, error)) {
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

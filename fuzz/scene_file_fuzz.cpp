// The headless host's scene reader on arbitrary bytes.
//
// Beyond "no crash, no leak, no undefined behaviour": a scene that loads saves
// as text that loads again, and the second save is the same text as the first
// (the file keeps everything the reader takes).

#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "modeler/SceneFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
  modeler::Scene scene;
  std::string error;
  if (!modeler::LoadScene(in, scene, error)) {
    if (error.empty()) std::abort();  // a refusal always says why
    return 0;
  }
  if (!modeler::SceneWritable(scene, -1, error)) std::abort();  // the writer takes what loads
  std::ostringstream first;
  modeler::SaveScene(scene, first);
  modeler::Scene again;
  std::istringstream back(first.str());
  if (!modeler::LoadScene(back, again, error)) std::abort();
  std::ostringstream second;
  modeler::SaveScene(again, second);
  if (second.str() != first.str()) std::abort();
  return 0;
}

// Polygon tags of arbitrary bytes under arbitrary identifiers, stored on a
// polygon of the headless host and read back through the polygon-type access
// record with TypeAccessLWPol. The input is a run of records: a four-byte
// identifier, a one-byte length and that many text bytes (a short last
// record takes what is left); a later record of the same identifier replaces
// the earlier text, as the host's tag store does.
//
// Beyond "no crash, no leak, no undefined behaviour": every stored tag reads
// back as exactly its bytes followed by a terminator, every identifier the
// input names but did not store (each stored identifier with its bytes
// reversed) reads null, and so does any tag of a polygon the host does not
// know.

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

#include "geometry/surfaces/TypeAccessLWPol.h"
#include "modeler/Host.h"
#include "modeler/PolygonTypes.h"
#include "sdk/PolygonType.h"

namespace {

st_GCorePolygon* Handle(modeler::Id id) {
  return reinterpret_cast<st_GCorePolygon*>(static_cast<std::uintptr_t>(id));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static modeler::Host host;
  static modeler::Id polygonId = [] {
    static const double ring[3][3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    modeler::Polygon p;
    p.type = POLY_FACE;
    p.surface = "Default";
    for (const auto& pos : ring) p.points.push_back(host.scene.AddPoint(0, 1, pos).id);
    host.scene.SurfaceNamed(0, "Default");
    return host.scene.AddPolygon(0, 1, p).id;
  }();

  std::map<std::uint32_t, std::string> tags;
  std::size_t at = 0;
  while (size - at >= 5) {
    const std::uint32_t id = static_cast<std::uint32_t>(data[at]) |
                             static_cast<std::uint32_t>(data[at + 1]) << 8 |
                             static_cast<std::uint32_t>(data[at + 2]) << 16 |
                             static_cast<std::uint32_t>(data[at + 3]) << 24;
    std::size_t len = data[at + 4];
    at += 5;
    if (len > size - at) len = size - at;
    tags[id] = std::string(reinterpret_cast<const char*>(data + at), len);
    at += len;
  }
  modeler::Polygon* polygon = host.scene.FindPolygon(polygonId);
  if (!polygon) std::abort();
  polygon->tags = tags;

  // The host keeps every text it answers until the next display pass, as a
  // handler's texts must live through the pass that asked for them: each
  // input is read inside a pass of its own, so the store empties instead of
  // growing over the whole run.
  host.PolygonTypeService().Display();
  TypeAccessLWPol reader(modeler::PolygonTypes::Access());
  for (const auto& [id, text] : tags) {
    const char* got = reader.GetPolTag(Handle(polygonId), id);
    if (!got || std::memcmp(got, text.data(), text.size()) != 0 || got[text.size()] != '\0')
      std::abort();
    const std::uint32_t other = __builtin_bswap32(id);
    if (!tags.count(other) && reader.GetPolTag(Handle(polygonId), other)) std::abort();
    if (reader.GetPolTag(Handle(polygonId + 1000003), id)) std::abort();
  }
  return 0;
}

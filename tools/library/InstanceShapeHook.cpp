#include "tools/library/InstanceShapeHook.h"

#include "bridge/InstanceType.h"
#include "geometry/mesh/Polys.h"
#include "geometry/mesh/ShpInst.h"
#include "tools/library/Shape3D.h"

#include <type_traits>

// The hook's type is the bridge's: a change of either fails here.
static_assert(std::is_same_v<decltype(&LoadInstanceShape), InstanceShapeLoadFn>);

bool LoadInstanceShape(const char* root, const char* folder, const char* file, e_LibType kind, const ShpInst& inst,
                       Polys& out) {
  Shape3D shape(out.elem, kind);
  if (!shape.LoadFile(root, folder, file)) return false;
  shape.TransfShpInstPolysOut(out, inst, 0);
  return true;
}

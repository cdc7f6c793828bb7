/*
 * Records the class keys of a case's parts when it is made and moves the header through a memory
 * block. The record carries no field tags, so Export and Import must keep the same order and
 * widths.
 */
#include "geometry/nurbs/VaultObj.h"

#include <cmath>

#include "foundation/streams/MemBlock.h"

ZARVO_CELL_CREATE(VaultObj)

VaultObj::VaultObj(double tol, unsigned long long classKey, Cell* options, Cell* sel, Cell* selOut, Cell* in,
                   Cell* out)
    : tolerance(tol), opKey(classKey) {
  option = options;
  selection = sel;
  selectionOut = selOut;
  sceneIn = in;
  sceneOut = out;
  optKey = options ? options->CellSKey() : 0;
  selKey = sel ? sel->CellSKey() : 0;
  selOutKey = selOut ? selOut->CellSKey() : 0;
}

VaultObj::~VaultObj() = default;

bool VaultObj::Export(MemBlockW& w) const {
  const std::uint64_t keys[4] = {opKey, optKey, selKey, selOutKey};
  return w.WriteNext(reserved) && w.WriteNext(tolerance) && w.WriteNextRaw(keys, sizeof keys);
}

bool VaultObj::Import(MemBlockR& r, double) {
  if (r.Remaining() < static_cast<std::uint64_t>(kRecordBytes)) return false;
  std::int32_t res = 0;
  double tol = 0;
  std::uint64_t keys[4] = {};
  // Everything lands in locals first: a failed read or a tolerance that is not finite returns
  // before a member is touched, although the reader has moved on by then.
  if (!r.ReadNext(res) || !r.ReadNext(tol) || !r.ReadNextRaw(keys, sizeof keys)) return false;
  if (!std::isfinite(tol)) return false;
  reserved = res;
  tolerance = tol;
  opKey = keys[0];
  optKey = keys[1];
  selKey = keys[2];
  selOutKey = keys[3];
  return true;
}

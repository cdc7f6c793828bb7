/*
 * Keeps a set of road lanes that can be indexed by sketch colour. Construction and import both end
 * in Complete, which fills empty slots and pads the set, while Copy and Processing go through Ini,
 * which duplicates the source without padding it.
 */
#include "options/sets/objects/railings/RoadLanesCell.h"

#include "foundation/streams/ContStream.h"

ZARVO_CELL_CREATE(RoadLane)
ZARVO_CELL_CREATE(RoadLanesCell)

void RoadLane::Copy(const Cell& other) {
  if (const auto* o = dynamic_cast<const RoadLane*>(&other)) {
    lane = o->lane;
    sLane = o->sLane;
  }
}

bool RoadLane::IsEqual(const Cell& other) const { return other.CellSKey() == CellSKey(); }

bool RoadLane::Import(MemBlockR&, double) { return true; }

bool RoadLane::Export(MemBlockW&) const { return true; }

namespace {

// Every slot a lane, and one slot per sketch colour at least.
void Complete(Container<RoadLane>& lanes) {
  for (int i = 0; i < lanes.count; ++i) {
    if (!lanes.items[i]) lanes.items[i] = new RoadLane;
  }
  // A set read with 5 slots gains 8 default lanes here; one with 20 keeps all 20.
  while (lanes.count < RoadLanesCell::kSketchColors) {
    lanes.items = MoveItemToCont(lanes.items, lanes.count, lanes.capacity, new RoadLane, 1);
  }
}

}  // namespace

RoadLanesCell::RoadLanesCell() { Complete(lanes); }

void RoadLanesCell::Copy(const Cell& other) {
  if (const auto* o = dynamic_cast<const RoadLanesCell*>(&other)) Ini(o->lanes);
}

SSlave<Cell> RoadLanesCell::Processing(const Cell& message) {
  Copy(message);
  return SSlave<Cell>();
}

bool RoadLanesCell::IsEqual(const Cell& other) const {
  const auto* o = dynamic_cast<const RoadLanesCell*>(&other);
  return o && o->CellSKey() == CellSKey() && o->lanes.count == lanes.count;
}

bool RoadLanesCell::Export(MemBlockW& w) const { return ContExport(lanes, w); }

bool RoadLanesCell::Import(MemBlockR& r, double version) {
  const bool ok = ContImport(lanes, r, version);
  // Runs after a failed read too, so a set cut short still has a lane in every slot.
  Complete(lanes);
  return ok;
}

void RoadLanesCell::Ini(const Container<RoadLane>& source) {
  // Given its own container, the reset below would delete the lanes about to be copied.
  if (&source == &lanes) return;
  lanes.Reset();
  lanes.ReAllocMem(source.count);
  for (int i = 0; i < source.count; ++i) {
    const RoadLane* s = source.items[i];
    // An empty slot is carried over as null so that later lanes keep their colour's index.
    lanes.items = MoveItemToCont(lanes.items, lanes.count, lanes.capacity, s ? new RoadLane(*s) : nullptr, 1);
  }
}

int RoadLanesCell::Reset() {
  const int n = lanes.count;
  lanes.Reset();
  return n;
}

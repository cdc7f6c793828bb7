#pragma once
// The per-sketch-colour lane settings of the road tool: RoadLane is one
// colour's lane-line count and side-lane width, RoadLanesCell the value cell
// holding one lane per sketch colour (0 to 12).
//
// Only the number of lanes is stored: a lane writes and reads nothing, so
// after a load every lane holds its defaults. A loaded set is completed to a
// lane in every slot and at least one lane per sketch colour, because every
// reader indexes the set by sketch colour.

#include "cells/Cell.h"
#include "foundation/containers/Container.h"

class RoadLane : public Cell {
  ZARVO_CELL_CLASS(RoadLane, Cell)

 public:
  RoadLane() = default;
  RoadLane(const RoadLane& other) : Cell(), lane(other.lane), sLane(other.sLane) {}

  // Takes both values of another lane; any other cell is ignored.
  void Copy(const Cell& other) override;
  // Every lane equals every other lane: their values are not stored.
  bool IsEqual(const Cell& other) const override;
  // A lane has no stored payload: nothing is read or written.
  bool Import(MemBlockR& r, double version) override;
  bool Export(MemBlockW& w) const override;

  // Lane lines across the road (c lines make c + 1 lanes).
  int lane = 1;
  // Distance of the side-lane line inside each road edge.
  double sLane = 0.2;
};

class RoadLanesCell : public Cell {
  ZARVO_CELL_CLASS(RoadLanesCell, Cell)

 public:
  // The 13 sketch colours.
  static constexpr int kSketchColors = 13;

  // 13 default lanes.
  RoadLanesCell();

  // Takes a copy of every lane of another lane set (empty slots stay
  // empty); any other cell is ignored.
  void Copy(const Cell& other) override;
  // A lane set is copied; answers with no reply either way.
  SSlave<Cell> Processing(const Cell& message) override;
  // Same class key and the same number of slots.
  bool IsEqual(const Cell& other) const override;
  // int32 count, then per slot a presence byte (lanes add nothing more).
  bool Export(MemBlockW& w) const override;
  // Empties the set and reads it back; fails on a negative count, a count
  // larger than the bytes left, or a stream that ends early. Afterwards
  // every slot holds a lane and there are at least 13.
  bool Import(MemBlockR& r, double version) override;

  // The lanes become copies of `source`'s.
  virtual void Ini(const Container<RoadLane>& source);
  // Deletes every lane; the number of slots there were.
  virtual int Reset();

  Container<RoadLane> lanes;
};

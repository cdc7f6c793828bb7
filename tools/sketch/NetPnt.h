#pragma once
// NetPnt: one point of a chain input (NetTool), its position kept in the
// coordinates of the owning tool's work plane, with a normal, a rational
// weight and a corner radius; it owns its handle once its tool has adopted
// it. ContNetPnt: the ordered, owning list of a chain's points, stored as
// a plain container record (no field list of its own).

#include "cells/values/Vec3DIoCell.h"
#include "foundation/containers/Container.h"
#include "foundation/ownership/SObject.h"

class Hnd;
class NetTool;
class ec_ValType;

class NetPnt : public Vec3DIoCell {
  ZARVO_CELL_CLASS(NetPnt, Vec3DIoCell)
  ZARVO_CELL_FIELDS()

 public:
  enum : int { kPos, kNorm, kWeight, kRadius };

  // Default fields, no owner, no handle (registry and import).
  NetPnt();
  // "Pos" := world taken into the tool's work plane; owned by `tool`, with
  // its handle; a non-zero tool "Radius" (NaN included) is copied.
  NetPnt(NetTool& tool, const Vec3<double>& world);
  ~NetPnt() override;

  // Without an owner: nothing. Adopts a handle when it has none, follows
  // the owner's value type and radius, and pushes its own changed position
  // to the handle and its changed radius to the owner.
  void Refresh() override;
  // Another chain point handed in moves between work planes through IoPos.
  SSlave<Cell> Processing(const Cell& message) override;

  // World position of "Pos" / world point in the owner's plane; without an
  // owner the coordinates are passed through unchanged.
  void CalcPosWorld(Vec3<double>& out) const;
  void CalcPosCs(Vec3<double>& out, const Vec3<double>& world) const;
  // Creates the handle (once), its value linked as the owner's value type
  // says; nothing without an owner.
  void RefreshHnd();
  // The handle's value := the point's "Weight" (value type 0) or "Radius"
  // (1); any other type, or no handle, leaves it as it is.
  void LinkHndValue(const Tag& valType);

  bool IsValDirty(const ec_ValType& t) const;
  double GetVal(const ec_ValType& t) const;

  Vec3<double> Pos() const;
  void SetPosDirt(const Vec3<double>& p);
  double Radius() const;
  double Weight() const;

  // The container (or any cell) holding this point.
  void SetParentCell(const Cell* p) { parent = p; }
  void SetOwner(NetTool* tool);

  SSlave<NetTool> OwnerTool;
  SObject<Hnd> PntHnd;

 private:
  double DblAt(int index) const;
};

class ContNetPnt : public HCell {
  ZARVO_CELL_CLASS(ContNetPnt, HCell)

 public:
  ContNetPnt() = default;
  ~ContNetPnt() override;

  // Appends p (owned; storage grows by `step`), marks p and then this
  // container dirty; p's index.
  int MoveDirt(NetPnt* p, int step);
  // Deletes the last point with its handle; nothing on an empty chain.
  void DeleteLastDirt();
  // Clones of other's points (values and IoPos, no owner or handle).
  void Copy(const Cell& other) override;
  bool IsEqual(const Cell& other) const override;
  void DirtyRecur() override;
  void Refresh() override;
  // int32 count, then per slot a presence byte and the point. A slot stored
  // as absent is dropped on import: every chain operation expects a point
  // in every slot.
  bool Import(MemBlockR& r, double version) override;
  bool Export(MemBlockW& w) const override;

  int Count() const { return pnts.count; }
  NetPnt* At(int i) const { return i >= 0 && i < pnts.count ? pnts.items[i] : nullptr; }

  Container<NetPnt> pnts;
};

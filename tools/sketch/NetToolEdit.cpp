// The chain's editing operations, its queries and its refresh cycle.

#include <cmath>
#include <numbers>

#include "cells/Tag.h"
#include "cells/values/ScalarCells.h"
#include "cells/values/VectorCells.h"
#include "foundation/containers/ShrinkContEmpty.h"
#include "geometry/curves/BKnot.h"
#include "options/Opt.h"
#include "options/sets/SnapOpt.h"
#include "tools/framework/BEvent.h"
#include "tools/framework/CsSwitch.h"
#include "tools/framework/Hnd.h"
#include "tools/framework/UcsBut.h"
#include "tools/sketch/NetPnt.h"
#include "tools/sketch/NetTool.h"
#include "tools/snap/Constr.h"
#include "tools/snap/Ucs.h"

namespace {

// Edits a chain of points through their handles and measures its last segment and corner. The
// active handle selects the point: FindPntI turns it back into an index, and moving, measuring and
// the pointer queries depend on that match. Edits mark tags dirty, and Refresh then takes in
// changed points, applies entered distance and angle, settles whether the chain is closed and
// writes the measured values back. The pointer queries return shared storage that a later call
// overwrites, so callers should read the value at once.
constexpr double kPosTol = 1e-10;

// The values behind DistanceMP, AngleMP and ChainI_MP, shared by every
// chain tool.
double g_lastDist = 0.0;
double g_lastAngle = 0.0;
int g_chainI = -1;

SSlave<Hnd> Observe(Hnd* h) {
  SSlave<Hnd> s;
  s = h;
  return s;
}

// Replaces the handle's constraint. A null h is skipped, so the result of HndOf can be passed
// straight in.
void SetPiv(Hnd* h, Hnd* pivot) {
  if (h) h->constraint = new PivConstr(Observe(pivot));
}

// For a point between two neighbours, or for any point of a closed chain.
void SetChain(Hnd* h, Hnd* prev, Hnd* next) {
  if (h) h->constraint = new ChainUcsConstr(Observe(prev), Observe(next));
}

// The plane x and y of v as a unit vector, zero when not longer than 1e-10.
Vec2<double> PlaneUnit(const Vec3<double>& v) {
  const Vec2<double> p(v.x, v.y);
  const double l = std::sqrt(p.x * p.x + p.y * p.y);
  return l > kPosTol ? Vec2<double>(p.x / l, p.y / l) : Vec2<double>();
}

// Without an options object, automatic locking counts as on.
int AutoLock() {
  const Opt* opt = g_opt.Obj();
  if (!opt) return 1;
  return TagIntOf(opt->TagAt(opt->FindTag("AutoLock")));
}

}  // namespace

// Writes the value without marking the tag dirty; SetIntDirt is the form that does. The IsTag test
// must come before the static_cast.
void NetTool::SetIntAt(int index, int v) {
  BTag* t = TagAt(index);
  if (int* p = t && t->IsTag() ? static_cast<Tag*>(t)->IntM() : nullptr) *p = v;
}

void NetTool::SetIntDirt(int index, int v) {
  BTag* t = TagAt(index);
  if (int* p = t && t->IsTag() ? static_cast<Tag*>(t)->IntM() : nullptr) {
    *p = v;
    t->Dirty();
  }
}

// A missing tag and a cell of another type both read as 0, so the result alone does not tell them
// from a stored zero.
double NetTool::DblAt(int index) const {
  const BTag* t = TagAt(index);
  const auto* d = t ? dynamic_cast<const DblCell*>(t->Get()) : nullptr;
  return d ? d->value : 0.0;
}

void NetTool::DropDeadHnds() { ShrinkContEmpty(hnds, hnds.items, hnds.count); }

Hnd* NetTool::HndOf(int i) const {
  const NetPnt* p = PointAt(i);
  return p ? p->PntHnd.Obj() : nullptr;
}

// A point without a handle reads as the origin. Use HndOf where that difference matters.
Vec3<double> NetTool::HndPos(int i) const {
  const Hnd* h = HndOf(i);
  return h ? h->pos : Vec3<double>();
}

void NetTool::SetPivConstr(Hnd* h, Hnd* pivot) { SetPiv(h, pivot); }

// ------------------------------------------------------------------ set-up

void NetTool::IniMode(int mode) {
  SetIntAt(kMode, mode);
  if (auto* locked = dynamic_cast<Tag*>(TagAt(kLocked))) {
    LockBut = AddBToolButton(-1, 0, BUTSIZE_S, BUTTYPE_SWITCH, 0, "LCK", *locked);
    // Hidden until RefreshLockStartEnd decides that the chain can be closed or opened by hand.
    if (UcsBut* b = LockBut.Obj()) b->shown = false;
  }
  Reset();
}

void NetTool::IniTangent() {
  if (auto* t = dynamic_cast<Tag*>(TagAt(kTangent))) TanBut = AddBToolButton(2, 2, BUTSIZE_S, BUTTYPE_SWITCH, 0, "TAN", *t);
}

void NetTool::IniStartEnd() {
  if (auto* t = dynamic_cast<Tag*>(TagAt(kStart))) StartBut = AddBToolButton(1, 1, BUTSIZE_S, BUTTYPE_SWITCH, 0, "start", *t);
  if (auto* t = dynamic_cast<Tag*>(TagAt(kEnd))) EndBut = AddBToolButton(2, 1, BUTSIZE_S, BUTTYPE_SWITCH, 0, "end", *t);
}

// The three buttons share one tag, and their numbers run 0, 2, 1 from left to right, not in order
// of position.
void NetTool::IniLeftCentRight(Tag& side) {
  AddBToolButton(1, 1, BUTSIZE_S, BUTTYPE_CHOICE, 0, "left", side);
  AddBToolButton(2, 1, BUTSIZE_S, BUTTYPE_CHOICE, 2, "cent", side);
  AddBToolButton(3, 1, BUTSIZE_S, BUTTYPE_CHOICE, 1, "right", side);
}

void NetTool::SetWidth(Tag& t) { RelinkExTag(TagAt(kWidth), t); }
void NetTool::SetSide(Tag& t) { RelinkExTag(TagAt(kSide), t); }
void NetTool::SetPlatform(Tag& t) { RelinkExTag(TagAt(kPlatform), t); }

// ------------------------------------------------------------------ editing

void NetTool::Close() {
  // Needs three points but, unlike LockUnLock, does not ask that the first and last coincide. It
  // never opens a closed chain.
  if (IsPhased() && PointCount() > 2 && TagInt(kLocked) == 0) SetIntDirt(kLocked, 1);
}

// Opening is possible at any time, while closing needs IsLockable.
void NetTool::LockUnLock() {
  if (TagInt(kLocked) != 0)
    SetIntDirt(kLocked, 0);
  else if (IsLockable())
    SetIntDirt(kLocked, 1);
}

void NetTool::DeleteLast() {
  // On a closed chain the first call only opens it again; the next one removes a point.
  if (TagInt(kLocked) != 0) {
    SetIntDirt(kLocked, 0);
    return;
  }
  if (PointCount() > 0) {
    if (auto* c = dynamic_cast<ContNetPnt*>(PointsDirtSynap())) c->DeleteLastDirt();
    DropDeadHnds();
  }
  // The count after the deletion names the new last point.
  const int n = PointCount();
  // An empty chain has no handle to activate, so the tool itself is marked dirty.
  if (n == 0)
    Dirty();
  else
    ChangeIndex(n - 1);
}

// Dispatches on the key of the message cell. Other messages are ignored, and the reply is empty in
// every case.
SSlave<Cell> NetTool::Processing(const Cell& message) {
  const unsigned long long key = message.CellSKey();
  if (key == NetTool_DeleteLast::kCellSKey)
    DeleteLast();
  else if (key == NetTool_Close::kCellSKey)
    Close();
  return {};
}

void NetTool::ResetHandles() {
  TanHnds.Reset();
  WidthHnd.ResetObj();
  DropDeadHnds();
}

void NetTool::Reset() {
  if (ContNetPnt* c = Points()) c->pnts.Reset();
  if (BTag* t = TagAt(kPoints)) t->Dirty();
  // A knot vector of an earlier picked curve does not describe a new chain.
  PickKnot.ResetObj();
  ResetHandles();
  CsTool::Reset();
}

void NetTool::AddPnt(const Vec3<double>& world) {
  ContNetPnt* c = Points();
  if (!c) return;
  c->MoveDirt(new NetPnt(*this, world), 16);
  const int n = PointCount();
  if (n == 2) {
    SetPiv(HndOf(1), HndOf(0));
    // With two points each end pivots on the other.
    SetPiv(HndOf(0), HndOf(1));
  } else if (n >= 3) {
    // The new last point pivots on its predecessor, and the former last point becomes an inner
    // one. Adding a fourth point makes 3 pivot on 2 and puts 2 between 1 and 3.
    SetPiv(HndOf(n - 1), HndOf(n - 2));
    SetChain(HndOf(n - 2), HndOf(n - 3), HndOf(n - 1));
  }
}

void NetTool::ChangePos(const Vec3<double>& world) {
  const int i = FindPntI();
  // Past this test activeHnd is not null, because FindPntI found a point that holds it.
  if (i < 0) return;
  NetPnt* p = PointAt(i);
  Hnd* h = activeHnd.Obj();
  h->pos = world;
  h->downPos = world;
  p->Dirty();
  Vec3<double> local;
  // The kPos cell holds local coordinates, so the world position is converted before it is stored.
  p->CalcPosCs(local, world);
  if (BTag* t = p->TagAt(NetPnt::kPos))
    if (auto* v = dynamic_cast<Vec3DCell*>(t->GetM())) v->value = local;
}

void NetTool::ChangeIndex(int i) {
  // An index out of range leaves the active handle as it was; it does not clear it.
  if (i < 0 || i >= PointCount()) return;
  activeHnd = HndOf(i);
}

void NetTool::ChangeValue(double v) {
  if (Hnd* h = activeHnd.Obj()) h->value.SetValLimitDirt(v);
}

// Moves the last point along the present direction of its segment. From (1, 0, 0) to (4, 0, 0), a
// distance of 5 puts it at (6, 0, 0). A segment of zero length has no direction, so the point
// stays on its predecessor.
void NetTool::ChangeDistance(double d) {
  if (!IsLastDist()) return;
  const int n = PointCount();
  const Vec3<double> a = HndPos(n - 2);
  const Vec3<double> b = HndPos(n - 1);
  const Vec3<double> e = b - a;
  const double l = e.Len();
  const Vec3<double> u = l > 0.0 ? e * (1.0 / l) : Vec3<double>();
  ChangePos(a + u * d);
}

void NetTool::ChangeAngle(double angle) {
  if (!IsLastAngle()) return;
  const int n = PointCount();
  const double d = DistanceLast();
  g_lastDist = d;
  // Radians, held to 0..pi: 4.0 becomes pi, -1.0 becomes 0 and NaN becomes pi.
  const double a = std::isnan(angle) || angle > std::numbers::pi ? std::numbers::pi : angle < 0.0 ? 0.0 : angle;
  NetPnt* last = PointAt(n - 1);
  const Vec3<double> p1 = PointAt(n - 2)->Pos();
  const Vec2<double> u = PlaneUnit(last->Pos() - p1);
  const Vec2<double> w = PlaneUnit(PointAt(n - 3)->Pos() - p1);
  const double cross = u.x * w.y - u.y * w.x;
  // The sign keeps the last point on the side of the previous segment where it already lies. With
  // w = (-1, 0) and u = (0, 1) the cross product is 1, so w turns by -a, and a = pi/2 gives (0, d)
  // again.
  const double s = cross < 0.0 || std::isnan(cross) ? a : -a;
  // Starting from the old position keeps z, as only x and y are turned.
  Vec3<double> q = last->Pos();
  q.x = p1.x + d * (std::cos(s) * w.x - std::sin(s) * w.y);
  q.y = p1.y + d * (std::sin(s) * w.x + std::cos(s) * w.y);
  last->SetPosDirt(q);
}

// ------------------------------------------------------------------ queries

bool NetTool::IsLockable() const {
  const int n = PointCount();
  if (TagInt(kPhase) <= 0 || n <= 2) return false;
  const Vec3<double> a = PointAt(0)->Pos();
  const Vec3<double> b = PointAt(n - 1)->Pos();
  return std::fabs(a.x - b.x) < kPosTol && std::fabs(a.y - b.y) < kPosTol && std::fabs(a.z - b.z) < kPosTol;
}

bool NetTool::IsOnObject() const {
  return Mode() == 0 && BEvent::SnapOptC().Mode() == 0;
}

int NetTool::FindPntI() const {
  const Hnd* h = activeHnd.Obj();
  if (!h) return -1;
  // From the end: the point pressed or dragged is most often the last one
  // placed, and every point has a handle of its own.
  const ContNetPnt* chain = Points();
  for (int i = chain ? chain->Count() - 1 : -1; i >= 0; --i)
    if (const NetPnt* p = chain->At(i); p && p->PntHnd.Obj() == h) return i;
  return -1;
}

bool NetTool::IsLastDist() const {
  const int n = PointCount();
  const Hnd* h = activeHnd.Obj();
  // h is tested before the comparison, since a last point without a handle would otherwise match a
  // null active handle.
  return TagInt(kPhase) > 0 && n >= 2 && h && h == HndOf(n - 1);
}

double NetTool::DistanceLast() const {
  const int n = PointCount();
  return n < 2 ? 0.0 : (HndPos(n - 1) - HndPos(n - 2)).Len();
}

bool NetTool::IsLastAngle() const {
  const int n = PointCount();
  const Hnd* h = activeHnd.Obj();
  return TagInt(kPhase) > 0 && n >= 3 && h && h == HndOf(n - 1) && h->IsCsHnd();
}

double NetTool::AngleLast() const {
  const int n = PointCount();
  // -1 stands for a chain too short to have a corner.
  if (n < 3) return -1.0;
  const Vec3<double> p1 = PointAt(n - 2)->Pos();
  const Vec2<double> u = PlaneUnit(PointAt(n - 1)->Pos() - p1);
  const Vec2<double> w = PlaneUnit(PointAt(n - 3)->Pos() - p1);
  return u.Angle(w);
}

Hnd* NetTool::PivotHnd() const { return PointCount() > 0 ? HndOf(0) : nullptr; }

const double* NetTool::DistanceMP() const {
  if (!IsLastDist()) return nullptr;
  g_lastDist = DistanceLast();
  return &g_lastDist;
}

const double* NetTool::AngleMP() const {
  if (!IsLastAngle()) return nullptr;
  g_lastAngle = AngleLast();
  return &g_lastAngle;
}

const int* NetTool::ChainI_MP() const {
  g_chainI = FindPntI();
  // Index 0 is a valid answer, so only -1 turns into null.
  return g_chainI == -1 ? nullptr : &g_chainI;
}

// ------------------------------------------------------------ step snapping

const Tag* NetTool::Linked(int index) const {
  const BTag* t = TagAt(index);
  // Null for a tag that is not an ExTag; the test also guards the cast.
  return t && t->IsExTag() ? static_cast<const ExTag*>(t)->Bound() : nullptr;
}

bool NetTool::IsSnapStepPossible() {
  const int n = PointCount();
  CSys<double> cs;
  if (!Linked(kStep) || n <= 1 || !CalcToolCSys(cs)) return false;
  if (n == 2) return true;
  if (!Linked(kSide)) return true;
  // The turn at the last corner must suit the side: side 0 takes any result but 1, side 1 only 1,
  // and any other side is refused. Two points have no corner and returned earlier.
  const int t = cs.CalcAcwWorld(HndPos(n - 2) - HndPos(n - 3), HndPos(n - 1) - HndPos(n - 2));
  const int side = TagIntOf(TagAt(kSide));
  const int platform = TagIntOf(TagAt(kPlatform));
  if (platform == 0) return false;
  return (side == 0 && t != 1) || (side == 1 && t == 1);
}

namespace {

// The step length s > 0 and offset o of a tool, false without a step.
bool StepOf(const NetTool& tool, double& s, double& o) {
  auto dbl = [&](int index) {
    const BTag* t = tool.TagAt(index);
    const auto* d = t ? dynamic_cast<const DblCell*>(t->Get()) : nullptr;
    return d ? d->value : 0.0;
  };
  s = dbl(CsTool::kStepDist);
  o = dbl(CsTool::kStepOffset);
  // The callers divide by s, so a zero or negative step must give false.
  return tool.PointCount() > 1 && s > 0.0;
}

// Converting a double outside the int range is undefined, so this is asked before each cast. NaN
// fails both comparisons and is refused too.
bool FitsInt(double k) { return k >= -2147483648.0 && k <= 2147483647.0; }

}  // namespace

double NetTool::CalcLastSegSnapDist() const {
  const int n = PointCount();
  const double len = n > 1 ? (HndPos(n - 1) - HndPos(n - 2)).Len() : 0.0;
  double s = 0.0;
  double o = 0.0;
  if (!Linked(kStepDist) || !StepOf(*this, s, o)) return len;
  const double x = len - o;
  const double h = s / 2;
  // Rounds to the nearest step counted from the offset. With s = 0.5, o = 0.1 and a length of 1.3,
  // x is 1.2, k is floor(2.9) = 2 and the result is 1.1. Lengths below the offset round the same
  // way downwards.
  const double k = x > 0.0 ? std::floor((x + h) / s) : std::ceil((x - h) / s);
  // A step index beyond 32 bits has no integer step: the length stays.
  if (!FitsInt(k)) return len;
  double r = static_cast<int>(k) * s;
  // Rounding in the division can leave k one step off; these two lines bring r back within half a
  // step of x.
  if (x - r > h) r += s;
  if (x - r < -h) r -= s;
  return r + o;
}

int NetTool::CalcLastSegStepCount() const {
  const int n = PointCount();
  double s = 0.0;
  double o = 0.0;
  if (!Linked(kStepDist) || !StepOf(*this, s, o)) return 0;
  // Adding 0.5 before the cast rounds a positive count to the nearest: 1.2 / 0.5 + 0.5 = 2.9 gives
  // 2.
  const double c = ((HndPos(n - 1) - HndPos(n - 2)).Len() - o) / s + 0.5;
  return FitsInt(c) ? static_cast<int>(c) : 0;
}

// ------------------------------------------------------------------ refresh

void NetTool::RefreshDistAngle() {
  // The distance goes first because ChangeAngle keeps the length it finds, so the entered distance
  // survives an angle entered with it.
  if (BTag* t = TagAt(kDist); t && t->IsDirty()) {
    t->Refresh();
    ChangeDistance(DblAt(kDist));
  }
  if (BTag* t = TagAt(kAngle); t && t->IsDirty()) {
    t->Refresh();
    ChangeAngle(DblAt(kAngle));
  }
}

void NetTool::RefreshLockStartEnd() {
  const bool lockable = IsLockable();
  const int autoLock = AutoLock();
  if (autoLock != 0 && TagInt(kLocked) == 0 && lockable) SetIntDirt(kLocked, 1);
  if (BTag* t = TagAt(kLocked); t && t->IsDirty()) t->Refresh();
  // Read again here, since the automatic lock above may just have closed the chain.
  const bool locked = TagInt(kLocked) != 0;
  // The closing point repeats the first and is dropped. A square clicked as five points keeps
  // four, and is then no longer lockable, so the next refresh removes nothing.
  if (locked && lockable) {
    if (auto* c = dynamic_cast<ContNetPnt*>(PointsDirtSynap())) c->DeleteLastDirt();
    DropDeadHnds();
  }
  const int n = PointCount();
  if (n > 1) {
    if (!locked) {
      SetPiv(HndOf(n - 1), HndOf(n - 2));
      SetPiv(HndOf(0), HndOf(1));
    } else {
      // In a closed chain the ends have two neighbours each, found by wrapping round.
      SetChain(HndOf(n - 1), HndOf(n - 2), HndOf(0));
      SetChain(HndOf(0), HndOf(n - 1), HndOf(1));
    }
  }
  if (UcsBut* b = LockBut.Obj()) {
    // The button serves manual locking only, and only when there is something to close or open.
    if (autoLock != 0 || (!lockable && !locked)) {
      b->shown = false;
    } else {
      b->shown = true;
      b->handle = HndOf(0);
    }
  }
  const bool ends = n >= 2 && !lockable;
  if (UcsBut* b = StartBut.Obj()) b->shown = ends;
  if (UcsBut* b = EndBut.Obj()) b->shown = ends;
}

void NetTool::Refresh() {
  if (IsDirty() && IsPhased()) {
    BTag* vt = TagAt(kToolValType);
    BTag* pts = TagAt(kPoints);
    // Every point must have this tool as its owner before the points are refreshed.
    if ((vt && vt->IsDirty()) || (pts && pts->IsDirty())) {
      if (ContNetPnt* c = Points())
        for (int i = 0; i < c->Count(); ++i)
          if (NetPnt* p = c->At(i); p && p->OwnerTool.Obj() != this) p->SetOwner(this);
      // The kind the points link with is the one they see now, before the
      // value type's own refresh.
      const int kind = ValTypeKind();
      if (pts) pts->Refresh();
      if (vt) vt->Refresh();
      linkedValType = kind;
    }
    // Entered values are applied before the measured ones are written below; the other order would
    // overwrite them.
    RefreshDistAngle();
    RefreshLockStartEnd();
    if (IsLastDist())
      if (auto* d = dynamic_cast<DblCell*>(DistDirtSynap())) d->value = DistanceLast();
    if (IsLastAngle())
      if (auto* d = dynamic_cast<DblCell*>(AngleDirtSynap())) d->value = AngleLast();
    RefreshOrigin(Mode() == 1 || BEvent::SnapOptC().IsUcs());
    RefreshWidthHnd();
    RefreshTangentHnds();
  }
  // Runs even when the tool is not dirty or not phased, and after the chain's own work.
  CsTool::Refresh();
}

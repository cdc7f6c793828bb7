#pragma once
// OSeg<T>: one segment of an offset loop. The records of one loop form a
// chain (open) or ring (closed) through prev and next, independent of their
// order in the array; every segment a record names (its base, its offset)
// lives by index in the loop set's one segment container, the pieces it was
// trimmed to by index in the set's piece store, and its iso records form one
// contiguous range of the set's iso array. Records, segments, pieces and iso
// records are only ever appended while a loop set exists, so indices stay
// valid.

#include <cstdint>

#include "foundation/containers/Container.h"
#include "foundation/containers/DynamicArray.h"
#include "foundation/containers/GridIndex.h"
#include "foundation/containers/ObjectArray.h"
#include "foundation/math/Interval.h"
#include "foundation/math/Vec.h"
#include "foundation/threads/ScratchLease.h"
#include "geometry/offsets/OIso.h"

template <class T>
class BaseSegment;
template <class T>
class CSys;
template <class T>
class LineSegment;
template <class T>
class NurbsSegment;
template <class T>
class PntP;
template <class T, class V>
struct SegCut;
struct NewPntCnt;

// What a record is.
enum e_OSegType : std::int32_t {
  OSegType_Fresh = -1,
  OSegType_Offset = 0,   // offset made
  OSegType_Base = 1,     // base only: no offset yet, or none possible
  OSegType_ExtPrev = 2,  // extension line before the next record
  OSegType_ExtNext = 3,  // extension line after the previous record
  OSegType_Bridge = 4,
  OSegType_Failed = 5,   // offset folded back; to be divided
};

// How an offset end reaches a target: 0 always a new line, 1 a line offset
// is stretched (others get a line), 2 the end control point always moves.
enum e_OSegExtend : std::int32_t {
  OSegExtend_Line = 0,
  OSegExtend_StretchLine = 1,
  OSegExtend_Move = 2,
};

template <class T>
struct OSeg {
  using Arr = ObjectArray<OSeg>;
  using Segs = Container<BaseSegment<T>>;
  using Isos = DynamicArray<OIso<T>>;
  using CutBuff = DynamicArray<SegCut<T, Vec2<T>>>;

  std::int32_t index = -1;
  std::int32_t prev = -1;
  std::int32_t next = -1;
  std::int32_t type = OSegType_Fresh;
  std::int32_t dir = -1;     // e_FwdRev of the base in its loop
  std::int32_t base = -1;
  std::int32_t parent = -1;  // the record this one was divided from
  std::int32_t isoFirst = -1;
  std::int32_t isoCount = 0;
  std::int32_t offsetSeg = -1;  // == base for a zero offset
  std::int32_t side = -1;       // 1 first offset positive, 0 negative
  std::int32_t parts = 0;       // valid runs of a failed offset
  std::int32_t cutList = -1;
  std::int32_t trimFirst = -1;  // the record's trimmed pieces in the set's piece store
  std::int32_t trimCount = 0;

  // ------------------------------------------------ record management
  //
  // Each appends one fresh record into room the caller reserved and answers
  // its index.

  static int AddFastEmpty(Arr& arr);
  // Becomes i's next when i has none.
  static int AddRightFastEmpty(Arr& arr, int i);
  // Spliced in after i (unlinked for i = -1) / before i.
  static int InsertRightFastEmpty(Arr& arr, int i);
  static int InsertLeftFastEmpty(Arr& arr, int i);

  // --------------------------------------------------- set-up, offset

  // Type 1; seg (ownership passes to segs) taken into cs, reversed for dir
  // 1, appended as the base.
  void AllocBaseSeg(Segs& segs, BaseSegment<T>* seg, e_FwdRev d, const CSys<T>& cs);
  // The iso range from values (one per distinct control point of the base;
  // any other count offsets by 0), transformed by mode.
  void AllocOIsoEdg(Isos& isos, const Segs& segs, const IntrArr<T, DynamicArray<T>>& values,
                    const e_OIso& mode);
  void AllocOIsoVal(Isos& isos, const Segs& segs, T value);
  // The range of a piece made by DivideInvalid, interpolated from its
  // parent's records.
  void AllocOIso(Isos& isos, const Arr& osegs, const Segs& segs);
  // True when the record has an offset segment afterwards.
  bool AllocOffset(Segs& segs, const Isos& isos, bool fixTan, T arcTol);
  void OffsetLine(Segs& segs, const Isos& isos);
  // OffsetLine of a base known to be nb when that is of the NURBS kind (null
  // otherwise).
  void OffsetLine(Segs& segs, const Isos& isos, const NurbsSegment<T>* nb);
  void OffsetArc(Segs& segs, const OIso<T>& iso);
  void OffsetCur(Segs& segs, const Isos& isos, bool fixTan);
  // Replaces a failed record by one record per valid run of its base;
  // answers {first new record, count}, or {records, 0} when nothing was
  // divided.
  Interval DivideInvalid(Arr& osegs, Segs& segs, const Isos& isos);

  // ------------------------------------------------- joining an end

  // Brings the end (start) of the offset segment to target: moved there, or
  // joined by a new line record (type 3 after, type 2 before this record).
  void ExtendToRight(NewPntCnt& cnt, Arr& osegs, Segs& segs, const PntP<T>& target, e_OSegExtend mode);
  void ExtendToLeft(NewPntCnt& cnt, Arr& osegs, Segs& segs, const PntP<T>& target, e_OSegExtend mode);
  // What both do to an offset line in the modes that move its end
  // (OSegExtend_Move, OSegExtend_StretchLine): its end (0 the start, 1 the
  // end) takes target's point and position, and its box is made anew.
  static void StretchLineEnd(LineSegment<T>& line, int end, const PntP<T>& target);

  IntrArr<OIso<T>, Isos> IsoView(const Isos& isos) const { return {Interval(isoFirst, isoCount), isos}; }

  // This thread's cut buffer, emptied with room for n.
  static ScratchLease<CutBuff> CutTBuffM_ReAllocMemReset(int n);
};

#pragma once
// Plain C-array helpers of the older mesh-fix, triangulation and hole-capping
// code: polygons kept as malloc'ed arrays of vertex indexes, host point
// identifiers, doubles or positions, with a separate int count and no
// capacity.
//
// Growth policies, as each function says:
// - one at a time: every append or insert makes a new buffer of count + 1
//   items (calloc), copies the old items and frees the old buffer; quadratic
//   over many appends, meant for short polygon loops;
// - in blocks of 16: the buffer grows by 16 items whenever the count is a
//   multiple of 16, so its size is the count rounded up to 16;
// - in place: the caller guarantees the room.
// Counts passed by pointer are updated; counts passed by value are not (the
// caller adds or subtracts one). A negative count counts as 0. Indexes
// outside the array leave it as it is. Allocation is assumed to succeed.

#include <cstdint>

#include "foundation/math/Vec.h"
#include "sdk/MeshEdit.h"

// One entry of the lookup table from host point identifier to point index;
// tables are sorted by id (pointer value, unsigned) and searched by binstrom.
struct PNTPNTID {
  int index;
  st_GCoreVertex* id;
};

inline bool operator<(const PNTPNTID& a, const PNTPNTID& b) {
  return reinterpret_cast<std::uintptr_t>(a.id) < reinterpret_cast<std::uintptr_t>(b.id);
}
inline bool operator<=(const PNTPNTID& a, const PNTPNTID& b) { return !(b < a); }

// ------------------------------------------------------------ creating

// malloc of n ints holding 0, 1, ..., n-1; null for n <= 0.
int* createArray123INT(int n);
// n ints holding first, first + 1, ..., first + n - 1; null for n <= 0.
int* createArrayX23INT(int first, int n);
// malloc of size entries (at least n); entries 0..n-1 hold (i, ids[i]), the
// rest are left for the caller. Null when there is nothing to hold.
PNTPNTID* createArray123PNTPNTID(st_GCoreVertex* const* ids, int n, int size);

// --------------------------------------------- appending and inserting

// Append one at a time; with *count 0 a new one-item buffer is made and the
// pointer passed in is not touched (it may be uninitialised).
int* additempint(int* items, int* count, int value);
double* additempdouble(double* items, int* count, double value);
// The same with the count by value.
st_GCoreVertex** additempLWPntID(st_GCoreVertex** items, int count, st_GCoreVertex* id);
st_GCorePolygon** additempLWPolID(st_GCorePolygon** items, int count, st_GCorePolygon* id);

// Append in blocks of 16. additempint16 grows with realloc (the new tail is
// not cleared; a new zero-filled buffer when the count is 0); the double and
// vector forms copy into a new zero-filled buffer and free the old one.
int* additempint16(int* items, int* count, int value);
double* additempdouble16(double* items, int* count, double value);
Vec3<double>* additempVector16(Vec3<double>* items, int* count, const Vec3<double>& value);

// Append with a capacity: a full buffer grows by step items (at least one).
Vec3<double>* addItemToArrayVector(Vec3<double>* items, int* count, int* capacity, const Vec3<double>& value,
                                   int step);

// A new zero-filled buffer of *countA + *countB items rounded up to 16,
// holding a's items then b's; *countA becomes the sum; a and b are freed
// (once, when they are the same buffer).
int* addarrayint16(int* a, int* countA, int* b, int* countB);

// Insert one at a time: a new buffer of count + 1 items holding items
// 0..index-1, value, items index..count-1; the old buffer is freed when not
// null. An index outside 0..count is taken as the nearest end.
int* includeItempint(int* items, int* count, int index, int value);
st_GCoreVertex** includeItempLWPntID(st_GCoreVertex** items, int count, int index, st_GCoreVertex* id);
// Insert in place: items index..count-1 move up by one (the buffer has room).
void includeItempIntStatic(int* items, int* count, int index, int value);

// ----------------------------------------------- removing, reordering

// Removes item index, moving the later items down; returns count - 1 (count
// when index is outside the array).
int remitempint(int* items, int count, int index);
int remitempLWPntID(st_GCoreVertex** items, int count, int index);

// Removes every repeated value (each keeps its first occurrence) and every
// -1, keeping the order; returns the new count. Compares all pairs.
int shrinkArrayInt(int* items, int count);

// Rotates so that item i moves to (i + shift) mod count, any shift.
void shiftArrayInt(int* items, int count, int shift);

// Reverse all n items.
void revArrayInt(int* items, int n);
void reverseArrayVector(Vec3<double>* items, int n);
void revArrayVector(Vec3<double>* items, int n);
void flipnormArrayEdge(Vec3<double>* items, int n);
// Reverses the x and y parts of the n positions; each z stays where it is.
void reverseArrayVector2D(Vec3<double>* items, int n);

// Flip a polygon's normal: item 0 stays first, items 1..n-1 are reversed.
void flipnormArrayInt(int* items, int n);
void flipnormArrayLWPntID(st_GCoreVertex** items, int n);
void flipnormArrayVector(Vec3<double>* items, int n);

// Sort t ascending carrying items along: for each position i, every later
// position k with t[k] < t[i] is exchanged with i. Not stable; n < 2 does
// nothing.
void sortPntArrayT(int* items, double* t, int n);
void sortLWPntIDArrayT(st_GCoreVertex** items, double* t, int n);
void sortVectorArrayT(Vec3<double>* items, double* t, int n);

// ------------------------------------------------------------ searching

// Index of the largest (smallest) value, the first on ties; 0 when n < 2.
int findMAXdouble(const double* values, int n);
int findMINdouble(const double* values, int n);
// Index of the position with the largest x, the first on ties; -1 for n <= 0.
int findMaxXitemArrayVector(const Vec3<double>* items, int n);

// The index stored with id in a table of n entries sorted by id (binary
// search, pointers compared unsigned); -1 when id is not in the table,
// whatever its size.
int binstrom(const st_GCoreVertex* id, const PNTPNTID* table, int n);

/*
 * Grows, edits, reorders and searches plain C arrays whose length the caller keeps. Templates in
 * the unnamed namespace do most of the work, and many of the named functions only fix the item
 * type, settle the count and forward to them. Items are moved as raw bytes, so item types must be
 * trivially copyable. A call that grows an array may free the buffer it was given, so the caller
 * must go on with the returned pointer and drop the old one.
 */
#include "foundation/legacy/LegacyArrays.h"

#include <cstddef>
#include <cstdlib>
#include <cstring>

#include "foundation/containers/ElementPool.h"

namespace {

using V3 = Vec3<double>;

template <class T>
T* Calloc(int n) {
  // calloc clears the memory; the block appends rely on this for the zeros past the count.
  return static_cast<T*>(std::calloc(static_cast<std::size_t>(n), sizeof(T)));
}

template <class T>
void CopyItems(T* dst, const T* src, int n) {
  // An empty copy is skipped because memcpy wants valid pointers even for zero bytes: inserting
  // into a null array comes here with n 0. The two ranges must not overlap.
  if (n > 0 && dst && src) std::memcpy(static_cast<void*>(dst), static_cast<const void*>(src), sizeof(T) * static_cast<std::size_t>(n));
}

// One at a time: a new buffer of count + 1 items. With count 0 the old
// pointer is neither read nor freed: callers start from an unset pointer.
template <class T>
T* AppendOne(T* items, int count, const T& value) {
  if (count <= 0) {
    T* one = Calloc<T>(1);
    if (one) one[0] = value;
    return one;
  }
  T* grown = Calloc<T>(count + 1);
  if (!grown) return items;
  CopyItems(grown, items, count);
  // value is a reference, so it is read before the old buffer is freed; it may then name an item
  // of that buffer.
  grown[count] = value;
  ElementPool::ArrayFree(static_cast<void*>(items));
  return grown;
}

// Blocks of 16 into a new zero-filled buffer.
template <class T>
T* AppendBlock16(T* items, int* count, const T& value) {
  int n = *count < 0 ? 0 : *count;
  const T v = value;  // value may live in the buffer freed below
  // No capacity is stored: a multiple of 16 means the buffer is full or not yet made. The append
  // at count 16 makes room for 32, while one at count 5 writes straight away, so a buffer built
  // elsewhere must already be rounded up to 16 items.
  if (n % 16 == 0) {
    T* grown = Calloc<T>(n + 16);
    if (!grown) return items;
    CopyItems(grown, items, n);
    // At count 0 the pointer passed in is left alone, as in AppendOne, so it may be unset.
    if (n != 0) ElementPool::ArrayFree(static_cast<void*>(items));
    items = grown;
  }
  items[n++] = v;
  *count = n;
  return items;
}

template <class T>
T* InsertOne(T* items, int count, int index, const T& value) {
  if (count < 0) count = 0;
  if (index < 0) index = 0;
  if (index > count) index = count;
  T* grown = Calloc<T>(count + 1);
  if (!grown) return items;
  // With items 1, 2, 3, index 1 and value 9, this copies the 1, the next line writes 9 to slot 1,
  // and the last copy puts 2 and 3 into slots 2 and 3.
  CopyItems(grown, items, index);
  grown[index] = value;
  CopyItems(grown + index + 1, items + index, count - index);
  // Unlike AppendOne, this looks at the pointer at count 0 too, so it must be null or a live heap
  // buffer, never unset.
  if (items) ElementPool::ArrayFree(static_cast<void*>(items));
  return grown;
}

template <class T>
int RemoveOne(T* items, int count, int index) {
  if (!items || index < 0 || index >= count) return count;
  // The ranges overlap, hence memmove. Removing index 1 of 4 moves two items; removing the last
  // moves none. The buffer keeps its size, and the slot past the new count keeps its old value.
  std::memmove(static_cast<void*>(items + index), static_cast<const void*>(items + index + 1),
               sizeof(T) * static_cast<std::size_t>(count - index - 1));
  return count - 1;
}

template <class T>
void Swap(T& a, T& b) {
  T t = a;
  a = b;
  b = t;
}

template <class T>
void ReverseAll(T* items, int n) {
  if (!items) return;
  // The indexes meet in the middle: an odd middle item stays put, and n of 0 or 1 swaps nothing.
  for (int i = 0, k = n - 1; i < k; ++i, --k) Swap(items[i], items[k]);
}

template <class T>
void FlipNorm(T* items, int n) {
  if (!items) return;
  // Pairing j with n - j leaves item 0 out. For n = 5 the swaps are 1-4 and 2-3; for n = 4 only
  // 1-3, as item 2 is its own partner.
  for (int j = 1; j <= (n - 1) / 2; ++j) Swap(items[j], items[n - j]);
}

template <class T>
void SortByT(T* items, double* t, int n) {
  if (!items || !t) return;
  // After pass i, t[i] holds the smallest of the values from i on. Keys 3, 1, 2 become 1, 3, 2 in
  // the first pass and 1, 2, 3 in the second. The work grows with the square of n.
  for (int i = 0; i < n; ++i) {
    for (int k = i + 1; k < n; ++k) {
      if (t[k] < t[i]) {
        Swap(t[i], t[k]);
        Swap(items[i], items[k]);
      }
    }
  }
}

}  // namespace

// ------------------------------------------------------------ creating

int* createArray123INT(int n) { return createArrayX23INT(0, n); }

int* createArrayX23INT(int first, int n) {
  if (n <= 0) return nullptr;
  auto* items = static_cast<int*>(std::malloc(sizeof(int) * static_cast<std::size_t>(n)));
  if (!items) return nullptr;
  for (int i = 0; i < n; ++i) items[i] = first + i;
  return items;
}

PNTPNTID* createArray123PNTPNTID(st_GCoreVertex* const* ids, int n, int size) {
  // Without usable ids no entry is filled, but a positive size still gives a table, with all its
  // entries left unwritten.
  if (n < 0 || (n > 0 && !ids)) n = 0;
  if (size < n) size = n;
  if (size <= 0) return nullptr;
  auto* table = static_cast<PNTPNTID*>(std::malloc(sizeof(PNTPNTID) * static_cast<std::size_t>(size)));
  if (!table) return nullptr;
  // Entries follow the order of ids, so the table must be sorted by id before binstrom can search
  // it.
  for (int i = 0; i < n; ++i) table[i] = PNTPNTID{i, ids[i]};
  return table;
}

// --------------------------------------------- appending and inserting

int* additempint(int* items, int* count, int value) {
  // The clamped count is also the base of the new one: an append at -3 leaves one item and a count
  // of 1.
  const int n = *count < 0 ? 0 : *count;
  items = AppendOne(items, n, value);
  *count = n + 1;
  return items;
}

double* additempdouble(double* items, int* count, double value) {
  const int n = *count < 0 ? 0 : *count;
  items = AppendOne(items, n, value);
  *count = n + 1;
  return items;
}

st_GCoreVertex** additempLWPntID(st_GCoreVertex** items, int count, st_GCoreVertex* id) {
  return AppendOne(items, count, id);
}

st_GCorePolygon** additempLWPolID(st_GCorePolygon** items, int count, st_GCorePolygon* id) {
  return AppendOne(items, count, id);
}

int* additempint16(int* items, int* count, int value) {
  int n = *count < 0 ? 0 : *count;
  if (n % 16 == 0) {
    // A count of 0 takes a fresh buffer instead of resizing, so the pointer passed in may be
    // unset.
    int* grown = n == 0 ? Calloc<int>(16)
                        : static_cast<int*>(ElementPool::ArrayRealloc(items, sizeof(int) * static_cast<std::size_t>(n + 16)));
    if (!grown) return items;
    items = grown;
  }
  items[n++] = value;
  *count = n;
  return items;
}

double* additempdouble16(double* items, int* count, double value) { return AppendBlock16(items, count, value); }

V3* additempVector16(V3* items, int* count, const V3& value) { return AppendBlock16(items, count, value); }

V3* addItemToArrayVector(V3* items, int* count, int* capacity, const V3& value, int step) {
  const V3 v = value;  // value may live in the buffer moved below
  if (*count >= *capacity) {
    // A step below 1 would leave a full buffer without room for the write below.
    const int grow = step < 1 ? 1 : step;
    const std::size_t bytes = sizeof(V3) * static_cast<std::size_t>(*capacity + grow);
    void* p = *capacity <= 0 ? std::malloc(bytes) : ElementPool::ArrayRealloc(static_cast<void*>(items), bytes);
    if (!p) return items;
    items = static_cast<V3*>(p);
    *capacity += grow;
  }
  items[(*count)++] = v;
  return items;
}

int* addarrayint16(int* a, int* countA, int* b, int* countB) {
  const int na = *countA < 0 ? 0 : *countA;
  const int nb = *countB < 0 ? 0 : *countB;
  const int sum = na + nb;
  // Rounds up to whole blocks: 17 gives 32, 16 stays 16. The result therefore fits additempint16,
  // which grows again exactly when the count reaches a multiple of 16.
  int* out = Calloc<int>((sum + 15) / 16 * 16);
  if (out) {
    CopyItems(out, a, na);
    CopyItems(out + na, b, nb);
  }
  ElementPool::ArrayFree(a);
  // With the same buffer passed twice, its items have been copied twice by now and a second free
  // would hit released memory.
  if (b != a) ElementPool::ArrayFree(b);
  *countA = sum;
  return out;
}

int* includeItempint(int* items, int* count, int index, int value) {
  const int n = *count < 0 ? 0 : *count;
  items = InsertOne(items, n, index, value);
  *count = n + 1;
  return items;
}

st_GCoreVertex** includeItempLWPntID(st_GCoreVertex** items, int count, int index, st_GCoreVertex* id) {
  return InsertOne(items, count, index, id);
}

void includeItempIntStatic(int* items, int* count, int index, int value) {
  const int n = *count < 0 ? 0 : *count;
  if (!items) return;
  if (index < 0) index = 0;
  if (index > n) index = n;
  // The tail must move before the write, or the item at index would be lost.
  std::memmove(items + index + 1, items + index, sizeof(int) * static_cast<std::size_t>(n - index));
  items[index] = value;
  *count = n + 1;
}

// ----------------------------------------------- removing, reordering

int remitempint(int* items, int count, int index) { return RemoveOne(items, count, index); }

int remitempLWPntID(st_GCoreVertex** items, int count, int index) { return RemoveOne(items, count, index); }

int shrinkArrayInt(int* items, int count) {
  if (!items || count <= 0) return 0;
  // Marks later repeats as -1, then closes the gaps in a second pass: 5, 3, 5, -1, 3, 7 becomes 5,
  // 3, -1, -1, -1, 7 and then 5, 3, 7. Slots past the returned count keep leftovers.
  for (int i = 0; i < count; ++i) {
    if (items[i] == -1) continue;
    for (int k = i + 1; k < count; ++k) {
      if (items[k] == items[i]) items[k] = -1;
    }
  }
  int kept = 0;
  for (int i = 0; i < count; ++i) {
    if (items[i] != -1) items[kept++] = items[i];
  }
  return kept;
}

void shiftArrayInt(int* items, int count, int shift) {
  if (!items || count <= 0) return;
  // The copy is needed because writing in place would overwrite items not yet moved.
  int* old = Calloc<int>(count);
  if (!old) return;
  CopyItems(old, items, count);
  // Any shift: below -count a plain remainder would be negative.
  int s = shift % count;
  // The remainder takes the sign of shift: -5 with count 4 gives -1, which becomes 3, so item 0
  // goes to slot 3. With s in 0..count-1, one subtraction is enough to wrap an index.
  if (s < 0) s += count;
  for (int i = 0; i < count; ++i) {
    int to = i + s;
    if (to >= count) to -= count;
    items[to] = old[i];
  }
  ElementPool::ArrayFree(old);
}

void revArrayInt(int* items, int n) { ReverseAll(items, n); }
void reverseArrayVector(V3* items, int n) { ReverseAll(items, n); }
void revArrayVector(V3* items, int n) { ReverseAll(items, n); }
// Reverses the whole array, item 0 included, unlike the flipnorm functions below that keep item 0
// first.
void flipnormArrayEdge(V3* items, int n) { ReverseAll(items, n); }

void reverseArrayVector2D(V3* items, int n) {
  if (!items) return;
  for (int i = 0, k = n - 1; i < k; ++i, --k) {
    Swap(items[i].x, items[k].x);
    Swap(items[i].y, items[k].y);
  }
}

void flipnormArrayInt(int* items, int n) { FlipNorm(items, n); }
void flipnormArrayLWPntID(st_GCoreVertex** items, int n) { FlipNorm(items, n); }
void flipnormArrayVector(V3* items, int n) { FlipNorm(items, n); }

void sortPntArrayT(int* items, double* t, int n) { SortByT(items, t, n); }
void sortLWPntIDArrayT(st_GCoreVertex** items, double* t, int n) { SortByT(items, t, n); }
void sortVectorArrayT(V3* items, double* t, int n) { SortByT(items, t, n); }

// ------------------------------------------------------------ searching

int findMAXdouble(const double* values, int n) {
  // An empty array also answers 0, so the result alone does not show that an item exists.
  if (n < 2 || !values) return 0;
  int best = 0;
  for (int i = 1; i < n; ++i) {
    if (values[i] > values[best]) best = i;
  }
  return best;
}

int findMINdouble(const double* values, int n) {
  if (n < 2 || !values) return 0;
  int best = 0;
  for (int i = 1; i < n; ++i) {
    if (values[i] < values[best]) best = i;
  }
  return best;
}

int findMaxXitemArrayVector(const V3* items, int n) {
  if (n <= 0 || !items) return -1;
  int best = 0;
  for (int i = 1; i < n; ++i) {
    if (items[i].x > items[best].x) best = i;
  }
  return best;
}

int binstrom(const st_GCoreVertex* id, const PNTPNTID* table, int n) {
  if (n <= 0 || !table) return -1;
  // Compared as unsigned integers, the same order as PNTPNTID's operator<, since < on unrelated
  // pointers has no specified result.
  const auto key = reinterpret_cast<std::uintptr_t>(id);
  int lo = 0;
  int hi = n - 1;
  // The search must go on while lo equals hi, as that last candidate has not been compared yet.
  while (lo <= hi) {
    const int mid = lo + (hi - lo) / 2;
    const auto at = reinterpret_cast<std::uintptr_t>(table[mid].id);
    // Returns the stored index, not the position in the table: after sorting ids 0x30, 0x10, 0x20,
    // id 0x10 sits at position 0 but answers 1.
    if (at == key) return table[mid].index;
    if (at > key)
      hi = mid - 1;
    else
      lo = mid + 1;
  }
  return -1;
}

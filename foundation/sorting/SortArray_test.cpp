#include "foundation/sorting/SortArray.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "foundation/sorting/IntroSort.h"

namespace {

// A key with an identity, so the order of equal keys can be checked.
struct Item {
  int key;
  int id;
};
bool operator<(const Item& a, const Item& b) { return a.key < b.key; }
bool operator<=(const Item& a, const Item& b) { return a.key <= b.key; }

std::vector<Item> FromKeys(const std::vector<int>& keys) {
  std::vector<Item> v;
  for (int i = 0; i < static_cast<int>(keys.size()); ++i) v.push_back({keys[i], i});
  return v;
}

std::vector<int> Ids(const std::vector<Item>& v) {
  std::vector<int> ids;
  for (const Item& it : v) ids.push_back(it.id);
  return ids;
}

// An item that is not a plain record: it is exchanged by moves, not as words.
struct Heavy {
  int key;
  int id;
  std::string tag;
};
bool operator<(const Heavy& a, const Heavy& b) { return a.key < b.key; }
bool operator<=(const Heavy& a, const Heavy& b) { return a.key <= b.key; }

// Records which items every comparison looks at.
std::vector<std::pair<int, int>>* g_log = nullptr;
struct Logged {
  int key;
  int id;
};
bool operator<(const Logged& a, const Logged& b) {
  if (g_log) g_log->push_back({a.id, b.id});
  return a.key < b.key;
}
bool operator<=(const Logged& a, const Logged& b) {
  if (g_log) g_log->push_back({a.id, b.id});
  return a.key <= b.key;
}

// Comparisons made while sorting the ascending keys 0..n-1 with `sort`.
template <class F>
std::vector<std::pair<int, int>> LogOnSorted(int n, F sort) {
  std::vector<Logged> v;
  for (int i = 0; i < n; ++i) v.push_back({i, i});
  std::vector<std::pair<int, int>> log;
  g_log = &log;
  sort(v.data(), 0, n - 1);
  g_log = nullptr;
  return log;
}

// Counts every copy or move of an item.
int g_moves = 0;
struct Counted {
  int key;
  int id;
  Counted(int k, int i) : key(k), id(i) {}
  Counted(const Counted& o) : key(o.key), id(o.id) { ++g_moves; }
  Counted& operator=(const Counted& o) {
    key = o.key;
    id = o.id;
    ++g_moves;
    return *this;
  }
};
bool operator<(const Counted& a, const Counted& b) { return a.key < b.key; }
bool operator<=(const Counted& a, const Counted& b) { return a.key <= b.key; }

// The comparator sequences of the networks, positions counted from the start.
const char* const kNetworks[16] = {
    "",
    "",
    "0-1",
    "1-2 0-2 0-1",
    "0-1 2-3 0-2 1-3 1-2",
    "0-1 3-4 2-4 2-3 0-3 0-2 1-4 1-3 1-2",
    "1-2 0-2 0-1 4-5 3-5 3-4 0-3 1-4 2-5 2-4 1-3 2-3",
    "1-2 0-2 0-1 3-4 5-6 3-5 4-6 4-5 0-4 0-3 1-5 2-6 2-5 1-3 2-4 2-3",
    "0-1 2-3 0-2 1-3 1-2 4-5 6-7 4-6 5-7 5-6 0-4 1-5 1-4 2-6 3-7 3-6 2-4 3-5 3-4",
    "0-1 3-4 6-7 1-2 4-5 7-8 0-1 3-4 6-7 0-3 3-6 0-3 1-4 4-7 1-4 2-5 5-8 2-5 1-3 5-7 2-6 4-6 "
    "2-4 2-3 5-6",
    "4-9 3-8 2-7 1-6 0-5 1-4 6-9 0-3 5-8 0-2 3-6 7-9 0-1 2-4 5-7 8-9 1-2 4-6 7-8 3-5 2-5 6-8 "
    "1-3 4-7 2-3 6-7 3-4 5-6 4-5",
    "0-1 2-3 4-5 6-7 8-9 1-3 5-7 0-2 4-6 8-10 1-2 5-6 9-10 1-5 6-10 5-9 2-6 1-5 6-10 0-4 3-7 "
    "4-8 0-4 1-4 7-10 3-8 2-3 8-9 2-4 7-9 3-5 6-8 3-4 5-6 7-8",
    "0-1 2-3 4-5 6-7 8-9 10-11 1-3 5-7 9-11 0-2 4-6 8-10 1-2 5-6 9-10 1-5 6-10 5-9 2-6 1-5 "
    "6-10 0-4 7-11 3-7 4-8 0-4 7-11 1-4 7-10 3-8 2-3 8-9 2-4 7-9 3-5 6-8 3-4 5-6 7-8",
    "1-7 9-11 3-4 5-8 0-12 2-6 0-1 2-3 4-6 8-11 7-12 5-9 0-2 3-7 10-11 1-4 6-12 7-8 11-12 4-9 "
    "6-10 3-4 5-6 8-9 10-11 1-7 2-6 9-11 1-3 4-7 8-10 0-5 2-5 6-8 9-10 1-2 3-5 7-8 4-6 2-3 "
    "4-5 6-7 8-9 3-4 5-6",
    "0-1 2-3 4-5 6-7 8-9 10-11 12-13 0-2 4-6 8-10 1-3 5-7 9-11 0-4 8-12 1-5 9-13 2-6 3-7 0-8 "
    "1-9 2-10 3-11 4-12 5-13 5-10 6-9 3-12 7-11 1-2 4-8 1-4 7-13 2-8 2-4 5-6 9-10 11-13 3-8 "
    "7-12 6-8 10-12 3-5 7-9 3-4 5-6 7-8 9-10 11-12 6-7 8-9",
    "0-1 2-3 4-5 6-7 8-9 10-11 12-13 0-2 4-6 8-10 12-14 1-3 5-7 9-11 0-4 8-12 1-5 9-13 2-6 "
    "10-14 3-7 0-8 1-9 2-10 3-11 4-12 5-13 6-14 5-10 6-9 3-12 13-14 7-11 1-2 4-8 1-4 7-13 2-8 "
    "11-14 2-4 5-6 9-10 11-13 3-8 7-12 6-8 10-12 3-5 7-9 3-4 5-6 7-8 9-10 11-12 6-7 8-9",
};

std::vector<std::pair<int, int>> ParseNetwork(const char* text) {
  std::vector<std::pair<int, int>> out;
  std::istringstream in(text);
  std::string tok;
  while (in >> tok) {
    const auto dash = tok.find('-');
    out.push_back({std::stoi(tok.substr(0, dash)), std::stoi(tok.substr(dash + 1))});
  }
  return out;
}

// Smoothsort written step by step as the algorithm reads, without the
// shortcuts of the real one: the model the real one must match item for item.
namespace model {

constexpr const std::uint32_t* L = SmoothSortLEONARDO;

void Sift(std::vector<Item>& a, std::int64_t h, int k) {
  const Item v = a[h];
  while (k >= 2) {
    const std::int64_t r = h - 1, l = h - 1 - L[k - 2];
    std::int64_t c = r;
    int kc = k - 2;
    if (a[r] < a[l]) c = l, kc = k - 1;
    if (a[c] <= v) break;
    a[h] = a[c];
    h = c;
    k = kc;
  }
  a[h] = v;
}

void Trinkle(std::vector<Item>& a, std::int64_t h, std::uint64_t p, int k) {
  const Item v = a[h];
  while (p != 1) {
    Item m = v;
    if (k >= 2) {
      if (m < a[h - 1]) m = a[h - 1];
      if (m < a[h - 1 - L[k - 2]]) m = a[h - 1 - L[k - 2]];
    }
    const std::int64_t s = h - L[k];
    if (a[s] <= m) break;
    a[h] = a[s];
    h = s;
    do {
      p >>= 1;
      ++k;
    } while (!(p & 1));
  }
  a[h] = v;
  Sift(a, h, k);
}

void Sort(std::vector<Item>& a) {
  const std::int64_t n = static_cast<std::int64_t>(a.size());
  if (n < 2) return;
  std::uint64_t p = 1;
  int k = 1;
  for (std::int64_t i = 1; i < n; ++i) {
    if (p & 2) {
      p >>= 2;
      k += 2;
    } else if (k == 1) {
      p <<= 1;
      k = 0;
    } else {
      p <<= k - 1;
      k = 1;
    }
    p |= 1;
    if ((i + 1 < n && (p & 2)) || (k > 0 && i + 1 + L[k - 1] < n))
      Sift(a, i, k);
    else
      Trinkle(a, i, p, k);
  }
  std::int64_t last = n - 1;
  while (last >= 2) {
    if (k <= 1) {
      do {
        p >>= 1;
        ++k;
      } while (!(p & 1));
      --last;
    } else {
      const int order = k;
      --last;
      p = ((p & ~std::uint64_t{1}) << 1) | 1;
      k = order - 1;
      Trinkle(a, last - L[order - 2], p, k);
      p = (p << 1) | 1;
      k = order - 2;
      Trinkle(a, last, p, k);
    }
  }
}

}  // namespace model

void ExpectSortedPermutation(const std::vector<Item>& before, const std::vector<Item>& after) {
  ASSERT_EQ(before.size(), after.size());
  for (std::size_t i = 1; i < after.size(); ++i) ASSERT_LE(after[i - 1].key, after[i].key) << i;
  std::vector<bool> seen(before.size(), false);
  for (const Item& it : after) {
    ASSERT_GE(it.id, 0);
    ASSERT_LT(it.id, static_cast<int>(before.size()));
    ASSERT_FALSE(seen[it.id]) << "item " << it.id << " twice";
    seen[it.id] = true;
    ASSERT_EQ(before[it.id].key, it.key) << "item " << it.id << " changed";
  }
}

TEST(SortArray, NetworksRunTheirComparatorsInOrder) {
  for (int n = 2; n <= 15; ++n) {
    SCOPED_TRACE(n);
    std::vector<std::pair<int, int>> expected;
    // A comparator (i, j) asks whether a[j] < a[i]; on sorted input nothing
    // moves, so the compared ids are the positions.
    for (auto [i, j] : ParseNetwork(kNetworks[n])) expected.push_back({j, i});
    EXPECT_EQ(LogOnSorted(n, [](Logged* a, int f, int l) { SortArray(a, f, l); }), expected);
    EXPECT_EQ(LogOnSorted(n, [](Logged* a, int f, int l) { SortNetwork(a, f, l); }), expected);
  }
}

TEST(SortArray, FifteenItemsGoToTheNetworkSixteenToSmoothsort) {
  const auto whole = [](Logged* a, int f, int l) { SortArray(a, f, l); };
  const auto network = [](Logged* a, int f, int l) { SortNetwork(a, f, l); };
  const auto smooth = [](Logged* a, int f, int l) { SortSmooth(a, f, l); };
  EXPECT_EQ(LogOnSorted(15, whole).size(), 56u);
  EXPECT_EQ(LogOnSorted(16, whole), LogOnSorted(16, smooth));
  EXPECT_NE(LogOnSorted(15, whole), LogOnSorted(15, smooth));
  EXPECT_TRUE(LogOnSorted(16, network).empty());
  EXPECT_TRUE(LogOnSorted(1, network).empty());
}

// Every 0/1 input of every size: a network that sorts them sorts everything.
TEST(SortArray, NetworksSortEveryZeroOneInput) {
  for (int n = 2; n <= 15; ++n) {
    for (std::uint32_t mask = 0; mask < (1u << n); ++mask) {
      int a[15];
      double d[15];
      float f[15];
      for (int i = 0; i < n; ++i) a[i] = d[i] = f[i] = (mask >> i) & 1;
      SortArray(a, 0, n - 1);
      SortArray(d, 0, n - 1);
      SortArray(f, 0, n - 1);
      ASSERT_TRUE(std::is_sorted(a, a + n)) << "n " << n << " mask " << mask;
      ASSERT_EQ(std::count(a, a + n, 1), std::popcount(mask));
      for (int i = 0; i < n; ++i) ASSERT_TRUE(d[i] == a[i] && f[i] == a[i]) << n << " " << mask;
    }
  }
}

TEST(SortArray, EqualKeysEndInTheSortsOwnOrder) {
  struct Case {
    const char* name;
    std::vector<int> keys;
    std::vector<int> ids;
  };
  const Case cases[] = {
      {"two in order", {1, 2}, {0, 1}},
      {"two equal", {1, 1}, {0, 1}},
      {"two reversed", {2, 1}, {1, 0}},
      // Comparator 0-2 carries the last item to the front.
      {"three, first larger than two equal", {2, 1, 1}, {2, 1, 0}},
      {"fifteen equal",
       std::vector<int>(15, 7),
       {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}},
      {"sixteen equal",
       std::vector<int>(16, 7),
       {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}},
      // Smoothsort exchanges the two 0 items and keeps the 1 items in order.
      {"smoothsort on 1 1 0 0 and twelve 1s",
       {1, 1, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1},
       {3, 2, 0, 1, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<Item> v = FromKeys(c.keys);
    SortArray(v.data(), 0, static_cast<int>(v.size()) - 1);
    EXPECT_EQ(Ids(v), c.ids);
  }
}

// Sorted or all-equal input of any length: nothing is copied, so nothing moves.
TEST(SortArray, OrderedInputIsNotTouched) {
  for (int n = 0; n <= 300; ++n) {
    for (bool allEqual : {false, true}) {
      std::vector<Counted> v;
      for (int i = 0; i < n; ++i) v.emplace_back(allEqual ? 5 : i / 3, i);
      g_moves = 0;
      SortArray(v.data(), 0, n - 1);
      ASSERT_EQ(g_moves, 0) << "n " << n << (allEqual ? " all equal" : " ascending");
      for (int i = 0; i < n; ++i) ASSERT_EQ(v[i].id, i);
    }
  }
}

TEST(SortArray, EmptyAndReversedRangesAreLeftAlone) {
  std::vector<Item> v = FromKeys({3, 2, 1});
  SortArray(v.data(), 1, 1);
  SortArray(v.data(), 2, 0);
  SortArray(static_cast<Item*>(nullptr), 0, -1);
  SortSmooth(v.data(), 2, 1);
  EXPECT_EQ(Ids(v), (std::vector<int>{0, 1, 2}));
}

// Random arrays of every length, with few and with many distinct keys: sorted,
// a permutation, and equal keys placed exactly as the plain model places them,
// whether the items are exchanged as words or by moves.
TEST(SortArray, RandomArraysMatchTheModel) {
  std::mt19937 rng(20240611);
  for (int n = 0; n <= 300; ++n) {
    for (int range : {1, 2, 4, 1000000}) {
      std::vector<Item> before;
      for (int i = 0; i < n; ++i) before.push_back({static_cast<int>(rng() % range), i});
      std::vector<Item> v = before;
      SortArray(v.data(), 0, n - 1);
      ASSERT_NO_FATAL_FAILURE(ExpectSortedPermutation(before, v)) << "n " << n;

      std::vector<Heavy> h;
      for (const Item& it : before) h.push_back({it.key, it.id, "item " + std::to_string(it.id)});
      SortArray(h.data(), 0, n - 1);
      for (int i = 0; i < n; ++i) {
        ASSERT_EQ(h[i].id, v[i].id) << "n " << n << " at " << i;
        ASSERT_EQ(h[i].tag, "item " + std::to_string(h[i].id));
      }

      std::vector<Item> s = before;
      SortSmooth(s.data(), 0, n - 1);
      std::vector<Item> m = before;
      model::Sort(m);
      ASSERT_EQ(Ids(s), Ids(m)) << "n " << n << " range " << range;
      if (n > 15) {
        ASSERT_EQ(Ids(v), Ids(m)) << "n " << n << " range " << range;
      }
    }
  }
}

TEST(SortArray, PatternedInputMatchesTheModel) {
  std::mt19937 rng(7);
  for (int n : {16, 17, 100, 1000, 4097}) {
    std::vector<std::vector<int>> patterns(5);
    for (int i = 0; i < n; ++i) {
      patterns[0].push_back(n - i);                  // descending
      patterns[1].push_back(i % 7);                  // saw
      patterns[2].push_back(i < n / 2 ? i : n - i);  // up then down
      patterns[3].push_back(i / 10);                 // runs of equal keys
      patterns[4].push_back(i);                      // nearly sorted, below
    }
    for (int s = 0; s < n / 50 + 1; ++s) std::swap(patterns[4][rng() % n], patterns[4][rng() % n]);
    for (const auto& keys : patterns) {
      const std::vector<Item> before = FromKeys(keys);
      std::vector<Item> v = before, m = before;
      SortArray(v.data(), 0, n - 1);
      model::Sort(m);
      ASSERT_NO_FATAL_FAILURE(ExpectSortedPermutation(before, v));
      ASSERT_EQ(Ids(v), Ids(m)) << "n " << n;
    }
  }
}

TEST(SortArray, LargeRandomDoubles) {
  std::mt19937_64 rng(3);
  std::uniform_real_distribution<double> d(-1e6, 1e6);
  std::vector<double> v(200000);
  for (double& x : v) x = d(rng);
  std::vector<double> expected = v;
  std::sort(expected.begin(), expected.end());
  SortArray(v.data(), 0, static_cast<int>(v.size()) - 1);
  EXPECT_EQ(v, expected);
}

TEST(SortArray, SubRangeLeavesTheRestAlone) {
  std::mt19937 rng(11);
  for (int first : {1, 7}) {
    for (int count : {0, 1, 2, 3, 14, 15, 16, 17, 100}) {
      SCOPED_TRACE(testing::Message() << "first " << first << " count " << count);
      const int size = first + count + 5;
      std::vector<Item> before;
      for (int i = 0; i < size; ++i) before.push_back({static_cast<int>(rng() % 5), i});
      std::vector<Item> v = before;
      SortArray(v.data(), first, first + count - 1);
      for (int i = 0; i < size; ++i) {
        if (i < first || i >= first + count) {
          ASSERT_EQ(v[i].id, i) << i;
        }
      }
      for (int i = first + 1; i < first + count; ++i) ASSERT_LE(v[i - 1].key, v[i].key);
      std::vector<int> ids = Ids(v);
      std::sort(ids.begin() + first, ids.begin() + first + count);
      for (int i = 0; i < size; ++i) ASSERT_EQ(ids[i], i);  // a permutation of the range
      for (const Item& it : v) ASSERT_EQ(it.key, before[it.id].key);
    }
  }
}

TEST(SortArray, NaNIsNeverExchanged) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  double a[2] = {nan, 1.0};
  SortArray(a, 0, 1);
  EXPECT_TRUE(std::isnan(a[0]));
  EXPECT_EQ(a[1], 1.0);
  double b[2] = {1.0, nan};
  SortArray(b, 0, 1);
  EXPECT_EQ(b[0], 1.0);
  EXPECT_TRUE(std::isnan(b[1]));
  SortNetworkCmpSwap(a, 0, 1);
  EXPECT_TRUE(std::isnan(a[0]));
  // 1-2 exchanges, 0-2 and 0-1 meet the NaN and leave it.
  double c[3] = {nan, 2.0, 1.0};
  SortArray(c, 0, 2);
  EXPECT_TRUE(std::isnan(c[0]));
  EXPECT_EQ(c[1], 1.0);
  EXPECT_EQ(c[2], 2.0);
}

// +0 and -0 are equal keys, so they keep their places, in double and in float.
TEST(SortArray, SignedZerosAreEqualKeys) {
  double d2[2] = {0.0, -0.0};
  SortArray(d2, 0, 1);
  EXPECT_FALSE(std::signbit(d2[0]));
  EXPECT_TRUE(std::signbit(d2[1]));
  double d3[3] = {-0.0, 0.0, 0.0};
  SortArray(d3, 0, 2);
  EXPECT_TRUE(std::signbit(d3[0]));
  EXPECT_FALSE(std::signbit(d3[1]));
  EXPECT_FALSE(std::signbit(d3[2]));
  float f[2] = {-0.0f, 0.0f};
  SortArray(f, 0, 1);
  EXPECT_TRUE(std::signbit(f[0]));
  EXPECT_FALSE(std::signbit(f[1]));
  float g[3] = {std::numeric_limits<float>::quiet_NaN(), 2.0f, 1.0f};
  SortArray(g, 0, 2);
  EXPECT_TRUE(std::isnan(g[0]));
  EXPECT_EQ(g[1], 1.0f);
}

// NaN keys give no useful order, but the sort still ends and loses nothing.
TEST(SortArray, SmoothsortSurvivesNaN) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  std::mt19937 rng(5);
  std::vector<double> v;
  for (int i = 0; i < 500; ++i) v.push_back(rng() % 4 == 0 ? nan : static_cast<double>(rng() % 50));
  std::vector<double> numbers;
  for (double x : v)
    if (!std::isnan(x)) numbers.push_back(x);
  SortArray(v.data(), 0, static_cast<int>(v.size()) - 1);
  std::vector<double> after;
  for (double x : v)
    if (!std::isnan(x)) after.push_back(x);
  std::sort(numbers.begin(), numbers.end());
  std::sort(after.begin(), after.end());
  EXPECT_EQ(after, numbers);
}

TEST(SortArray, PointerArraysSortByTheObjects) {
  for (int n : {2, 9, 15, 16, 200}) {
    SCOPED_TRACE(n);
    std::mt19937 rng(n);
    std::vector<Item> objects;
    for (int i = 0; i < n; ++i) objects.push_back({static_cast<int>(rng() % 10), i});
    const std::vector<Item> objectsBefore = objects;
    std::vector<Item*> ptrs;
    for (Item& o : objects) ptrs.push_back(&o);
    std::shuffle(ptrs.begin(), ptrs.end(), rng);
    std::vector<Item*> ptrsBefore = ptrs;

    SortCont(ptrs.data(), 0, n - 1);
    for (int i = 1; i < n; ++i) ASSERT_LE(ptrs[i - 1]->key, ptrs[i]->key);
    EXPECT_EQ(Ids(objects), Ids(objectsBefore));  // the objects stay put
    std::sort(ptrs.begin(), ptrs.end());
    std::sort(ptrsBefore.begin(), ptrsBefore.end());
    EXPECT_EQ(ptrs, ptrsBefore);
  }
}

// The pointer sort makes the same moves as the value sort of the same keys.
TEST(SortArray, PointerSortMatchesValueSort) {
  std::mt19937 rng(9);
  for (int n : {3, 12, 16, 77, 300}) {
    std::vector<Item> objects;
    for (int i = 0; i < n; ++i) objects.push_back({static_cast<int>(rng() % 3), i});
    std::vector<Item*> ptrs;
    for (Item& o : objects) ptrs.push_back(&o);
    std::vector<Item> values = objects;
    SortCont(ptrs.data(), 0, n - 1);
    SortArray(values.data(), 0, n - 1);
    for (int i = 0; i < n; ++i) ASSERT_EQ(ptrs[i]->id, values[i].id) << "n " << n << " at " << i;
  }
}

// An empty slot is ordered first rather than dereferenced.
TEST(SortArray, NullSlotsInAPointerArrayGoFirst) {
  for (int n : {5, 40}) {
    SCOPED_TRACE(n);
    std::vector<Item> objects;
    for (int i = 0; i < n; ++i) objects.push_back({(i * 7) % 5, i});
    std::vector<Item*> ptrs;
    for (int i = 0; i < n; ++i) ptrs.push_back(i % 3 == 1 ? nullptr : &objects[i]);
    const auto nulls = std::count(ptrs.begin(), ptrs.end(), nullptr);
    SortCont(ptrs.data(), 0, n - 1);
    for (int i = 0; i < nulls; ++i) ASSERT_EQ(ptrs[i], nullptr) << i;
    for (int i = static_cast<int>(nulls) + 1; i < n; ++i) {
      ASSERT_NE(ptrs[i], nullptr);
      ASSERT_LE(ptrs[i - 1]->key, ptrs[i]->key);
    }
  }
}

// Pointers held as values order by their address.
TEST(SortArray, PointerValuesSortByAddress) {
  int slots[40] = {};
  std::vector<int*> v;
  for (int& s : slots) v.push_back(&s);
  std::shuffle(v.begin(), v.end(), std::mt19937(1));
  SortArray(v.data(), 0, 39);
  for (int i = 0; i < 40; ++i) EXPECT_EQ(v[i], &slots[i]);
}

TEST(SortArray, OtherEntryPoints) {
  std::vector<Item> a = FromKeys({4, 3, 2, 1, 0, 5, 5, 1, 9, 0, 2, 2, 8, 1, 6, 3, 3, 0, 7, 4});
  std::vector<Item> b = a;
  ::sort(a.data(), 0, 19);
  SortArray(b.data(), 0, 19);
  EXPECT_EQ(Ids(a), Ids(b));

  // Trinkle of two one-item heaps: the smaller root on the right moves left.
  int two[2] = {5, 3};
  sortSmoothInterheapSift(two + 1, 0b11, 0);
  EXPECT_EQ(two[0], 3);
  EXPECT_EQ(two[1], 5);
  // A row without its own heap, or reaching past the table, is refused.
  int keep[2] = {5, 3};
  sortSmoothInterheapSift(keep + 1, 0b10, 0);
  sortSmoothInterheapSift(keep + 1, (std::uint64_t{1} << 63) | 1, 0);
  sortSmoothInterheapSift(keep + 1, 0b11, 45);
  EXPECT_EQ(keep[0], 5);
  EXPECT_EQ(keep[1], 3);

  Item x[2] = {{5, 0}, {3, 1}};
  Item* px[2] = {&x[0], &x[1]};
  sortSmoothInterheapSiftP(px + 1, 0b11, 0);
  EXPECT_EQ(px[0], &x[1]);
  SortNetworkP(px, 0, 1);
  EXPECT_EQ(px[0], &x[1]);
  sortSmoothP(px, 0, 1);
  EXPECT_EQ(px[0], &x[1]);
}

// ----------------------------------------------- the quicker sort of numbers

// The sizes the identity tests run: every size up to 40 (the networks, the
// insertion sorts and the first partitions), then sizes around powers of two
// and up to 2,000.
std::vector<int> IdentitySizes() {
  std::vector<int> sizes;
  for (int n = 0; n <= 40; ++n) sizes.push_back(n);
  for (int n : {63, 64, 65, 100, 127, 128, 129, 200, 255, 256, 257, 500, 777, 1000, 1023, 1024,
                1025, 1500, 2000})
    sizes.push_back(n);
  return sizes;
}

enum class Shape { kRandom, kOrdered, kReversed, kFewDistinct, kOrganPipe };

// Keys of the given shape, as doubles; `special` mixes in the values that may
// not take the quicker sort (NaN, both zeros) or that may (one zero sign,
// infinities, subnormals, negatives).
std::vector<double> ShapedKeys(Shape shape, int n, std::mt19937_64& rng) {
  std::vector<double> v(n);
  for (int i = 0; i < n; ++i) {
    switch (shape) {
      case Shape::kRandom: v[i] = static_cast<double>(rng() % 1000000) - 500000; break;
      case Shape::kOrdered: v[i] = i / 3; break;
      case Shape::kReversed: v[i] = (n - i) / 2; break;
      case Shape::kFewDistinct: v[i] = static_cast<double>(rng() % 4); break;
      case Shape::kOrganPipe: v[i] = i < n / 2 ? i : n - i; break;
    }
  }
  return v;
}

template <class T>
void ExpectSameAsSmoothsort(const std::vector<T>& input, const char* what) {
  const int n = static_cast<int>(input.size());
  std::vector<T> fast = input, plain = input;
  SortArray(fast.data(), 0, n - 1);
  // Today's dispatch without the quicker sort: networks up to 15 items.
  if (n <= 15)
    SortNetwork(plain.data(), 0, n - 1);
  else
    SortSmooth(plain.data(), 0, n - 1);
  if (n > 0) {
    ASSERT_EQ(std::memcmp(fast.data(), plain.data(), input.size() * sizeof(T)), 0)
        << what << ", n " << n;
  }
}

template <class T>
std::vector<T> Converted(const std::vector<double>& keys) {
  std::vector<T> out;
  for (double k : keys) {
    if constexpr (std::is_integral_v<T>)
      out.push_back(static_cast<T>(static_cast<long long>(k)));  // negatives wrap for unsigned
    else
      out.push_back(static_cast<T>(k));
  }
  return out;
}

// Plain numbers go through a different sort above 15 items; the arrays it
// leaves are byte for byte those of smoothsort, for every shape and with the
// values that compare equal without being the same bits.
TEST(SortArray, NumbersGiveTheSmoothsortArrayByteForByte) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  const double sub = std::numeric_limits<double>::denorm_min();
  struct Special {
    const char* name;
    std::vector<double> values;  // dropped in at random places
  };
  const Special specials[] = {
      {"none", {}},
      {"NaN", {nan, -nan}},
      {"both zeros", {0.0, -0.0}},
      {"plus zero only", {0.0}},
      {"minus zero only", {-0.0}},
      {"infinities and subnormals", {inf, -inf, sub, -sub}},
  };
  const char* shapeNames[] = {"random", "ordered", "reversed", "few distinct", "organ pipe"};
  std::mt19937_64 rng(16);
  for (int shape = 0; shape < 5; ++shape) {
    for (const Special& special : specials) {
      for (int n : IdentitySizes()) {
        std::vector<double> keys = ShapedKeys(static_cast<Shape>(shape), n, rng);
        if (!special.values.empty()) {
          for (int i = 0; i < n; i += 1 + static_cast<int>(rng() % 17))
            keys[i] = special.values[rng() % special.values.size()];
        }
        const std::string what = std::string(shapeNames[shape]) + ", " + special.name;
        ASSERT_NO_FATAL_FAILURE(ExpectSameAsSmoothsort(keys, (what + ", double").c_str()));
        ASSERT_NO_FATAL_FAILURE(
            ExpectSameAsSmoothsort(Converted<float>(keys), (what + ", float").c_str()));
        if (special.values.empty()) {
          ASSERT_NO_FATAL_FAILURE(
              ExpectSameAsSmoothsort(Converted<int>(keys), (what + ", int").c_str()));
          ASSERT_NO_FATAL_FAILURE(ExpectSameAsSmoothsort(Converted<unsigned long>(keys),
                                                         (what + ", unsigned long").c_str()));
        }
      }
    }
  }
}

// Large ranges, with few distinct keys (the split of keys equal to the
// previous pivot) and with runs that defeat a plain median of three: still
// exactly sorted.
TEST(SortArray, NumbersAtLargeSizes) {
  std::mt19937_64 rng(17);
  for (int n : {5000, 100000}) {
    std::vector<std::vector<int>> inputs;
    for (int range : {2, 1000, 1 << 30}) {
      inputs.emplace_back(n);
      for (int& x : inputs.back()) x = static_cast<int>(rng() % range);
    }
    // A sawtooth of runs, which defeats a plain median-of-three pivot.
    inputs.emplace_back(n);
    for (int i = 0; i < n; ++i) inputs.back()[i] = i % 64;
    for (std::size_t k = 0; k < inputs.size(); ++k) {
      SCOPED_TRACE(testing::Message() << "n " << n << " input " << k);
      std::vector<int> expected = inputs[k];
      std::sort(expected.begin(), expected.end());
      SortArray(inputs[k].data(), 0, n - 1);
      ASSERT_EQ(inputs[k], expected);
    }
  }
}

// A range in order is found by one linear pass, n - 1 comparisons, and left
// exactly as it is: records with runs of equal keys keep their order, which is
// what smoothsort gives them too.
TEST(SortArray, OrderedRangeCostsOnePass) {
  for (int n : {16, 17, 100, 1000}) {
    SCOPED_TRACE(n);
    std::vector<Logged> v;
    for (int i = 0; i < n; ++i) v.push_back({i / 4, i});
    std::vector<std::pair<int, int>> log;
    g_log = &log;
    SortArray(v.data(), 0, n - 1);
    g_log = nullptr;
    EXPECT_EQ(log.size(), static_cast<std::size_t>(n - 1));
    for (int i = 0; i < n; ++i) ASSERT_EQ(v[i].id, i);

    std::vector<Item> items, model;
    for (int i = 0; i < n; ++i) items.push_back({i / 4, i});
    model = items;
    model::Sort(model);
    SortArray(items.data(), 0, n - 1);
    EXPECT_EQ(Ids(items), Ids(model));
  }
}

// The look for an ordered range tests its comparisons a block at a time: a
// single step down (or a NaN) at any place, at the edges of those blocks and
// in the items left after the last one included, must still send the range
// to the sort.
TEST(SortArray, OneItemOutOfPlaceAnywhereIsFound) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  for (int n : {16, 17, 24, 31, 32, 33, 40, 47, 48, 49, 100}) {
    for (int at = 0; at < n; ++at) {
      for (double odd : {-1.0, 0.5, nan}) {
        std::vector<double> keys(n);
        for (int i = 0; i < n; ++i) keys[i] = i;
        // -1 is in order only at the front, 0.5 only at 0 or 1, NaN nowhere.
        keys[at] = odd;
        const std::string what = "n " + std::to_string(n) + ", at " + std::to_string(at);
        ASSERT_NO_FATAL_FAILURE(ExpectSameAsSmoothsort(keys, (what + ", double").c_str()));
        ASSERT_NO_FATAL_FAILURE(
            ExpectSameAsSmoothsort(Converted<float>(keys), (what + ", float").c_str()));
        if (!std::isnan(odd)) {
          ASSERT_NO_FATAL_FAILURE(
              ExpectSameAsSmoothsort(Converted<int>(keys), (what + ", int").c_str()));
          std::vector<double> sorted = keys;
          std::sort(sorted.begin(), sorted.end());
          std::vector<double> mine = keys;
          SortArray(mine.data(), 0, n - 1);
          ASSERT_EQ(mine, sorted) << what;
        }
      }
    }
  }
}

// The tightened smoothsort (selects instead of branches, prefetches, trusted
// roots while shrinking) still places every item as the plain model does, at
// sizes where the heaps grow to high orders.
TEST(SortArray, LargeRecordArraysMatchTheModel) {
  std::mt19937 rng(18);
  for (int n : {2000, 20000}) {
    for (int range : {3, 1000000}) {
      SCOPED_TRACE(testing::Message() << "n " << n << " range " << range);
      std::vector<Item> v;
      for (int i = 0; i < n; ++i) v.push_back({static_cast<int>(rng() % range), i});
      std::vector<Item> m = v;
      SortArray(v.data(), 0, n - 1);
      model::Sort(m);
      ASSERT_EQ(Ids(v), Ids(m));
    }
  }
}

// M. D. McIlroy's adversary ("A Killer Adversary for Quicksort", 1999):
// every item starts as "gas", greater than any fixed value; when two gas
// items meet, one of them is fixed at the next value, preferring the pivot
// candidate the sort keeps comparing against. The values so fixed make up
// the worst input for the sort's own choices, on every partition.
struct Adversary {
  std::vector<int> val;
  int gas = 0;
  int solid = 0;
  int candidate = 0;
  long long comparisons = 0;
  explicit Adversary(int n) : val(n, n), gas(n) {}
  bool Less(int x, int y) {
    ++comparisons;
    if (val[x] == gas && val[y] == gas) val[x == candidate ? x : y] = solid++;
    if (val[x] == gas) {
      candidate = x;
    } else if (val[y] == gas) {
      candidate = y;
    }
    return val[x] < val[y];
  }
};
Adversary* g_adversary = nullptr;

struct Steered {
  int id;
};
bool operator<(const Steered& a, const Steered& b) { return g_adversary->Less(a.id, b.id); }

// The introsort falls back to heapsort after log2(n) bad partitions, so even
// the adversary's input costs O(n log n) comparisons; without the guard it
// forces quadratic work (over 3 * 10^7 comparisons at 20,000 items).
TEST(SortArray, IntroSortDepthGuardBoundsTheAdversarysInput) {
  for (int n : {1000, 20000}) {
    SCOPED_TRACE(n);
    Adversary adv(n);
    g_adversary = &adv;
    std::vector<Steered> v(n);
    for (int i = 0; i < n; ++i) v[i].id = i;
    sort_intro::IntroSort(v.data(), v.data() + n);
    g_adversary = nullptr;
    const double bound = 4.0 * n * std::log2(static_cast<double>(n));
    EXPECT_LT(static_cast<double>(adv.comparisons), bound);
    // Sorted by the values the adversary fixed (the gas left is all equal).
    for (int i = 1; i < n; ++i) ASSERT_LE(adv.val[v[i - 1].id], adv.val[v[i].id]) << i;

    // The same input as plain numbers goes through the same steps.
    std::vector<int> keys(n);
    for (int i = 0; i < n; ++i) keys[i] = adv.val[i];
    std::vector<int> want = keys;
    std::sort(want.begin(), want.end());
    SortArray(keys.data(), 0, n - 1);
    EXPECT_EQ(keys, want);
  }
}

}  // namespace

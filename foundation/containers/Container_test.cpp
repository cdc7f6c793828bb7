#include "foundation/containers/Container.h"

#include <gtest/gtest.h>

#include <concepts>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "foundation/containers/StandIns_test.h"
#include "foundation/ownership/Index.h"

namespace {

using V = std::vector<int>;
constexpr int kEmpty = -1;

// A container of TItems with the given ids, kEmpty for an empty slot,
// appended with the given step.
Container<TItem> Of(std::initializer_list<int> ids, int step = 16) {
  Container<TItem> c;
  for (int id : ids) c.items = MoveItemToCont(c.items, c.count, c.capacity, id == kEmpty ? nullptr : new TItem(id), step);
  return c;
}

V Ids(const Container<TItem>& c) {
  V out;
  for (int i = 0; i < c.count; ++i) out.push_back(c.items[i] ? c.items[i]->id : kEmpty);
  return out;
}

DynamicArray<int> List(std::initializer_list<int> v) {
  DynamicArray<int> a;
  for (int x : v) a.Add(x, 4);
  return a;
}

class ContainerTest : public ::testing::Test {
 protected:
  void SetUp() override { TItem::ResetLog(); }
  // Every test ends with no stand-in item alive: nothing leaked, nothing
  // deleted twice.
  void TearDown() override { EXPECT_EQ(TItem::live, 0); }
};

// ------------------------------------------------------------ the members

TEST_F(ContainerTest, DefaultHasNoArrayAndSizedOneHasDefaultItems) {
  {
    Container<TItem> c;
    EXPECT_EQ(c.items, nullptr);
    EXPECT_EQ(c.count, 0);
    EXPECT_EQ(c.capacity, 0);
    c.ResetMem();
    EXPECT_EQ(c.items, nullptr);
  }
  Container<TItem> sized(3);
  EXPECT_EQ(sized.count, 3);
  EXPECT_EQ(sized.capacity, 3);
  EXPECT_EQ(Ids(sized), (V{0, 0, 0}));
  for (int n : {0, -2}) {
    Container<TItem> none(n);
    EXPECT_EQ(none.items, nullptr);
    EXPECT_EQ(none.count, 0);
  }
}

TEST_F(ContainerTest, ResetDeletesInSlotOrderAndKeepsTheArrayForReuse) {
  Container<TItem> c = Of({1, kEmpty, 2});
  TItem** array = c.items;
  const int cap = c.capacity;
  c.Reset();
  EXPECT_EQ(TItem::deleted, (V{1, 2}));
  EXPECT_EQ(c.count, 0);
  EXPECT_EQ(c.capacity, cap);
  c.AddEmpty(16);
  EXPECT_EQ(c.items, array);

  c.ResetMem();
  EXPECT_EQ(c.items, nullptr);
  EXPECT_EQ(c.capacity, 0);
  EXPECT_EQ(TItem::live, 0);
}

TEST_F(ContainerTest, ResetItemsNULLEmptiesEverySlotAndKeepsTheCount) {
  Container<TItem> c = Of({1, kEmpty, 2});
  c.ResetItemsNULL();
  EXPECT_EQ(TItem::deleted, (V{1, 2}));
  EXPECT_EQ(Ids(c), (V{kEmpty, kEmpty, kEmpty}));
}

TEST_F(ContainerTest, DestructionDeletesThroughTheVirtualDestructor) {
  {
    Container<TItem> c;
    c.items = MoveItemToCont(c.items, c.count, c.capacity, new TBigItem(7), 1);
    c.items = MoveItemToCont(c.items, c.count, c.capacity, new TItem(8), 1);
  }
  EXPECT_EQ(TItem::deleted, (V{7, 8}));  // the sanitizer build reports a leaked string otherwise
}

TEST_F(ContainerTest, ReAllocShrinksByDeletingAndGrowsWithItemsOrEmptySlots) {
  Container<TItem> c = Of({1, 2, 3, 4});
  c.ReAlloc(2);
  EXPECT_EQ(TItem::deleted, (V{3, 4}));
  EXPECT_EQ(c.capacity, 16);
  c.ReAlloc(5);
  EXPECT_EQ(Ids(c), (V{1, 2, 0, 0, 0}));

  Container<TItem> n = Of({1, 2}, 2);
  n.ReAllocNULL(5);
  EXPECT_EQ(Ids(n), (V{1, 2, kEmpty, kEmpty, kEmpty}));
  EXPECT_EQ(n.capacity, 5);
  n.ReAllocNULL(-1);
  EXPECT_EQ(n.count, 0);

  Container<TItem> roomy = Of({1}, 8);
  TItem** array = roomy.items;
  roomy.ReAllocMem(3);
  EXPECT_EQ(roomy.capacity, 8);
  EXPECT_EQ(roomy.items, array);
  EXPECT_EQ(roomy.count, 1);
}

TEST_F(ContainerTest, AddingItems) {
  Container<TItem> c;
  EXPECT_EQ(c.AddEmpty(2), 0);
  TItem* second = c.AddEmptyM(2);
  EXPECT_EQ(c.items[1], second);
  EXPECT_EQ(c.capacity, 2);

  TItem model(9);
  c.AddClones(model, 3);  // full: grows by the clone count
  EXPECT_EQ(c.capacity, 5);
  EXPECT_EQ(Ids(c), (V{0, 0, 9, 9, 9}));
  EXPECT_TRUE(c.items[2]->cloned);
  EXPECT_NE(c.items[2], c.items[3]);

  c.AddClones(*c.items[2], 1);  // an item of the container itself
  EXPECT_EQ(c.count, 6);
  EXPECT_EQ(c.items[5]->id, 9);
}

TEST_F(ContainerTest, GetDeferMCreatesAnEmptySlotsItemOnce) {
  Container<TItem> c = Of({1, kEmpty});
  TItem* made = c.GetDeferM(1);
  EXPECT_EQ(c.GetDeferM(1), made);
  EXPECT_EQ(c.GetDeferM(0)->id, 1);
  EXPECT_EQ(TItem::live, 2);
}

TEST_F(ContainerTest, DeleteLastAndDeleteFast) {
  struct Case {
    V before;
    int index;  // -1: DeleteLast
    V after;
    V deleted;
  } cases[] = {
      {{1, 2, 3}, 0, {3, 2}, {1}},
      {{1, 2, 3}, 2, {1, 2}, {3}},
      {{1, kEmpty, 3}, 1, {1, 3}, {}},
      {{1, 2, 3}, -1, {1, 2}, {3}},
      {{kEmpty}, -1, {}, {}},
      {{}, -1, {}, {}},
  };
  for (const Case& t : cases) {
    SCOPED_TRACE(::testing::PrintToString(t.before) + " at " + std::to_string(t.index));
    TItem::ResetLog();
    Container<TItem> c;
    for (int id : t.before) c.items = MoveItemToCont(c.items, c.count, c.capacity, id == kEmpty ? nullptr : new TItem(id), 4);
    if (t.index < 0) {
      c.DeleteLast();
    } else {
      c.DeleteFast(t.index);
    }
    EXPECT_EQ(Ids(c), t.after);
    EXPECT_EQ(TItem::deleted, t.deleted);
  }
}

TEST_F(ContainerTest, DeleteByListRemovesListedItemsAndAllEmptySlots) {
  struct Case {
    V before;
    V list;
    V after;
    V deleted;
  } cases[] = {
      {{1, kEmpty, 3, 4}, {2}, {1, 4}, {3}},
      {{1, kEmpty, 3, 4}, {1}, {1, 3, 4}, {}},
      {{1, 2, 3, 4}, {3, 0, 3}, {2, 3}, {4, 1}},  // list order, a repeat finds an empty slot
      {{1, 2}, {-1, 2, 7}, {1, 2}, {}},            // outside indexes are skipped
  };
  for (const Case& t : cases) {
    SCOPED_TRACE(::testing::PrintToString(t.list));
    TItem::ResetLog();
    Container<TItem> c;
    for (int id : t.before) c.items = MoveItemToCont(c.items, c.count, c.capacity, id == kEmpty ? nullptr : new TItem(id), 4);
    const int cap = c.capacity;
    DynamicArray<int> list;
    for (int i : t.list) list.Add(i, 4);
    c.Delete(list);
    EXPECT_EQ(Ids(c), t.after);
    EXPECT_EQ(TItem::deleted, t.deleted);
    EXPECT_EQ(c.capacity, cap);
  }
}

TEST_F(ContainerTest, SetNullAndReplaceKeepEverySlot) {
  Container<TItem> c = Of({1, 2, 3});
  c.SetNull(List({0, 2}));
  EXPECT_EQ(Ids(c), (V{kEmpty, 2, kEmpty}));
  EXPECT_EQ(TItem::deleted, (V{1, 3}));

  c.Replace(new TItem(5), 1);
  EXPECT_EQ(Ids(c), (V{kEmpty, 5, kEmpty}));
  EXPECT_EQ(TItem::deleted, (V{1, 3, 2}));
  c.Replace(c.items[1], 1);  // the same item again: kept alive
  EXPECT_EQ(c.items[1]->id, 5);
  c.Replace(nullptr, 1);
  EXPECT_EQ(Ids(c), (V{kEmpty, kEmpty, kEmpty}));
}

TEST_F(ContainerTest, ReverseSwapsSlotsEmptyOnesIncluded) {
  Container<TItem> c = Of({1, kEmpty, 3, 4, 5});
  c.Reverse();
  EXPECT_EQ(Ids(c), (V{5, 4, 3, kEmpty, 1}));
  Container<TItem> one = Of({1});
  one.Reverse();
  EXPECT_EQ(Ids(one), (V{1}));
  Container<TItem> none;
  none.Reverse();
  EXPECT_EQ(none.count, 0);
}

TEST_F(ContainerTest, CropKeepsTheLoopIntervalInFormerSlotOrder) {
  struct Case {
    Interval keep;
    V after;
  } cases[] = {
      {{8, 4}, {0, 1, 8, 9}},  // wraps: slots 8, 9, 0, 1 end in the order 0, 1, 8, 9
      {{2, 3}, {2, 3, 4}},
      {{0, 10}, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
      {{5, 12}, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
      {{3, 0}, {}},
      {{0, 0}, {}},
      {{9, 1}, {9}},
      {{-1, 2}, {0, 9}},  // start taken on the loop
  };
  for (const Case& t : cases) {
    SCOPED_TRACE(::testing::PrintToString(t.keep.start) + "," + ::testing::PrintToString(t.keep.count));
    TItem::ResetLog();
    Container<TItem> c = Of({0, 1, 2, 3, 4, 5, 6, 7, 8, 9});
    c.Crop(t.keep);
    EXPECT_EQ(Ids(c), t.after);
    EXPECT_EQ(TItem::live, static_cast<int>(t.after.size()));
  }
}

TEST_F(ContainerTest, CropDropsEmptySlotsOutsideAndKeepsThoseInside) {
  Container<TItem> c = Of({0, kEmpty, 2, kEmpty, 4});
  c.Crop(Interval(2, 2));
  EXPECT_EQ(Ids(c), (V{2, kEmpty}));
}

TEST_F(ContainerTest, ExcludeIntrMovesTheLoopIntervalOutAndLeavesEmptySlots) {
  Container<TItem> c = Of({1, 2, 3, 4});
  Container<TItem> target = Of({9});
  c.ExcludeIntr(target, Interval(3, 2));
  EXPECT_EQ(Ids(target), (V{9, 4, 1}));
  EXPECT_EQ(Ids(c), (V{kEmpty, 2, 3, kEmpty}));
  EXPECT_TRUE(TItem::deleted.empty());

  Container<TItem> none;
  Container<TItem> t2;
  none.ExcludeIntr(t2, Interval(0, 2));  // nothing to take, no division by zero
  EXPECT_EQ(t2.count, 0);
}

TEST_F(ContainerTest, CopyClonesItemsAndKeepsEmptySlots) {
  Container<TItem> src = Of({1, kEmpty, 2});
  Container<TItem> copy(src);
  EXPECT_EQ(Ids(copy), (V{1, kEmpty, 2}));
  EXPECT_TRUE(copy.items[0]->cloned);
  EXPECT_NE(copy.items[0], src.items[0]);
  EXPECT_EQ(copy.capacity, 3);

  Container<TItem> target = Of({7, 8});
  target = src;
  EXPECT_EQ(TItem::deleted, (V{7, 8}));
  EXPECT_EQ(Ids(target), (V{1, kEmpty, 2}));

  TItem::ResetLog();
  Container<TItem>& same = target;
  target = same;
  EXPECT_EQ(Ids(target), (V{1, kEmpty, 2}));
  EXPECT_TRUE(TItem::deleted.empty());
}

TEST_F(ContainerTest, NestedContainersDeleteTheirItems) {
  {
    Container<Container<TItem>> outer;
    Container<TItem>* inner = outer.AddEmptyM(4);
    inner->items = MoveItemToCont(inner->items, inner->count, inner->capacity, new TItem(3), 4);
    Container<Container<TItem>> copy(outer);
    EXPECT_EQ(copy.items[0]->items[0]->id, 3);
    EXPECT_TRUE(copy.items[0]->items[0]->cloned);
  }
  EXPECT_EQ(TItem::deleted, (V{3, 3}));
}

// ---------------------------------------------------- observers and search

TEST_F(ContainerTest, FindSLFindsTheObservedItem) {
  Container<Index> c;
  c.AddEmptyM(4)->value = 10;
  c.items = MoveItemToCont(c.items, c.count, c.capacity, nullptr, 4);
  c.AddEmptyM(4)->value = 12;

  SSlave<Index> watch;
  watch = c.items[2];
  EXPECT_EQ(c.FindSL(watch), 2);

  Index outside(5);
  SSlave<Index> other;
  other = &outside;
  EXPECT_EQ(c.FindSL(other), -1);
  EXPECT_EQ(c.FindSL(SSlave<Index>()), -1);

  c.DeleteLast();  // the observed item is gone
  EXPECT_EQ(watch.Obj(), nullptr);
  EXPECT_EQ(c.FindSL(watch), -1);
}

TEST_F(ContainerTest, ObserverItemsEndTheirObservationOnly) {
  Index observed(4);
  SSlave<Index> probe;
  probe = &observed;
  const SMasterBlock* block = probe.Block();
  ASSERT_NE(block, nullptr);
  const int before = block->count;
  {
    Container<SSlave<Index>> watchers;
    *watchers.AddEmptyM(2) = &observed;
    *watchers.AddEmptyM(2) = &observed;
    EXPECT_EQ(block->count, before + 2);
    EXPECT_EQ(watchers.items[1]->Obj(), &observed);
    Container<SSlave<Index>> copy(watchers);  // copies observe the same object
    EXPECT_EQ(copy.items[0]->Obj(), &observed);
    EXPECT_EQ(block->count, before + 4);
    EXPECT_EQ(watchers.AddEmptyM(2)->Obj(), nullptr);  // a new observer watches nothing
  }
  EXPECT_EQ(block->count, before);
  EXPECT_EQ(observed.value, 4);
}

// ------------------------------------------------------ free functions

TEST_F(ContainerTest, MoveItemToContGrowsByTheStep) {
  Container<TItem> c;
  std::vector<int> caps;
  for (int i = 0; i < 17; ++i) {
    c.items = MoveItemToCont(c.items, c.count, c.capacity, new TItem(i), 16);
    caps.push_back(c.capacity);
  }
  EXPECT_EQ(caps.front(), 16);
  EXPECT_EQ(caps[15], 16);
  EXPECT_EQ(caps.back(), 32);
  EXPECT_EQ(c.count, 17);

  Container<TItem> one;
  for (int i = 0; i < 3; ++i) {
    one.items = MoveItemToCont(one.items, one.count, one.capacity, i == 1 ? nullptr : new TItem(i), 1);
    EXPECT_EQ(one.capacity, i + 1);
  }
  EXPECT_EQ(Ids(one), (V{0, kEmpty, 2}));

  Container<TItem> zeroStep;
  zeroStep.items = MoveItemToCont(zeroStep.items, zeroStep.count, zeroStep.capacity, new TItem(1), 0);
  EXPECT_EQ(zeroStep.capacity, 1);
}

TEST_F(ContainerTest, InsertItemToContInPlaceOrIntoANewArray) {
  Container<TItem> c = Of({1, 2, 3}, 4);
  c.items = InsertItemToCont(c.items, c.count, c.capacity, new TItem(9), 1, 4);  // room: in place
  EXPECT_EQ(Ids(c), (V{1, 9, 2, 3}));
  EXPECT_EQ(c.capacity, 4);

  TItem** old = c.items;
  c.items = InsertItemToCont(c.items, c.count, c.capacity, new TItem(8), 2, 4);  // full
  EXPECT_NE(c.items, old);  // the old array is freed: the sanitizer build reports any later use
  EXPECT_EQ(c.capacity, 8);
  EXPECT_EQ(Ids(c), (V{1, 9, 8, 2, 3}));

  c.items = InsertItemToCont(c.items, c.count, c.capacity, new TItem(7), c.count, 4);
  c.items = InsertItemToCont(c.items, c.count, c.capacity, new TItem(6), 0, 4);
  EXPECT_EQ(Ids(c), (V{6, 1, 9, 8, 2, 3, 7}));

  Container<TItem> empty;
  empty.items = InsertItemToCont(empty.items, empty.count, empty.capacity, new TItem(1), 0, 2);
  EXPECT_EQ(Ids(empty), (V{1}));
  EXPECT_EQ(empty.capacity, 2);
}

TEST_F(ContainerTest, CopyContToContGrowsExactlyAndClones) {
  Container<TItem> src = Of({1, kEmpty, 2});
  Container<TItem> c = Of({5, 6}, 3);
  ASSERT_EQ(c.capacity, 3);
  c.items = CopyContToCont(c.items, c.count, c.capacity, src.items, src.count);
  EXPECT_EQ(c.capacity, 5);
  EXPECT_EQ(Ids(c), (V{5, 6, 1, kEmpty, 2}));
  EXPECT_TRUE(c.items[2]->cloned);
  EXPECT_NE(c.items[2], src.items[0]);

  c.items = CopyContToCont(c.items, c.count, c.capacity, src.items, 0);
  EXPECT_EQ(c.count, 5);

  // Its own slots as the source, across a reallocation.
  c.items = CopyContToCont(c.items, c.count, c.capacity, c.items, 2);
  EXPECT_EQ(Ids(c), (V{5, 6, 1, kEmpty, 2, 5, 6}));
}

TEST_F(ContainerTest, DeleteItemInContKeepsTheOrder) {
  Container<TItem> c = Of({1, kEmpty, 3});
  DeleteItemInCont(c.items, c.count, 1);
  EXPECT_EQ(Ids(c), (V{1, 3}));
  EXPECT_TRUE(TItem::deleted.empty());
  DeleteItemInCont(c.items, c.count, 0);
  EXPECT_EQ(Ids(c), (V{3}));
  EXPECT_EQ(TItem::deleted, (V{1}));

  Container<TItem> d = Of({1, 2, 3, 4});
  DeleteItemInContFast(d.items, d.count, 1);
  EXPECT_EQ(Ids(d), (V{1, 4, 3}));
}

TEST_F(ContainerTest, DeleteContIntervalOnALoop) {
  struct Case {
    int first, last;
    V after;
  } cases[] = {
      {3, 5, {0, 1, 2, 6, 7, 8, 9}},
      {8, 1, {2, 3, 4, 5, 6, 7}},
      {2, 1, {}},
      {0, 9, {}},
      {9, -1, {0, 1, 2, 3, 4, 5, 6, 7, 8}},  // wraps with nothing before the end
      {4, 4, {0, 1, 2, 3, 5, 6, 7, 8, 9}},
  };
  for (const Case& t : cases) {
    SCOPED_TRACE(std::to_string(t.first) + ".." + std::to_string(t.last));
    TItem::ResetLog();
    Container<TItem> c = Of({0, 1, 2, 3, 4, 5, 6, 7, 8, 9});
    DeleteContInterval(c.items, c.count, t.first, t.last);
    EXPECT_EQ(Ids(c), t.after);
    EXPECT_EQ(TItem::live, static_cast<int>(t.after.size()));
  }
  Container<TItem> holes = Of({0, kEmpty, 2, 3});
  DeleteContInterval(holes.items, holes.count, 2, 2);
  EXPECT_EQ(Ids(holes), (V{0, kEmpty, 3}));
}

TEST_F(ContainerTest, SetNullAndReplaceInContLeaveTheCount) {
  Container<TItem> c = Of({1, 2});
  SetNullInCont(c.items, c.count, 0);
  ReplaceInCont(c.items, c.count, new TItem(5), 1);
  EXPECT_EQ(Ids(c), (V{kEmpty, 5}));
  c.Reset();
  EXPECT_EQ(TItem::deleted, (V{1, 2, 5}));
}

TEST_F(ContainerTest, MoveContTransfersSlotsWithoutCopying) {
  Container<TItem> src = Of({1, kEmpty, 2}, 8);
  TItem* first = src.items[0];
  Container<TItem> target = Of({9}, 1);
  MoveCont(target, target.items, target.count, src);
  EXPECT_EQ(Ids(target), (V{9, 1, kEmpty, 2}));
  EXPECT_EQ(target.items[1], first);
  EXPECT_EQ(target.capacity, 4);
  EXPECT_EQ(src.count, 0);
  EXPECT_EQ(src.capacity, 8);
  EXPECT_TRUE(TItem::deleted.empty());

  MoveCont(target, target.items, target.count, target);
  EXPECT_EQ(Ids(target), (V{9, 1, kEmpty, 2}));
}

TEST_F(ContainerTest, InsertContPlacesTheSourceAtTheIndex) {
  struct Case {
    int index;
    V after;
  } cases[] = {{1, {7, 1, 2, 8, 9}}, {0, {1, 2, 7, 8, 9}}, {3, {7, 8, 9, 1, 2}}};
  for (const Case& t : cases) {
    SCOPED_TRACE(t.index);
    Container<TItem> src = Of({1, 2});
    Container<TItem> target = Of({7, 8, 9}, 3);
    TItem::ResetLog();
    InsertCont(target, target.items, target.count, src, t.index);
    EXPECT_EQ(Ids(target), t.after);
    EXPECT_EQ(target.capacity, 5);
    EXPECT_EQ(src.count, 0);
    EXPECT_TRUE(TItem::deleted.empty());
  }
}

// ------------------------------------------------ cloning and equality

// A curve piece that can turn around, for the reversed copy of a curve.
struct TSeg {
  TSeg() = default;
  TSeg(int a, int b) : from(a), to(b) {}
  virtual ~TSeg() = default;
  virtual TSeg* Clone() const { return new TSeg(from, to); }
  virtual void Reverse() { std::swap(from, to); }
  int from = 0, to = 0;
};

TEST_F(ContainerTest, CopyRevRecurAppendsTheReversedCurve) {
  Container<TSeg> curve;
  for (int k = 0; k < 3; ++k) curve.items = MoveItemToCont(curve.items, curve.count, curve.capacity, new TSeg(k, k + 1), 4);
  Container<TSeg> rev;
  rev.items = MoveItemToCont(rev.items, rev.count, rev.capacity, new TSeg(9, 9), 1);
  rev.CopyRevRecur(curve);
  ASSERT_EQ(rev.count, 4);
  EXPECT_EQ(rev.capacity, 4);
  const int expect[4][2] = {{9, 9}, {3, 2}, {2, 1}, {1, 0}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(rev.items[i]->from, expect[i][0]);
    EXPECT_EQ(rev.items[i]->to, expect[i][1]);
  }
  EXPECT_EQ(curve.items[0]->from, 0);  // the source is untouched
  Container<TSeg> none;
  rev.CopyRevRecur(none);
  EXPECT_EQ(rev.count, 4);
}

// A cell-like base whose Clone answers the base type (as the class registry
// does); the container casts it back to its own item type.
struct TCellBase {
  virtual ~TCellBase() = default;
  virtual TCellBase* Clone() const = 0;
};
struct TChainPnt : TCellBase {
  int v = 0;
  TCellBase* Clone() const override {
    auto* c = new TChainPnt;
    c->v = v;
    return c;
  }
};

// An element refers to a shared point set and clones against one.
struct TElemPoints {
  int tag = 0;
};
struct TElem {
  explicit TElem(const TElemPoints* p = nullptr) : pnts(p) {}
  virtual ~TElem() = default;
  virtual TElem* Clone(const TElemPoints& p) const { return new TElem(&p); }
  const TElemPoints* pnts;
};
struct TGridElem : TElem {
  using TElem::TElem;
  TElem* Clone(const TElemPoints& p) const override { return new TGridElem(&p); }
};

// A raw record whose clone yields nothing.
struct TRawData {
  TRawData* Clone() const { return nullptr; }
};

// A record with neither Clone nor IsEqual.
struct TPlain {
  int a = 0;
  bool operator==(const TPlain&) const = default;
};

// Equality through IsEqual wins over ==.
struct TCompared {
  int key = 0, noise = 0;
  bool IsEqual(const TCompared& o) const { return key == o.key; }
  bool operator==(const TCompared&) const { return false; }
};

// The element family's overload, declared beside its classes (in their
// namespace, where argument-dependent lookup finds it): the clone refers to
// the source's own points.
template <class E>
  requires std::derived_from<E, TElem>
E* ContainerClone(const E& e) {
  return static_cast<E*>(e.Clone(*e.pnts));
}

TEST_F(ContainerTest, CloneCustomisationPerItemKind) {
  Container<TChainPnt> cells;
  cells.AddEmptyM(2)->v = 4;
  Container<TChainPnt> cellCopy(cells);
  EXPECT_EQ(cellCopy.items[0]->v, 4);
  EXPECT_NE(cellCopy.items[0], cells.items[0]);

  TElemPoints points;
  Container<TGridElem> elems;
  elems.items = MoveItemToCont(elems.items, elems.count, elems.capacity, new TGridElem(&points), 2);
  Container<TGridElem> elemCopy(elems);
  EXPECT_EQ(elemCopy.items[0]->pnts, &points);
  EXPECT_NE(elemCopy.items[0], elems.items[0]);

  Container<TRawData> raws(2);
  Container<TRawData> rawCopy(raws);
  ASSERT_EQ(rawCopy.count, 2);
  EXPECT_EQ(rawCopy.items[0], nullptr);
  EXPECT_EQ(rawCopy.items[1], nullptr);

  Container<std::string> strings;
  *strings.AddEmptyM(2) = "wall";
  Container<std::string> stringCopy(strings);
  EXPECT_EQ(*stringCopy.items[0], "wall");

  Container<DynamicArray<int>> lists;
  lists.AddEmptyM(1)->Add(3, 1);
  Container<DynamicArray<int>> listCopy(lists);
  EXPECT_EQ(listCopy.items[0]->items[0], 3);
}

TEST_F(ContainerTest, EqualityCustomisationPerItemKind) {
  EXPECT_TRUE(ContainerIsEqual(TCompared{1, 2}, TCompared{1, 3}));
  EXPECT_FALSE(ContainerIsEqual(TCompared{1, 2}, TCompared{2, 2}));
  EXPECT_TRUE(ContainerIsEqual(TPlain{3}, TPlain{3}));
  EXPECT_FALSE(ContainerIsEqual(TPlain{3}, TPlain{4}));
  EXPECT_TRUE(ContainerIsEqual(List({1, 2}), List({1, 2})));
  EXPECT_FALSE(ContainerIsEqual(List({1, 2}), List({1, 3})));
  EXPECT_FALSE(ContainerIsEqual(List({1, 2}), List({1})));
  EXPECT_TRUE(ContainerIsEqual(DynamicArray<int>(), DynamicArray<int>()));
}

}  // namespace

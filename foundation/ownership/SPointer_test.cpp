#include "foundation/ownership/SPointer.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

namespace {

// A polymorphic object of a later subsystem (a pick, a cut surface, a
// loading thread), deleted through its virtual destructor.
std::vector<int> g_gone;
struct TObj {
  explicit TObj(int i) : id(i) {}
  virtual ~TObj() { g_gone.push_back(id); }
  int id;
};
struct TDerivedObj : TObj {
  using TObj::TObj;
  std::string extra = std::string(64, 'x');  // leaks unless the virtual destructor runs
};

class SPointerTest : public ::testing::Test {
 protected:
  void SetUp() override { g_gone.clear(); }
};

// Joins handle b to a's record as a second direct holder, as a record
// listing several handles would look.
void JoinDirect(SPointer<TObj>& a, SPointer<TObj>& b) {
  b.holder = a.holder;
  b.object = a.object;
  a.holder->direct.Add(&b, 4);
}

// Fills an SContainer with handles, each the sole holder of a new object
// with the given id, listed by its slot.
void Fill(SContainer<TObj>& c, std::initializer_list<int> ids) {
  for (int id : ids) {
    SPointer<TObj>* h = c.AddEmptyM(4);
    h->MoveObj(new TObj(id), c, c.count - 1);
  }
}

int RefIndex(const SPointer<TObj>* h) { return h->holder->refs.items[0]->index; }

TEST_F(SPointerTest, SoleHandleDeletesItsObjectOnce) {
  {
    SPointer<TObj> h;
    EXPECT_EQ(h.object, nullptr);
    EXPECT_EQ(h.holder, nullptr);
    h.MoveObj(new TDerivedObj(1));
    ASSERT_NE(h.holder, nullptr);
    EXPECT_EQ(h.holder->direct.count, 1);
    EXPECT_EQ(h.holder->direct.capacity, 4);
    EXPECT_EQ(h.holder->direct.items[0], &h);
    EXPECT_EQ(h.holder->refs.count, 0);
    EXPECT_TRUE(h.IsListItem());
  }
  EXPECT_EQ(g_gone, (std::vector<int>{1}));
}

TEST_F(SPointerTest, ReleaseAndExclude) {
  SPointer<TObj> empty;
  EXPECT_FALSE(empty.ReleaseObj());
  EXPECT_EQ(empty.ExcludeObj(), nullptr);

  SPointer<TObj> h;
  h.MoveObj(new TObj(2));
  EXPECT_TRUE(h.ReleaseObj());
  EXPECT_FALSE(h.ReleaseObj());
  EXPECT_EQ(g_gone, (std::vector<int>{2}));

  TObj* kept = nullptr;
  {
    SPointer<TObj> e;
    e.MoveObj(new TObj(3));
    kept = e.ExcludeObj();
    EXPECT_EQ(e.object, nullptr);
    EXPECT_EQ(e.holder, nullptr);
  }
  ASSERT_NE(kept, nullptr);
  EXPECT_EQ(kept->id, 3);
  EXPECT_EQ(g_gone, (std::vector<int>{2}));
  delete kept;
}

TEST_F(SPointerTest, TwoDirectHoldersShareTheObject) {
  SPointer<TObj> a, b;
  a.MoveObj(new TObj(4));
  JoinDirect(a, b);
  EXPECT_FALSE(a.ReleaseObj());
  EXPECT_EQ(a.object, nullptr);
  EXPECT_TRUE(g_gone.empty());
  EXPECT_EQ(b.object->id, 4);
  EXPECT_TRUE(b.ReleaseObj());
  EXPECT_EQ(g_gone, (std::vector<int>{4}));

  SPointer<TObj> c, d;
  c.MoveObj(new TObj(5));
  JoinDirect(c, d);
  EXPECT_EQ(d.ExcludeObj(), nullptr);  // another holder remains
  EXPECT_EQ(d.holder, nullptr);
  EXPECT_EQ(c.object->id, 5);
  EXPECT_EQ(g_gone, (std::vector<int>{4}));
}

TEST_F(SPointerTest, ReleaseMovesTheLastDirectEntryIntoTheGap) {
  SPointer<TObj> a, b, c;
  a.MoveObj(new TObj(6));
  JoinDirect(a, b);
  JoinDirect(a, c);
  SRefHolder<TObj>* rec = a.holder;
  EXPECT_EQ(rec->Release(&a), 2);
  a.holder = nullptr;
  a.object = nullptr;
  EXPECT_EQ(rec->direct.items[0], &c);
  EXPECT_EQ(rec->direct.items[1], &b);
}

TEST_F(SPointerTest, ReplaceObjReachesEveryHolder) {
  SContainer<TObj> list;
  SPointer<TObj> a, b;
  a.MoveObj(new TObj(7));
  JoinDirect(a, b);
  // A third holder that sits in a container, listed by its slot.
  SPointer<TObj>* inList = list.AddEmptyM(4);
  inList->holder = a.holder;
  inList->object = a.object;
  SContainerObjRef<TObj>* ref = a.holder->refs.AddEmptyM(4);
  ref->container = &list;
  ref->index = 0;

  b.ReplaceObj(new TDerivedObj(8));
  EXPECT_EQ(g_gone, (std::vector<int>{7}));
  EXPECT_EQ(a.object->id, 8);
  EXPECT_EQ(b.object->id, 8);
  EXPECT_EQ(inList->object->id, 8);

  b.ReplaceObj(b.object);  // the object already held: kept
  EXPECT_EQ(a.object->id, 8);

  EXPECT_FALSE(a.ReleaseObj());
  EXPECT_FALSE(b.ReleaseObj());
  list.Delete(0, false);  // the last holder deletes the new object
  EXPECT_EQ(g_gone, (std::vector<int>{7, 8}));

  SPointer<TObj> fresh;
  fresh.ReplaceObj(new TObj(9));  // an empty handle simply takes it
  EXPECT_EQ(fresh.holder->direct.count, 1);
}

TEST_F(SPointerTest, MoveObjOnAHoldingHandleLetsTheOldObjectGo) {
  SPointer<TObj> h;
  h.MoveObj(new TObj(10));
  h.MoveObj(new TObj(11));
  EXPECT_EQ(g_gone, (std::vector<int>{10}));
  h.MoveObj(h.object);  // its own object: kept, with a fresh record
  EXPECT_EQ(g_gone, (std::vector<int>{10}));
  EXPECT_EQ(h.holder->direct.count, 1);
  EXPECT_EQ(h.object->id, 11);
}

TEST_F(SPointerTest, ContainerDeleteRewritesTheMovedHandlesIndexes) {
  struct Case {
    int slot;
    bool fast;
    std::vector<int> ids;      // objects left, in slot order
    std::vector<int> indexes;  // their references' indexes
  } cases[] = {
      {0, true, {3, 2}, {0, 1}},
      {0, false, {2, 3}, {0, 1}},
      {2, true, {1, 2}, {0, 1}},
      {2, false, {1, 2}, {0, 1}},
      {1, false, {1, 3}, {0, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.slot) + (c.fast ? " fast" : " ordered"));
    g_gone.clear();
    SContainer<TObj> list;
    Fill(list, {1, 2, 3});
    list.Delete(c.slot, c.fast);
    EXPECT_EQ(g_gone, (std::vector<int>{c.slot + 1}));
    ASSERT_EQ(list.count, 2);
    for (int i = 0; i < 2; ++i) {
      EXPECT_EQ(list.items[i]->object->id, c.ids[i]);
      EXPECT_EQ(RefIndex(list.items[i]), c.indexes[i]);
    }
    // The rewritten references still release correctly.
    list.Delete(0, c.fast);
    EXPECT_EQ(g_gone.back(), c.ids[0]);
    EXPECT_EQ(RefIndex(list.items[0]), 0);
  }
}

TEST_F(SPointerTest, ContainerDeleteOfTheOnlySlotAndOutOfRange) {
  SContainer<TObj> list;
  Fill(list, {1});
  list.Delete(5, true);
  EXPECT_EQ(list.count, 1);
  list.Delete(0, true);
  EXPECT_EQ(list.count, 0);
  EXPECT_EQ(g_gone, (std::vector<int>{1}));
}

TEST_F(SPointerTest, ContainerDestructionReleasesEveryHandle) {
  {
    SContainer<TObj> list;
    Fill(list, {1, 2});
    SPointer<TObj>* h = list.AddEmptyM(4);
    h->MoveObj(new TDerivedObj(3), list, 2);
  }
  EXPECT_EQ(g_gone, (std::vector<int>{1, 2, 3}));
}

TEST_F(SPointerTest, ReleaseObjAllFromADirectHolder) {
  SContainer<TObj> list;
  Fill(list, {0});
  SPointer<TObj> a, b, c;
  a.MoveObj(new TObj(12));
  JoinDirect(a, b);
  JoinDirect(a, c);
  // One more holder of a's object sits in list's slot 1; slot 0 keeps its own.
  SPointer<TObj>* inList = list.AddEmptyM(4);
  inList->holder = a.holder;
  inList->object = a.object;
  SContainerObjRef<TObj>* ref = a.holder->refs.AddEmptyM(4);
  ref->container = &list;
  ref->index = 1;

  b.ReleaseObjAll(true);
  EXPECT_EQ(list.count, 1);  // the listed holder's slot was deleted
  EXPECT_EQ(list.items[0]->object->id, 0);
  EXPECT_EQ(a.holder, nullptr);
  EXPECT_EQ(b.holder, nullptr);
  EXPECT_EQ(c.holder, nullptr);
  EXPECT_EQ(g_gone, (std::vector<int>{12}));
}

TEST_F(SPointerTest, ReleaseObjAllFromAListedHolderKeepsIt) {
  SContainer<TObj> list;
  Fill(list, {13, 0});
  SPointer<TObj>* mine = list.items[0];
  SPointer<TObj> a;
  JoinDirect(*mine, a);
  // A second listed holder of the same object in slot 1's place.
  SPointer<TObj>* other = list.AddEmptyM(4);
  other->holder = mine->holder;
  other->object = mine->object;
  SContainerObjRef<TObj>* ref = mine->holder->refs.AddEmptyM(4);
  ref->container = &list;
  ref->index = 2;

  mine->ReleaseObjAll(false);
  EXPECT_EQ(list.count, 2);
  EXPECT_EQ(list.items[0], mine);
  EXPECT_EQ(a.holder, nullptr);
  ASSERT_NE(mine->holder, nullptr);
  EXPECT_EQ(mine->holder->direct.count, 0);
  EXPECT_EQ(mine->holder->refs.count, 1);
  EXPECT_EQ(mine->object->id, 13);
  EXPECT_TRUE(g_gone.empty());
}

}  // namespace

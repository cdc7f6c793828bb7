/*
 * Checks what whole trees go through: export to a chunk list, rebuild from such a list,
 * registration of roots by gate key, and deep copy with its field links. Small helpers build trees
 * of leaves and print a tree as one line, so one string comparison covers shape and values. Others
 * make chunks by hand, with child counts or payloads that an export would not give. The root table
 * outlives a test and registered roots stay in it, so the tests compare its count before and after
 * instead of expecting a fixed number.
 */
#include "cells/GCell.h"

#include <gtest/gtest.h>

#include <new>

#include "cells/CellRegistry.h"
#include "cells/Synapser.h"
#include "cells/Tag.h"
#include "cells/TestTrees_testutil.h"
#include "cells/gates/ClipboardGate.h"
#include "cells/gates/GateTests_testutil.h"
#include "cells/gates/HddGate.h"
#include "cells/values/ScalarCells.h"

namespace {

// The cast and the lookups are unchecked: `name` must be a field of `c` whose value is an IntCell.
// For an unknown name FindTag gives -1, TagAt(-1) is null, and the call through it would crash the
// test.
IntCell& IntOf(HCell& c, const char* name) { return *static_cast<IntCell*>(c.TagAt(c.FindTag(name))->GetM()); }

// The caller owns the leaf until ConnectAdd takes it.
TestLeaf* Leaf(int a) {
  auto* l = new TestLeaf;
  IntOf(*l, "A").value = a;
  return l;
}

// root{A{A1}, B} with the leaves' "A" set to 1, 11, 2.
GCell* SampleTree() {
  // Made without a key, so the table does not own it: whoever calls this must hold or delete it.
  auto* root = new GCell;
  TestLeaf* a = Leaf(1);
  root->ConnectAdd(a);
  a->ConnectAdd(Leaf(11));
  root->ConnectAdd(Leaf(2));
  return root;
}

// The shape as text: the leaves' "A" values, children in brackets.
std::string Shape(HCell& c) {
  // A cell without a field "A" shows its class name, so the sample tree reads GCell{1{11},2}.
  // Children are printed in list order, which makes the string sensitive to order as well as to
  // nesting.
  std::string s = c.FindTag("A") >= 0 ? std::to_string(IntOf(c, "A").value) : std::string(c.CellName());
  if (c.ChildCount() == 0) return s;
  s += "{";
  for (int i = 0; i < c.ChildCount(); ++i) {
    if (i) s += ",";
    s += Shape(*c.ChildAt(i));
  }
  return s + "}";
}

// The exported value as plain bytes, ready to be put into a hand-made chunk.
Bytes PayloadOf(const Cell& c) {
  MemBlock m;
  MemBlockW w(m);
  c.Export(w);
  Bytes b(m.GetSize());
  MemBlockR r(m);
  r.ReadNextRaw(b.data(), b.size());
  return b;
}

// `children` is stored as given and not compared with the chunks that follow. The tests of broken
// lists depend on this, since they announce more cells than they add.
void AddChunk(Container<Chunk>& chunks, unsigned long long key, std::uint32_t children, const Bytes& data,
              double version = 2020.01) {
  auto* c = new Chunk(key, version, 0, children);
  MemBlockW w(c->data);
  w.WriteNextRaw(data.data(), data.size());
  chunks.items = MoveItemToCont(chunks.items, chunks.count, chunks.capacity, c, 4);
}

Bytes LeafPayload(int a) {
  TestLeaf l;
  IntOf(l, "A").value = a;
  return PayloadOf(l);
}

// ------------------------------------------------------------ export

TEST(TreeExport, ChunksComeInPreOrderWithChildCounts) {
  SObject<GCell> root;
  root = SampleTree();
  Container<Chunk> chunks;
  ASSERT_TRUE(root->ExportHierarchy(chunks));
  ASSERT_EQ(chunks.count, 4);
  // Pre-order gives root, 1, 11, 2: the root has two children, leaf 1 has one, and 11 and 2 have
  // none. Leaf 11 comes before leaf 2 because a subtree is finished before the next sibling
  // starts.
  const std::uint32_t counts[] = {2, 1, 0, 0};
  const unsigned long long keys[] = {GCell::kCellSKey, TestLeaf::kCellSKey, TestLeaf::kCellSKey,
                                     TestLeaf::kCellSKey};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(chunks.items[i]->childCount, counts[i]);
    EXPECT_EQ(chunks.items[i]->key, keys[i]);
    EXPECT_STREQ(chunks.items[i]->version.Text(), "2020.0100");
    EXPECT_EQ(chunks.items[i]->reserved, 0u);
  }
  EXPECT_EQ(chunks.items[2]->data.GetSize(), LeafPayload(11).size());

  SObject<GCell> rebuilt;
  rebuilt = new GCell;
  ASSERT_TRUE(GCell::Create(rebuilt, chunks));
  EXPECT_EQ(Shape(*rebuilt), "GCell{1{11},2}");
  EXPECT_EQ(Shape(*root), Shape(*rebuilt));
}

TEST(TreeExport, AFailedExportStopsAndKeepsTheChunksBefore) {
  HCell root;
  root.ConnectAdd(Leaf(1));
  root.ConnectAdd(new TestNoExport);
  root.ConnectAdd(Leaf(3));
  Container<Chunk> chunks;
  EXPECT_FALSE(root.ExportHierarchy(chunks));
  // The two chunks are those of the root and of leaf 1. The cell that fails adds none, and leaf 3
  // after it is not reached.
  EXPECT_EQ(chunks.count, 2);
}

// ----------------------------------------------------------- rebuild

TEST(TreeRebuild, UnregisteredAndUnattachableCellsAreSkippedWithTheirSubtrees) {
  // The root announces four children: X, the cell without factory, the IntCell and B. Skipping
  // must follow the counts through the list: X takes 7 with it, the second takes 8 (with its child
  // 9) and 10, the IntCell takes 12. One chunk too few or too many skipped would show up as a
  // wrong leaf beside or instead of 2.
  Container<Chunk> chunks;
  AddChunk(chunks, GCell::kCellSKey, 4, PayloadOf(GCell()));
  AddChunk(chunks, 0x0BADC0DE0BADC0DEull, 1, {});  // X: no such class
  AddChunk(chunks, TestLeaf::kCellSKey, 0, LeafPayload(7));  //   X1 goes with it
  AddChunk(chunks, TestNoFactory::kCellSKey, 2, {});  // no factory
  AddChunk(chunks, TestLeaf::kCellSKey, 1, LeafPayload(8));  //   its subtree of two
  AddChunk(chunks, TestLeaf::kCellSKey, 0, LeafPayload(9));
  AddChunk(chunks, TestLeaf::kCellSKey, 0, LeafPayload(10));
  AddChunk(chunks, IntCell::kCellSKey, 1, {0, 0, 0, 0});  // not hierarchical
  AddChunk(chunks, TestLeaf::kCellSKey, 0, LeafPayload(12));
  AddChunk(chunks, TestLeaf::kCellSKey, 0, LeafPayload(2));  // B
  SObject<GCell> root;
  root = new GCell;
  ASSERT_TRUE(GCell::Create(root, chunks));
  EXPECT_EQ(Shape(*root), "GCell{2}");
}

TEST(TreeRebuild, FailuresLeaveTheRootAsItWas) {
  struct Case {
    const char* name;
    void (*fill)(Container<Chunk>&);
  };
  const Case cases[] = {
      {"no chunks", [](Container<Chunk>&) {}},
      {"first chunk does not import",
       [](Container<Chunk>& c) { AddChunk(c, GCell::kCellSKey, 0, {1, 2}); }},
      {"first chunk is no root",
       [](Container<Chunk>& c) { AddChunk(c, TestLeaf::kCellSKey, 0, LeafPayload(1)); }},
      {"first chunk of no class",
       [](Container<Chunk>& c) { AddChunk(c, 0x0BADC0DE0BADC0DEull, 0, {}); }},
      {"list ends before the announced children",
       [](Container<Chunk>& c) {
         // The root needs two children, but leaf 1 announces a child of its own and so takes leaf
         // 2. The list is then at its end with the root's second child still due.
         AddChunk(c, GCell::kCellSKey, 2, PayloadOf(GCell()));
         AddChunk(c, TestLeaf::kCellSKey, 1, LeafPayload(1));
         AddChunk(c, TestLeaf::kCellSKey, 0, LeafPayload(2));
       }},
      {"list ends inside a skipped subtree",
       [](Container<Chunk>& c) {
         // The skipped cell announces three children and one chunk follows, so the end of the list
         // must be noticed while skipping too, not just while building.
         AddChunk(c, GCell::kCellSKey, 1, PayloadOf(GCell()));
         AddChunk(c, 0x0BADC0DE0BADC0DEull, 3, {});
         AddChunk(c, TestLeaf::kCellSKey, 0, LeafPayload(2));
       }},
      {"a later import fails",
       [](Container<Chunk>& c) {
         // The root and its first leaf import well before the one-byte payload fails, so a partly
         // built tree has to be thrown away.
         AddChunk(c, GCell::kCellSKey, 2, PayloadOf(GCell()));
         AddChunk(c, TestLeaf::kCellSKey, 0, LeafPayload(1));
         AddChunk(c, TestLeaf::kCellSKey, 0, {9});
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Container<Chunk> chunks;
    c.fill(chunks);
    SObject<GCell> root;
    // A fresh tree for each case, so that damage done by one case cannot hide in the next.
    root = SampleTree();
    GCell* before = root.Obj();
    const int registered = GCell::s_gcelltable.count;
    EXPECT_FALSE(GCell::Create(root, chunks));
    // The same pointer shows that the root was not replaced; the shape below shows that it was not
    // changed in place either.
    EXPECT_EQ(root.Obj(), before);
    EXPECT_EQ(Shape(*root), "GCell{1{11},2}");
    EXPECT_EQ(GCell::s_gcelltable.count, registered);
  }
}

TEST(TreeRebuild, CellsImportAtTheVersionOfTheirOwnChunk) {
  // A leaf payload with one field less than declared: strict at 2020.01
  // (fails), tolerant at 5.2036 (reads what is there).
  TestActive a;
  IntOf(a, "Active").value = 5;
  // The bytes come from a TestActive but are put under TestLeaf's key below, which is how the leaf
  // gets a payload that does not match its own fields.
  Bytes partial = PayloadOf(a);
  Container<Chunk> strict;
  AddChunk(strict, GCell::kCellSKey, 1, PayloadOf(GCell()));
  AddChunk(strict, TestLeaf::kCellSKey, 0, partial, 2020.01);
  SObject<GCell> root;
  root = new GCell;
  EXPECT_FALSE(GCell::Create(root, strict));

  Container<Chunk> old;
  AddChunk(old, GCell::kCellSKey, 1, PayloadOf(GCell()));
  AddChunk(old, TestLeaf::kCellSKey, 0, partial, 5.2036);
  // The root that survived the failed call above is used again. The leaf must end with "A" at 0:
  // the 5 was stored for "Active" and must not land in another field.
  EXPECT_TRUE(GCell::Create(root, old));
  EXPECT_EQ(Shape(*root), "GCell{0}");
}

TEST(TreeRebuild, DepthIsBounded) {
  for (int depth : {GCell::kMaxDepth, GCell::kMaxDepth + 1}) {
    SCOPED_TRACE(depth);
    Container<Chunk> chunks;
    AddChunk(chunks, GCell::kCellSKey, 1, PayloadOf(GCell()));
    // The root is level one and the loop adds depth - 1 cells in a single chain, where every cell
    // but the last announces one child. With kMaxDepth at 1024, a chain of 1024 levels must pass
    // and one of 1025 must be refused.
    for (int i = 1; i < depth; ++i) AddChunk(chunks, HCell::kCellSKey, i + 1 < depth ? 1 : 0, PayloadOf(HCell()));
    SObject<GCell> root;
    root = new GCell;
    EXPECT_EQ(GCell::Create(root, chunks), depth <= GCell::kMaxDepth);
  }
}

// A registered root is replaced through the table's own holder: the table
// then holds the new root with the old gate, and releasing the table frees
// each root once (the sanitizers watch).
TEST(TreeRebuild, ReplacingARegisteredRootUpdatesItsTableEntry) {
  const HddGateKey key(DynamicString<char>("rebuild/tree.zarvo"));
  auto* bound = new GCell(key);
  VirtualGate* gate = bound->GateP();
  ASSERT_NE(gate, nullptr);
  // This is the holder inside the table, not a copy of it. Create must be given this one, because
  // it writes the new root through the reference it gets.
  SObject<GCell>* holder = GCell::FindRoot(key);
  ASSERT_NE(holder, nullptr);
  ASSERT_EQ(holder->Obj(), bound);

  SObject<GCell> sample;
  sample = SampleTree();
  Container<Chunk> chunks;
  ASSERT_TRUE(sample->ExportHierarchy(chunks));
  // `bound` is deleted by this call and must not be used after it; the gate pointer stays good
  // because the gate moves to the new root.
  ASSERT_TRUE(GCell::Create(*holder, chunks));
  // Looked up again by key, so the check goes through the table and not just through the holder
  // already at hand.
  GCell* fresh = GCell::FindRoot(key)->Obj();
  EXPECT_NE(fresh, nullptr);
  EXPECT_EQ(fresh, holder->Obj());
  EXPECT_EQ(fresh->GateP(), gate);
  EXPECT_TRUE(fresh->GateKeyC()->IsEqual(key));
  EXPECT_EQ(Shape(*fresh), "GCell{1{11},2}");

  // Any other holder of a registered root is refused: it would delete a
  // root the table still owns. (The holder is never destroyed here, since
  // it does not own what it holds.)
  alignas(SObject<GCell>) unsigned char room[sizeof(SObject<GCell>)];
  auto* stray = new (room) SObject<GCell>;
  *stray = fresh;
  EXPECT_FALSE(GCell::Create(*stray, chunks));
  EXPECT_EQ(GCell::FindRoot(key)->Obj(), fresh);
}

// --------------------------------------------------------- root table

TEST(RootTable, ABoundRootGetsItsGateFromTheKeyAndIsFoundByIt) {
  const HddGateKey key(DynamicString<char>("roots/a.zarvo"));
  auto* root = new GCell(key);
  ASSERT_NE(root->GateP(), nullptr);
  EXPECT_EQ(root->GateP()->CellSKey(), HddGate::kCellSKey);
  EXPECT_TRUE(root->GateKeyC()->IsEqual(key));
  EXPECT_EQ(GCell::FindRoot(key)->Obj(), root);
  // An unknown key gives a null pointer, not a holder that is empty, so callers test the pointer
  // before they call Obj().
  EXPECT_EQ(GCell::FindRoot(HddGateKey(DynamicString<char>("roots/b.zarvo"))), nullptr);

  auto* clip = new GCell(ClipboardGate::s_key);
  EXPECT_EQ(clip->GateP()->CellSKey(), ClipboardGate::kCellSKey);
  // Here the address itself is compared: the clipboard gate hands out its one static key. The file
  // gate above is compared by value with IsEqual.
  EXPECT_EQ(clip->GateKeyC(), &ClipboardGate::s_key);
  EXPECT_EQ(GCell::FindRoot(ClipboardGateKey())->Obj(), clip);
}

TEST(RootTable, ASecondRootWithAnEqualKeyDeletesTheFirst) {
  const HddGateKey key(DynamicString<char>("roots/twice.zarvo"));
  auto* first = new GCell(key);
  first->ConnectAdd(Leaf(1));
  SSlave<HCell> watchRoot;
  // Observers read null once their cell is destroyed, so they can prove the deletion without
  // touching freed memory. The second one shows that the children went with the root.
  watchRoot = first;
  SSlave<HCell> watchChild;
  watchChild = first->ChildAt(0);
  // Counted after the first root is registered, so an equal count later means the entry was
  // replaced, not added to.
  const int n = GCell::s_gcelltable.count;
  // A separately built key with the same path: equality goes by content, not by the key object.
  auto* second = new GCell(HddGateKey(DynamicString<char>("roots/twice.zarvo")));
  EXPECT_EQ(watchRoot.Obj(), nullptr);
  EXPECT_EQ(watchChild.Obj(), nullptr);
  EXPECT_EQ(GCell::s_gcelltable.count, n);
  EXPECT_EQ(GCell::FindRoot(key)->Obj(), second);
}

TEST(RootTable, ManyRootsGrowTheTableAndStayFindable) {
  for (int i = 0; i < 200; ++i) {
    DynamicString<char> p;
    p.Printf(40, "roots/many/%03d.zarvo", i);
    // The pointer is dropped on purpose, since the constructor registers the root and the table
    // owns it.
    new GCell(HddGateKey(p));
  }
  EXPECT_GE(GCell::s_gcelltable.slots.count, 256);
  // Roots entered while the table was small must still be found after it has grown, so the search
  // starts again from the first one.
  for (int i = 0; i < 200; ++i) {
    DynamicString<char> p;
    p.Printf(40, "roots/many/%03d.zarvo", i);
    SObject<GCell>* h = GCell::FindRoot(HddGateKey(p));
    ASSERT_NE(h, nullptr);
    EXPECT_TRUE(h->Obj()->GateKeyC()->IsEqual(HddGateKey(p)));
  }
}

TEST(RootTable, TheFactoryRootHasNoGateAndIsNotRegistered) {
  const int n = GCell::s_gcelltable.count;
  Cell* c = CreateByKey(GCell::kCellSKey);
  auto* g = dynamic_cast<GCell*>(c);
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->GateP(), nullptr);
  EXPECT_EQ(g->GateKeyC(), nullptr);
  EXPECT_EQ(GCell::s_gcelltable.count, n);
  g->Frame();
  // Not registered, so no table deletes it and the test must.
  delete c;
}

// ----------------------------------------------------------- deep copy

TEST(TreeCopy, ASingleCellCopiesEqual) {
  TestTree t;
  IntOf(t, "Active").value = 4;
  static_cast<StringCell*>(t.TagAt(t.FindTag("Name"))->GetM())->value.SetString("n");
  HCell* copy = HCell::CloneHierarchy(t);
  ASSERT_NE(copy, nullptr);
  // IsEqual compares the class and the fields but not the children, so the child count is checked
  // on its own below.
  EXPECT_TRUE(copy->IsEqual(t));
  EXPECT_EQ(copy->Parent(), nullptr);
  EXPECT_EQ(copy->ChildCount(), 0);
  EXPECT_TRUE(copy->IsDirty());
  delete copy;
}

TEST(TreeCopy, AWholeTreeCopiesWithItsShapeAndLeavesTheSource) {
  SObject<GCell> root;
  root = SampleTree();
  root->ChildAt(0)->ConnectAdd(Leaf(12));
  HCell* copy = HCell::CloneHierarchy(*root);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(Shape(*copy), "GCell{1{11,12},2}");
  EXPECT_NE(copy->ChildAt(0), root->ChildAt(0));
  EXPECT_EQ(copy->ChildAt(0)->Parent(), copy);
  // Changing the copy and then reading the source shows that the two trees share no values.
  IntOf(*copy->ChildAt(1), "A").value = 99;
  EXPECT_EQ(Shape(*root), "GCell{1{11,12},2}");
  delete copy;
}

TEST(TreeCopy, LinksInsideTheTreeFollowTheCopyAndLinksOutsideStay) {
  TestLeaf outside;
  Tag* optionField = static_cast<Tag*>(outside.TagAt(0));

  HCell root;
  TestTree* p = new TestTree;
  TestLeaf* q = new TestLeaf;
  root.ConnectAdd(p);
  root.ConnectAdd(q);
  Tag* f = static_cast<Tag*>(p->TagAt(p->FindTag("Active")));
  Tag* g = static_cast<Tag*>(q->TagAt(0));
  HCell* sub = static_cast<HCell*>(p->TagAt(p->FindTag("Sub"))->GetM());
  Tag* subField = static_cast<Tag*>(sub->TagAt(0));
  // The links run both ways between the two children: p's field observes q's, and q's observes one
  // inside p. Whichever child is copied first, one link names a cell whose copy does not exist
  // yet.
  f->SynapserM().Add(*g, 1);            // a field of another cell of the tree
  f->SynapserM().Add(*optionField, 1);  // a field outside the tree
  f->SynapserM().Add(*q, 1);            // a cell of the tree
  g->SynapserM().Add(*subField, 1);     // a field of a sub-object in the tree

  HCell* copy = HCell::CloneHierarchy(root);
  ASSERT_NE(copy, nullptr);
  auto* p2 = static_cast<TestTree*>(copy->ChildAt(0));
  HCell* q2 = copy->ChildAt(1);
  HCell* sub2 = static_cast<HCell*>(p2->TagAt(p2->FindTag("Sub"))->GetM());
  const Synapser* s = static_cast<Tag*>(p2->TagAt(p2->FindTag("Active")))->SynapserP();
  ASSERT_NE(s, nullptr);
  ASSERT_EQ(s->entries.count, 3);
  // Entries keep their order, so index 0, 1 and 2 match the three Add calls on `f`: the inner
  // field and the inner cell are swapped for their copies, while the outside field stays the same
  // object.
  EXPECT_EQ(s->entries.items[0]->Obj(), q2->TagAt(0));
  EXPECT_EQ(s->entries.items[1]->Obj(), optionField);
  EXPECT_EQ(s->entries.items[2]->Obj(), q2);
  const Synapser* s2 = static_cast<Tag*>(q2->TagAt(0))->SynapserP();
  ASSERT_NE(s2, nullptr);
  EXPECT_EQ(s2->entries.items[0]->Obj(), sub2->TagAt(0));
  // The source keeps its own links.
  EXPECT_EQ(f->SynapserP()->entries.items[0]->Obj(), g);
  delete copy;
}

TEST(TreeCopy, ACellWithoutFactoryGivesNoCopy) {
  HCell root;
  root.ConnectAdd(Leaf(1));
  // The cell that cannot be made sits two levels down. The result is no copy at all, unlike a
  // rebuild from chunks, which leaves out such a cell and goes on.
  root.ChildAt(0)->ConnectAdd(new TestNoFactory);
  EXPECT_EQ(HCell::CloneHierarchy(root), nullptr);
}

TEST(TreeCopy, ActionCellsGraftACopyOfEveryHCellMessage) {
  SObject<GCell> tree;
  tree = SampleTree();
  HCell_Replace_Act replace;
  replace.Processing(*tree);
  // The same tree sent twice must give two children, which shows that the second message does not
  // push out the first.
  replace.Processing(*tree);
  IntCell notATree;
  // An IntCell is not an HCell, so the count below must stay at two.
  replace.Processing(notATree);
  ASSERT_EQ(replace.ChildCount(), 2);
  EXPECT_NE(replace.ChildAt(0), tree.Obj());
  EXPECT_EQ(Shape(*replace.ChildAt(1)), "GCell{1{11},2}");

  HCell_AddChild_Act add;
  EXPECT_EQ(add.Processing(*tree).Obj(), nullptr);
  ASSERT_EQ(add.ChildCount(), 1);
  EXPECT_EQ(Shape(*add.ChildAt(0)), "GCell{1{11},2}");
}

}  // namespace

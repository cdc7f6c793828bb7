#pragma once
// BStack<T>: a circular doubly linked ring of (index, value) nodes built from
// an array; the polygon triangulation walks it and cuts nodes out as it clips
// triangles.
//
// Ownership: the node the ring is built on (the first node) belongs to the
// caller, usually on the stack; every other node is owned by the ring, a heap
// node or one built in storage the caller lends (and frees after the first
// node is gone). DeleteItem never deletes the first node: cutting it out of its ring
// only unlinks it, and it keeps track of the remaining ring so that its
// destructor still frees every heap node.

#include <new>

template <class T>
class BStack {
 public:
  int index = 0;
  T value{};
  BStack* previous = this;
  BStack* next = this;

  // Builds the ring values[0..n-1] on this node, in array order along next;
  // this node holds index 0. With n <= 0 this node stays alone and unset.
  BStack(const T* values, int n) {
    if (n <= 0) return;
    value = values[0];
    BStack* last = this;
    for (int j = 1; j < n; ++j) {
      BStack* node = new BStack(this, j, values[j]);
      node->previous = last;
      last->next = node;
      last = node;
    }
    last->next = this;
    previous = last;
  }

  // The same ring with the nodes after this one constructed in `storage`,
  // uninitialised room for n - 1 nodes that the caller frees once this node
  // is destroyed: building and cutting the ring then allocates nothing.
  BStack(const T* values, int n, BStack* storage) {
    if (n <= 0) return;
    value = values[0];
    BStack* last = this;
    for (int j = 1; j < n; ++j) {
      BStack* node = new (storage + (j - 1)) BStack(this, j, values[j]);
      node->pooled = true;
      node->previous = last;
      last->next = node;
      last = node;
    }
    last->next = this;
    previous = last;
  }

  BStack(const BStack&) = delete;
  BStack& operator=(const BStack&) = delete;

  // Deletes the nodes of the ring (for the first node: what is left of its
  // ring also after it was cut out). A node whose links were cleared deletes
  // nothing more.
  virtual ~BStack() {
    BStack* p = first == this && detached ? rest : next;
    while (p && p != this) p = p->DeleteItem();
  }

  // Removes this node from its ring and returns its former next, or null
  // when the node was alone. Heap nodes are deleted; the first node is only
  // unlinked (it belongs to the caller) and is left alone.
  BStack* DeleteItem() {
    if (previous == this) {
      if (first != this) {
        Forget(nullptr);
        Clear();
        Release();
      }
      return nullptr;
    }
    BStack* after = next;
    previous->next = next;
    next->previous = previous;
    if (first == this) {
      detached = true;
      rest = after;
      previous = next = this;
      return after;
    }
    Forget(after);
    Clear();
    Release();
    return after;
  }

  // DeleteItem on a node that may be null: null does nothing and gives null.
  static BStack* DeleteItem(BStack* node) { return node ? node->DeleteItem() : nullptr; }

 private:
  BStack(BStack* head, int i, const T& v) : index(i), value(v), first(head) {}

  void Clear() { previous = next = nullptr; }

  // Ends a node after the first: heap nodes are deleted, nodes in the
  // caller's storage only destroyed.
  void Release() {
    if (pooled)
      this->~BStack();
    else
      delete this;
  }

  // Keeps the first node's hold on its ring valid while heap nodes go.
  void Forget(BStack* successor) {
    if (first && first->detached && first->rest == this) first->rest = successor;
  }

  BStack* first = this;     // the caller's node of this ring
  bool detached = false;    // on the first node: cut out of its ring
  BStack* rest = nullptr;   // on a detached first node: a node of the ring left
  bool pooled = false;      // built in the caller's storage
};

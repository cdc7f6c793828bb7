#pragma once
// SPointer<T>: a handle that owns one heap object jointly with every other
// handle listed in the same holder record (SRefHolder<T>). The object is
// deleted, through T's virtual destructor where T has one, when the last
// holder lets go; ReplaceObj swaps the object for all holders at once.
//
// A holder is listed directly (by the handle's address) or by its place in
// an SContainer<T> (container and slot index), so a container may move its
// handles about: SContainer<T>::Delete rewrites the index of every handle it
// moves. Handles are not copied; a record is made by MoveObj with one
// holder, and the multi-holder paths serve records that list more.
//
// Nothing is locked: a handle, its record and the containers it names are
// used by one thread at a time.

#include "foundation/containers/Container.h"
#include "foundation/containers/DynamicArray.h"

template <class T>
class SPointer;
template <class T>
class SContainer;

// Where a handle held by a container sits: the container and the slot.
template <class T>
struct SContainerObjRef {
  SContainer<T>* container = nullptr;
  int index = -1;
};

// The record shared by all holders of one object. The number of holders is
// direct.count + refs.count.
template <class T>
struct SRefHolder {
  // Handles listed by address; appended with growth step 4.
  DynamicArray<SPointer<T>*> direct;
  // Handles listed by container slot, each reference owned here; appended
  // with growth step 4.
  Container<SContainerObjRef<T>> refs;

  // Removes handle from the record and returns the number of holders left.
  // A direct entry equal to handle is overwritten by the last entry; a
  // reference whose container slot holds handle is deleted and the last
  // reference takes its place. Both scans go on after a removal, so every
  // listing of handle goes.
  int Release(SPointer<T>* handle);
};

// An owning array of handles, with the fields of Container. Every slot in
// use holds a handle; Delete removes a slot and keeps the references of the
// handles it moves right. The other Container members do not rewrite
// references: reorder only through Delete.
template <class T>
class SContainer : public Container<SPointer<T>> {
 public:
  SContainer() = default;
  SContainer(const SContainer&) = delete;
  SContainer& operator=(const SContainer&) = delete;

  // Removes slot i (0 <= i < count; outside values do nothing). The handle
  // in it is deleted, which releases its object; then, when later slots
  // exist, either (fast) the last handle moves into slot i, or (not fast)
  // every later handle moves down one slot. The first reference of each
  // moved handle that names this container and its old slot gets the new
  // slot. The count drops by one.
  void Delete(int i, bool fast);

 private:
  void Retarget(int from, int to);
};

template <class T>
class SPointer {
 public:
  // The held object; null in an empty handle.
  T* object = nullptr;
  // The record shared with the other holders; null in an empty handle.
  SRefHolder<T>* holder = nullptr;

  SPointer() = default;
  SPointer(const SPointer&) = delete;
  SPointer& operator=(const SPointer&) = delete;

  virtual ~SPointer() { ReleaseObj(); }

  // Makes this handle the sole, directly listed holder of obj. A handle that
  // still holds an object lets it go first (deleted when this was its last
  // holder); handing it the object it holds keeps that object alive.
  virtual void MoveObj(T* obj) {
    Vacate(obj);
    holder = new SRefHolder<T>;
    holder->direct.Add(this, 4);
    object = obj;
  }

  // Makes this handle the sole holder of obj, listed as slot index of
  // container, where the caller has stored it. A held object is let go
  // first, as above.
  virtual void MoveObj(T* obj, SContainer<T>& container, int index) {
    Vacate(obj);
    holder = new SRefHolder<T>;
    SContainerObjRef<T>* ref = holder->refs.AddEmptyM(4);
    ref->container = &container;
    ref->index = index;
    object = obj;
  }

  // Lets go of the object: true only when this was its last holder and the
  // object (if any) and the record were deleted. The handle ends empty;
  // an empty handle answers false.
  virtual bool ReleaseObj() {
    SRefHolder<T>* h = holder;
    T* o = object;
    holder = nullptr;
    object = nullptr;
    if (!h) return false;
    if (h->Release(this) > 0) return false;
    delete o;
    delete h;
    return true;
  }

  // As ReleaseObj, but a last holder hands the object to the caller instead
  // of deleting it. Null when other holders remain or the handle was empty.
  // The handle ends empty.
  virtual T* ExcludeObj() {
    SRefHolder<T>* h = holder;
    T* o = object;
    holder = nullptr;
    object = nullptr;
    if (!h) return nullptr;
    if (h->Release(this) > 0) return nullptr;
    delete h;
    return o;
  }

  // Releases every other holder: first the handles held in containers (each
  // such slot is deleted from its container), then the direct holders, from
  // the first, until this handle itself has let go. A handle that sits in a
  // container stays as the sole holder; a directly listed one ends released
  // with the object deleted.
  virtual void ReleaseObjAll(bool fast) {
    int j = 0;
    while (holder && j < holder->refs.count) {
      const SContainerObjRef<T>* ref = holder->refs.items[j];
      SContainer<T>* c = ref->container;
      const int at = ref->index;
      if (c && at >= 0 && at < c->count && c->items[at] != this) {
        c->Delete(at, fast);  // its release removes reference j
      } else {
        ++j;
      }
    }
    while (holder && holder->direct.count > 0) holder->direct.items[0]->ReleaseObj();
  }

  // Deletes the held object and gives obj to every holder (direct holders in
  // list order, then the handles in the referenced slots). On an empty
  // handle this is MoveObj(obj); the object already held changes nothing.
  virtual void ReplaceObj(T* obj) {
    if (!holder) {
      MoveObj(obj);
      return;
    }
    if (obj == object) return;
    delete object;
    SRefHolder<T>* h = holder;
    for (int k = 0; k < h->direct.count; ++k) h->direct.items[k]->SetObj(obj);
    for (int k = 0; k < h->refs.count; ++k) {
      const SContainerObjRef<T>* ref = h->refs.items[k];
      SContainer<T>* c = ref->container;
      if (c && ref->index >= 0 && ref->index < c->count && c->items[ref->index])
        c->items[ref->index]->SetObj(obj);
    }
    object = obj;
  }

  virtual bool IsListItem() const { return true; }

  // Stores obj as the held object; deletes nothing and leaves the record.
  virtual void SetObj(T* obj) { object = obj; }

 private:
  // Empties the handle before it takes keep: a held object other than keep
  // goes as ReleaseObj would let it go.
  void Vacate(T* keep) {
    if (!holder) return;
    T* mine = ExcludeObj();
    if (mine != keep) delete mine;
  }
};

template <class T>
int SRefHolder<T>::Release(SPointer<T>* handle) {
  for (int i = 0; i < direct.count;) {
    if (direct.items[i] == handle) {
      direct.items[i] = direct.items[direct.count - 1];
      --direct.count;
    } else {
      ++i;
    }
  }
  for (int i = 0; i < refs.count;) {
    const SContainerObjRef<T>* ref = refs.items[i];
    const SContainer<T>* c = ref ? ref->container : nullptr;
    const bool mine = c && ref->index >= 0 && ref->index < c->count && c->items[ref->index] == handle;
    if (mine) {
      refs.DeleteFast(i);
    } else {
      ++i;
    }
  }
  return direct.count + refs.count;
}

template <class T>
void SContainer<T>::Retarget(int from, int to) {
  SPointer<T>* moved = this->items[to];
  if (!moved || !moved->holder) return;
  Container<SContainerObjRef<T>>& refs = moved->holder->refs;
  for (int k = 0; k < refs.count; ++k) {
    SContainerObjRef<T>* ref = refs.items[k];
    if (ref->container == this && ref->index == from) {
      ref->index = to;
      return;
    }
  }
}

template <class T>
void SContainer<T>::Delete(int i, bool fast) {
  const int n = this->count;
  if (i < 0 || i >= n) return;
  if (this->items[i]) delete this->items[i];
  this->items[i] = nullptr;
  if (n > 1 && i < n - 1) {
    if (fast) {
      this->items[i] = this->items[n - 1];
      this->items[n - 1] = nullptr;
      Retarget(n - 1, i);
    } else {
      for (int k = i; k < n - 1; ++k) {
        this->items[k] = this->items[k + 1];
        this->items[k + 1] = nullptr;
        Retarget(k + 1, k);
      }
    }
  }
  this->count = n - 1;
}

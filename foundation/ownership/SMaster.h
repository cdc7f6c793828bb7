#pragma once
// Observed ownership: an SMaster<T> holds an object in a small shared block
// that any number of SSlave<T> observers also reference. When the master lets
// the object go (or an observable object is destroyed), every observer reads
// null instead of a dangling pointer; the block lives until the last handle
// lets go.
//
// Observable objects embed their own master and answer the protocol
// IsThisSM() (true), ThisSM/ThisSMC/ThisSL/ThisSLC (that member); a class
// that is not observable answers false and null. A slave assigned from a
// pointer to an observable object joins the block of its embedded master.
//
// Nothing here is atomic or locked: every handle sharing a block is used by
// one thread at a time.

#include <cstdint>

template <class T>
class SSlave;
template <class T>
class SMaster;

// The block a master shares with its observers. One block serves handles
// typed on the class whose master made it and on classes derived from it
// (single inheritance, so the address is the same), which is why the object
// is kept untyped together with the routine that disposes of it as the
// creating class.
struct SMasterBlock {
  // Handles (the master and every slave) referring to the block.
  std::int32_t count = 0;
  // The observed object, null once it is gone or when it was never set.
  void* object = nullptr;
  // Disposes of `object` when the block is freed while still holding it:
  // deletes it unless it is observable. Set together with `object`.
  void (*drop)(void* object) = nullptr;
};

// The block pointer of a handle. Every handle instance starts with its
// virtual-table pointer followed by this, so an accessor declared once in a
// base class may hand out an embedded master typed on that base class.
struct SBlockRef {
  SMasterBlock* block = nullptr;
};

template <class T>
class SSlave : private SBlockRef {
 public:
  SSlave() = default;
  SSlave(const SSlave& other) : SBlockRef{other.block} {
    if (block) ++block->count;
  }
  virtual ~SSlave() { Release(); }

  // Shares the other handle's block (or none). Sharing the same block
  // already changes nothing.
  SSlave& operator=(const SSlave& other) {
    Share(other.block);
    return *this;
  }

  // Observes an object through its embedded master. Null, or an object that
  // embeds no master, leaves the slave unattached.
  SSlave& operator=(const T* p) {
    if (!p) {
      Release();
      return *this;
    }
    const auto* own = p->ThisSLC();
    if (!own) {
      Release();
      return *this;
    }
    Share(BlockOf(own));
    return *this;
  }
  SSlave& operator=(const T& r) { return *this = &r; }

  // The observed object: null when unattached or when the object has gone.
  T* Obj() const { return block ? static_cast<T*>(block->object) : nullptr; }
  T* operator->() const { return Obj(); }
  T& operator*() const { return *Obj(); }

  // The shared block, for telling whether two handles observe the same
  // object identity (null when unattached).
  const SMasterBlock* Block() const { return block; }

  // Exchanges what two observers observe. Each keeps its reference, so no
  // count moves and no block can be freed on the way (a swap through
  // copies takes and drops references the compiler cannot follow). For
  // observers only: a master's block is its own.
  void SwapObserved(SSlave& other) noexcept {
    SMasterBlock* b = block;
    block = other.block;
    other.block = b;
  }

  // Makes a and b name one block where possible. Both observing live
  // objects: nothing changes, the answer is whether it is the same object.
  // Exactly one live: the other joins its block. Neither live: a's block is
  // preferred, then b's, else both share one new empty block. True except in
  // the first case with two different objects. A handle unified with itself
  // stays as it is.
  static bool Unify(SSlave& a, SSlave& b) {
    if (&a == &b) return true;
    const bool aLive = a.block && a.block->object;
    const bool bLive = b.block && b.block->object;
    if (aLive && bLive) return a.block->object == b.block->object;
    if (aLive) {
      b.Share(a.block);
      return true;
    }
    if (bLive) {
      a.Share(b.block);
      return true;
    }
    if (a.block) {
      b.Share(a.block);
    } else if (b.block) {
      a.Share(b.block);
    } else {
      auto* fresh = new SMasterBlock;
      fresh->count = 2;
      a.block = fresh;
      b.block = fresh;
    }
    return true;
  }

 protected:
  // The block of any handle, whatever class it is typed on.
  template <class U>
  static SMasterBlock* BlockOf(const SSlave<U>* h) {
    return static_cast<const SBlockRef*>(h)->block;
  }
  SMasterBlock*& BlockRef() { return block; }

  // Gives up this handle's reference. The last one frees the block; an
  // object still held there is deleted with it unless it is observable.
  void Release() {
    SMasterBlock* b = block;
    if (!b) return;
    block = nullptr;
    if (--b->count > 0) return;
    void* o = b->object;
    b->object = nullptr;
    if (o && b->drop) b->drop(o);
    delete b;
  }

  // Takes a reference on `b` first and only then gives up the old block, so
  // that disposing of the old block cannot pull `b` away.
  void Share(SMasterBlock* b) {
    if (b == block) return;
    if (b) ++b->count;
    Release();
    block = b;
  }

 private:
  template <class U>
  friend class SSlave;
};

template <class T>
class SMaster : public SSlave<T> {
  using Base = SSlave<T>;

 public:
  SMaster() = default;

  // Always a new block with count 1 that holds p, even when p is observable
  // and has its own master. A null p gives an empty master.
  explicit SMaster(T* p) { *this = p; }

  // A master is the one owner of its block: it is not copied.
  SMaster(const SMaster&) = delete;
  SMaster& operator=(const SMaster&) = delete;

  ~SMaster() override { Let(); }

  // Gives the master an object. What it held before is let go first, as at
  // its destruction (deleted unless observable, its observers then read
  // null). An observable p gets a block of its own; a non-observable p is put
  // into the master's block, so observers of an emptied block read p. Null
  // leaves the master holding nothing, still usable. Giving the master the
  // object it already holds changes nothing.
  SMaster& operator=(T* p) {
    SMasterBlock*& block = this->BlockRef();
    if (p && block && block->object == static_cast<void*>(p)) return *this;
    if (block && block->object) Let();
    if (!p) {
      this->Release();
      return *this;
    }
    if (p->IsThisSM()) {
      this->Release();
      block = new SMasterBlock;
      block->count = 1;
    } else if (!block) {
      block = new SMasterBlock;
      block->count = 1;
    }
    block->object = p;
    block->drop = &Drop;
    return *this;
  }

 private:
  static void Drop(void* o) {
    T* obj = static_cast<T*>(o);
    if (!obj->IsThisSM()) delete obj;
  }

  // Master destruction: empties the block and gives up the reference. The
  // object is deleted unless it is observable and still held by its own
  // embedded master (this master inside the dying object, or a second
  // master made for an object that lives on). Observers read the object
  // while its destructor runs, and null afterwards.
  void Let() {
    SMasterBlock* block = this->BlockRef();
    if (!block) return;
    if (block->object) {
      T* o = static_cast<T*>(block->object);
      bool keep = false;
      if (o->IsThisSM()) {
        const auto* own = o->ThisSMC();
        const SMasterBlock* ownBlock = own ? Base::BlockOf(own) : nullptr;
        keep = ownBlock && ownBlock->object == static_cast<void*>(o);
      }
      if (!keep) delete o;
      block->object = nullptr;
      block->drop = nullptr;
    }
    this->Release();
  }
};

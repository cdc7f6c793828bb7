#pragma once
// Use of a per-thread scratch array. Hot kernel paths keep their work arrays
// thread_local so that they allocate nothing after the first call on a
// thread; a routine holds the array through this lease while it works on it.
//
// A lease is the only way to the array, and only one lease of one array may
// be alive on a thread at a time: a routine that, while holding one, calls
// another routine that takes the same array would find its contents changed
// under it. Debug builds stop on such a nested use (assert); release builds
// keep no flag.

#include <cassert>

template <class A>
class ScratchLease {
 public:
  // inUse is the thread's flag of this array (kept beside the array).
  ScratchLease(A& array, bool& inUse) : array_(array) {
#ifndef NDEBUG
    assert(!inUse && "a scratch array was taken again while still in use");
    inUse = true;
    flag_ = &inUse;
#else
    (void)inUse;
#endif
  }
  // The same, then prepare(array) (emptying it, reserving room), so that a
  // nested use is caught before it touches the array.
  template <class F>
  ScratchLease(A& array, bool& inUse, F&& prepare) : ScratchLease(array, inUse) {
    prepare(array);
  }
  ~ScratchLease() {
#ifndef NDEBUG
    *flag_ = false;
#endif
  }
  ScratchLease(const ScratchLease&) = delete;
  ScratchLease& operator=(const ScratchLease&) = delete;

  A& operator*() const { return array_; }
  A* operator->() const { return &array_; }

 private:
  A& array_;
#ifndef NDEBUG
  bool* flag_ = nullptr;
#endif
};

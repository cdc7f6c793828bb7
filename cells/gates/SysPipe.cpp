/*
 * Passes byte records between threads through two queues guarded by one lock. Add and Move feed
 * the outgoing queue and Exclude drains the incoming one from its front; none of them changes a
 * queue until a derived class has set `connected`. A record owns its buffer, and MoveTo hands that
 * buffer on without copying, which assignment and Exclude both rely on.
 */
#include "cells/gates/SysPipe.h"

#include <cstring>

// ----------------------------------------------------------- BSysPipeData

BSysPipeData::BSysPipeData(const void* bytes, std::int32_t n) {
  // data and length keep their null and 0 from the class, so an empty record has no buffer.
  if (!bytes || n <= 0) return;
  data = new unsigned char[static_cast<std::size_t>(n)];
  std::memcpy(data, bytes, static_cast<std::size_t>(n));
  length = n;
}

BSysPipeData::BSysPipeData(const BSysPipeData& other) : BSysPipeData(other.data, other.length) {}

BSysPipeData& BSysPipeData::operator=(const BSysPipeData& other) {
  if (&other == this) return *this;
  // Copying comes before Reset so that a failed allocation leaves the old bytes in place.
  BSysPipeData copy(other);
  Reset();
  copy.MoveTo(*this);
  return *this;
}

BSysPipeData::~BSysPipeData() { Reset(); }

void BSysPipeData::Reset() {
  delete[] data;
  data = nullptr;
  length = 0;
}

void BSysPipeData::MoveTo(BSysPipeData& to) {
  if (&to == this) return;
  to.Reset();
  to.data = data;
  to.length = length;
  data = nullptr;
  length = 0;
}

// ---------------------------------------------------------------- SysPipe

SysPipe::SysPipe(const char* n, e_SysPipeType t, int p) : name(n), type(t), parameter(p) {}

SysPipe::~SysPipe() {
  finished = true;
  WaitForEnd();
}

SysPipe* SysPipe::CreateNew(const char* /*name*/, e_SysPipeType /*type*/, int /*parameter*/) { return nullptr; }

void SysPipe::Add(const BSysPipeData& record) {
  lock.Lock();
  if (connected) outgoing.items = MoveItemToCont(outgoing.items, outgoing.count, outgoing.capacity,
                                                 new BSysPipeData(record), 4);
  lock.Unlock();
}

void SysPipe::Move(BSysPipeData* record) {
  if (!record) return;
  lock.Lock();
  if (connected) {
    outgoing.items = MoveItemToCont(outgoing.items, outgoing.count, outgoing.capacity, record, 4);
    // The queue owns the record now; the null makes the delete below do nothing.
    record = nullptr;
  }
  lock.Unlock();
  delete record;
}

bool SysPipe::Exclude(BSysPipeData& out) {
  lock.Lock();
  bool taken = false;
  if (connected && incoming.count > 0) {
    if (BSysPipeData* first = incoming.items[0]) {
      first->MoveTo(out);
    } else {
      // An empty slot still counts as a record: out becomes empty and the answer is true.
      out.Reset();
    }
    DeleteItemInCont(incoming.items, incoming.count, 0);
    taken = true;
  }
  lock.Unlock();
  return taken;
}

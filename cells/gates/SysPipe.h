#pragma once
// SysPipe: the skeleton of a named pipe to another process. A background
// thread with a queue of outgoing and a queue of incoming byte records that
// other threads fill and drain under a lock. The thread body (connecting,
// sending, receiving) is left to a platform implementation: nothing in the
// system creates a pipe on this build.

#include <cstdint>

#include "foundation/containers/Container.h"
#include "foundation/text/DynamicString.h"
#include "foundation/threads/Mutex.h"
#include "foundation/threads/Thread.h"

// The kind of pipe a platform implementation connects to; its values are
// not settled.
enum e_SysPipeType : std::int32_t {};

// One message: a byte buffer it owns and its length.
class BSysPipeData {
 public:
  BSysPipeData() = default;
  // Takes n bytes copied from data (nothing for n <= 0 or no data).
  BSysPipeData(const void* data, std::int32_t n);
  // A copy owns new bytes; an empty record copies as empty.
  BSysPipeData(const BSysPipeData& other);
  BSysPipeData& operator=(const BSysPipeData& other);
  virtual ~BSysPipeData();

  // Frees the bytes; the record is empty afterwards.
  void Reset();
  // Hands this record's bytes to `to` (whose own bytes are freed first);
  // this record is empty afterwards.
  void MoveTo(BSysPipeData& to);

  unsigned char* data = nullptr;
  std::int32_t length = 0;
};

class SysPipe : public BThread {
 public:
  SysPipe(const char* name, e_SysPipeType type, int parameter);
  // Asks a running body to stop and waits for it.
  ~SysPipe() override;

  // A pipe of the platform; none on this build.
  static SysPipe* CreateNew(const char* name, e_SysPipeType type, int parameter);

  // While connected, appends a copy of the record to the outgoing queue;
  // otherwise nothing.
  void Add(const BSysPipeData& record);
  // While connected, appends the record itself (the pipe owns it);
  // otherwise deletes it.
  void Move(BSysPipeData* record);
  // While connected and a record has come in: moves the first incoming
  // record's bytes into `out` and drops that record; true. Otherwise false.
  bool Exclude(BSysPipeData& out);

  // The thread body of a platform implementation; none here.
  int Main() override = 0;

 protected:
  // The thread body connects, sends the outgoing records and fills the
  // incoming queue; it touches `connected` and the queues only under the
  // lock.
  DynamicString<char> name;
  e_SysPipeType type;
  int parameter;
  bool connected = false;
  Mutex lock;
  Container<BSysPipeData> outgoing;
  Container<BSysPipeData> incoming;
};

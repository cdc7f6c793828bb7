#pragma once
// SObject<T>: the sole owner of one heap object (an optional or separately
// allocated member). Whatever the handle holds is deleted exactly once: when it
// is reset, given another object or destroyed.

template <class T>
class SObject {
 public:
  SObject() = default;
  virtual ~SObject() { delete obj; }

  // A copied pointer would be deleted twice; holders copy the object with
  // CopyObj instead.
  SObject(const SObject&) = delete;
  SObject& operator=(const SObject&) = delete;

  // The object, null when the handle is empty. Never creates anything.
  T* Obj() const { return obj; }
  T* operator->() const { return obj; }
  T& operator*() const { return *obj; }

  // Takes over `p` (made with new, or null) and deletes what the handle held.
  // Handing the handle the object it already holds changes nothing, so the
  // object is never deleted while the handle still points at it.
  SObject& operator=(T* p) {
    if (p != obj) {
      T* old = obj;
      obj = p;
      delete old;
    }
    return *this;
  }

  // Deletes the object if there is one; the handle is empty afterwards.
  void ResetObj() {
    T* old = obj;
    obj = nullptr;
    delete old;
  }

  // Makes this handle hold its own copy (T's copy constructor, made as the
  // static type T) of what `src` holds, or nothing when `src` is empty. The
  // previous object is deleted first. Copying a handle onto itself keeps it.
  void CopyObj(const SObject& src) {
    if (&src == this) return;
    ResetObj();
    if (src.obj) obj = new T(*src.obj);
  }

  // The object, made with T's default constructor the first time it is asked
  // for; the same object afterwards until the handle is reset. Never null.
  T* ObjDefer() {
    if (!obj) obj = new T();
    return obj;
  }

 private:
  T* obj = nullptr;
};

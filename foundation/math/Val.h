#pragma once
// A boxed scalar with a periodic comparison (angles compared across 2 pi).

class MemBlockW;
class MemBlockR;

template <class T>
class Val {
 public:
  T val = T(0);

  Val() = default;
  explicit Val(T v) : val(v) {}
  Val(const Val&) = default;
  Val& operator=(const Val&) = default;
  virtual ~Val() = default;

  virtual void Copy(const Val& other) { val = other.val; }
  // The value as one raw little-endian T (8 bytes for double). Version unused.
  virtual bool Import(MemBlockR& in, double version);
  virtual bool Export(MemBlockW& out) const;
  virtual void SetVal(const T& v) { val = v; }

  // True when other's value w lies within [v - tol, v + tol] of this value v,
  // or does so after adding one period to the smaller of the two. Values more
  // than one period apart are unequal. Angles use period 2 pi, tol 1 degree.
  bool IsEqualThreshLoop(const Val& other, T period, T tol) const;
};

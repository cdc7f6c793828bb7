#pragma once
// Cond<T>: a yes/no test on one item, handed to the searches that collect
// runs of items (DynamicArray::FindConditionIntervals).

template <class T>
class Cond {
 public:
  virtual ~Cond() = default;
  // True when item satisfies the condition; must not change anything.
  virtual bool IsCondition(const T& item) const = 0;
};

// The test "equals the stored value" (used with bool to find the runs of
// equal flags).
template <class T>
class CondEqual : public Cond<T> {
 public:
  T value;

  explicit CondEqual(const T& v) : value(v) {}
  bool IsCondition(const T& item) const override { return item == value; }
};

#pragma once
// How the owning containers copy and compare their items: the two free
// functions ContainerClone and ContainerIsEqual, found by argument-dependent
// lookup at the point where a container of a given item type is used.
//
// The defaults below serve most item types:
// - ContainerClone(item) calls the item's own Clone() when it has one (cells
//   clone through the class registry and answer a Cell*, which is cast down
//   to the container's item type, since the clone has the source's class;
//   segments, materials, strings and arrays answer their own type) and
//   otherwise copy-constructs a new T. A Clone() that answers null leaves an
//   empty slot in the copy.
// - ContainerIsEqual(a, b) calls a.IsEqual(b) when the item has one, and
//   otherwise a == b.
//
// A family that clones or compares differently declares a more specialised
// overload next to its class, e.g. the geometry elements, whose clone must
// refer to the source's own point set:
//
//   template <class E> requires std::derived_from<E, Element<double>>
//   E* ContainerClone(const E& e) { return static_cast<E*>(e.Clone(<e's points>)); }
//
// A constrained template outranks the default for every class it admits; a
// plain function outranks it for its exact type only.
//
// A class whose inherited Clone() does not make an object of its own class (a
// knot vector derived from DynamicArray) must declare such an overload too:
// the default would cast a clone of the base down to it.

#include <concepts>
#include <type_traits>

template <class T>
class DynamicArray;

// A new heap copy of item, owned by the caller; null when the item type's
// clone yields none.
template <class T>
T* ContainerClone(const T& item) {
  if constexpr (requires { item.Clone(); }) {
    return static_cast<T*>(item.Clone());
  } else if constexpr (requires { const_cast<T&>(item).Clone(); }) {
    // Some item types declare Clone without const; it still only reads.
    return static_cast<T*>(const_cast<T&>(item).Clone());
  } else {
    static_assert(std::is_copy_constructible_v<T>,
                  "item type has neither Clone() nor a copy constructor: declare a ContainerClone overload");
    return new T(item);
  }
}

// Item equality for container comparisons: the item's IsEqual, else ==.
template <class T>
bool ContainerIsEqual(const T& a, const T& b) {
  if constexpr (requires {
                  { a.IsEqual(b) } -> std::convertible_to<bool>;
                }) {
    return a.IsEqual(b);
  } else {
    return a == b;
  }
}

// Value arrays held as items (index lists) are equal when their counts and
// all their values are equal.
template <class U>
bool ContainerIsEqual(const DynamicArray<U>& a, const DynamicArray<U>& b) {
  if (a.count != b.count) return false;
  for (int i = 0; i < a.count; ++i) {
    if (!(a.items[i] == b.items[i])) return false;
  }
  return true;
}

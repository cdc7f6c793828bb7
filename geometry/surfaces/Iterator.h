#pragma once
// The derivative-free searches behind every closest-point, ray and value
// query of the kernel, and the bases of the functors they drive.
//
// A search samples a functor at a few parameters, keeps the part of the
// bracket (or box) around the best sample, samples again, and stops after at
// most 64 iterations. Searches know no geometry: they call the functors'
// virtual operations and copy their result fields. A functor's configuration
// (segment or surface, target, shared bound) is set once by the caller,
// identical in every functor of one search, and never copied by a search.
//
// Quarter points of a bracket [lo, hi] are lo, lo + q, then q added again
// twice, and hi itself, q = (hi - lo) / 4; so a sample carried into the new
// bracket may sit a rounding step away from its nominal place, and keeps the
// values it was evaluated with.
//
// The searches keep no state and allocate nothing (the multi-span form only
// deletes the span containers it prunes); several may run at once on
// separate functor sets. Bodies are compiled for double and float; the
// templates on F only gather the functors' addresses.

#include "foundation/containers/Container.h"
#include "foundation/containers/DynamicArray.h"
#include "foundation/math/Vec.h"

// A sample of a curve search: the curve point at t and its distance measure.
template <class T>
class IterPosDistFunctor {
 public:
  Vec3<T> position;
  T t = T(0);
  T dist = T(0);

  virtual ~IterPosDistFunctor() = default;
  // Evaluates at t: sets t, position and dist.
  virtual void Calculate(T t) = 0;
  // Whether the stretch between this sample and other (its two ends) may
  // still hold a point better than the best one known; may tighten a bound
  // the whole search shares. False prunes the stretch.
  virtual bool IsInRange(const IterPosDistFunctor& other) const = 0;
  // This result preferred to other's: by default a strictly smaller dist.
  virtual bool IsThisBetter(const IterPosDistFunctor& other) const { return other.dist > dist; }

  // Takes other's result fields (position, t, dist), not its configuration.
  void CopyResult(const IterPosDistFunctor& other) {
    position = other.position;
    t = other.t;
    dist = other.dist;
  }
};

// A sample of a surface search: the surface point at (u, v) and its distance.
template <class T>
class IterPosDistFunctor2 {
 public:
  Vec3<T> position;
  T dist = T(0);
  T u = T(0);
  T v = T(0);

  IterPosDistFunctor2() = default;
  IterPosDistFunctor2(const IterPosDistFunctor2&) = default;
  virtual ~IterPosDistFunctor2() = default;
  // Evaluates at (u, v): sets all four result fields.
  virtual void Calculate(T u, T v) = 0;
  // Distance from the target to the straight edge between this sample's
  // position and other's.
  virtual T CalculateEdgDist(const IterPosDistFunctor2& other) const = 0;
  // Whether the patch spanned by the four corner samples may hold an
  // acceptable point.
  virtual bool IsInRange(const IterPosDistFunctor2& a, const IterPosDistFunctor2& b,
                         const IterPosDistFunctor2& c, const IterPosDistFunctor2& d) const = 0;
  // Copies the four result fields only.
  virtual IterPosDistFunctor2& operator=(const IterPosDistFunctor2& other) {
    position = other.position;
    dist = other.dist;
    u = other.u;
    v = other.v;
    return *this;
  }
};

// A sample of a value search: the value at x, where it exists (valid).
template <class T>
class IterValF {
 public:
  T x = T(0);
  bool valid = false;
  T value = T(0);

  virtual ~IterValF() = default;
  // Evaluates at x: sets x, valid and value.
  virtual void Alloc(T x) = 0;
  // Takes other's result fields; a derived functor also takes its own result
  // state (other is of the same class) and calls this body.
  virtual void Copy(const IterValF& other) {
    x = other.x;
    valid = other.valid;
    value = other.value;
  }
};

template <class T>
class Iterator {
 public:
  // Minimum of the distance over [a, b] by a five-sample bracket, f[0] .. f[4]
  // side by side. The best sample is the first smallest distance; the
  // bracket becomes its two neighbouring quarters (one quarter at an end),
  // reusing the samples that lie on the new grid. False as soon as f[0]
  // IsInRange f[4] answers false (first after the five first evaluations);
  // true after 64 iterations or when the bracket collapses in floating point
  // (new t3 - t1 not above 0). On true the result is f[2]. Costs 5
  // evaluations, then 2 per iteration (3 when the best sample is an end).
  template <class F>
  static bool Iterate5PntMin(F* f, T a, T b) {
    IterPosDistFunctor<T>* s[5] = {f, f + 1, f + 2, f + 3, f + 4};
    return Run5PntMin(s, a, b);
  }

  // The same over consecutive spans: spans.items[k] holds five functors over
  // [ts[k], ts[k + 1]] (ts has one value more than there are spans). Spans
  // that IsInRange refuses are deleted (the last span moves into the slot).
  // Spans are refined from the last to the first; a span whose bracket has
  // collapsed ends each later pass at once, so the spans visited after it are
  // refined no further. True when one span is left whose samples 1 and 3
  // differ in dist by at most tol, or, after 64 iterations, once the
  // survivors are reduced to one by IsThisBetter of their middle samples;
  // then spans holds that span alone and its sample 2 is the result. False
  // when every span was pruned.
  static bool Iterate5PntMin(Container<Container<IterPosDistFunctor<T>>>& spans, const DynamicArray<T>& ts,
                             T tol);

  // The same search over storage the caller owns, allocating nothing: span
  // k's five functors are span[k][0] .. span[k][4], its bracket [lo[k],
  // hi[k]]; slot is work room for count ints. Spans are visited, pruned
  // (the last one taking the pruned one's place) and reduced exactly as in
  // the Container form; on true *winner is the index k of the span whose
  // sample 2 is the result, and no functor is deleted either way.
  static bool Iterate5PntMin(IterPosDistFunctor<T>* const* const* span, const T* lo, const T* hi, int count,
                             int* slot, T tol, int* winner);

  // Minimum over the box [lo.x, hi.x] x [lo.y, hi.y] by a 5 x 5 sample grid,
  // f[5 r + c] at (u_c, v_r). Each iteration picks the edge between grid
  // neighbours nearest the target (CalculateEdgDist, u edges before v edges,
  // the first strictly smallest), takes its end with the smaller distance
  // (the second end on a tie), shrinks the box around that sample in each
  // direction and evaluates all 25 anew. False when no edge distance is
  // below the largest T (all NaN, say) or when f[0] IsInRange of the four
  // corner samples answers false after an iteration; true after 64
  // iterations or once the box has collapsed in both directions. The result
  // is f[12], which callers read whatever the answer.
  template <class F>
  static bool IterateGrid25PntMin(F* f, const Vec2<T>& lo, const Vec2<T>& hi) {
    IterPosDistFunctor2<T>* s[25];
    for (int i = 0; i < 25; ++i) s[i] = f + i;
    return RunGrid25PntMin(s, lo, hi);
  }

  // The argument in [a, b] where the value reaches c (within d), by
  // bisection, fs holding exactly three functors (lower end, middle, upper
  // end); e is the tolerance on the argument. When exactly one end is valid,
  // the search runs between that end (as first evaluated: it is evaluated
  // there again after the boundary search) and the valid point nearest the
  // validity boundary. Returns one of the three functors, the one matching
  // c or where the search stopped; the caller judges its valid flag and
  // value.
  template <class F>
  static const F& Iterate3Value(Container<F>& fs, T a, T b, T c, T d, T e) {
    IterValF<T>* s[3] = {fs.items[0], fs.items[1], fs.items[2]};
    return *fs.items[Run3Value(s, a, b, c, d, e)];
  }

  // Narrows an interval with exactly one valid end onto the validity
  // boundary by halving (at most 64 times, while the ends lie more than e
  // apart), fs holding three work functors; the invalid end then takes the
  // valid sample nearest the boundary. Both ends valid: true, nothing
  // changes; both invalid: false, nothing changes.
  template <class F>
  static bool IterateValidBounday(F& lo, F& hi, Container<F>& fs, T e) {
    IterValF<T>* s[3] = {fs.items[0], fs.items[1], fs.items[2]};
    return RunValidBounday(lo, hi, s, e);
  }

 private:
  static bool Run5PntMin(IterPosDistFunctor<T>* const* f, T a, T b);
  static bool RunGrid25PntMin(IterPosDistFunctor2<T>* const* f, const Vec2<T>& lo, const Vec2<T>& hi);
  static int Run3Value(IterValF<T>* const* w, T a, T b, T c, T d, T e);
  static bool RunValidBounday(IterValF<T>& lo, IterValF<T>& hi, IterValF<T>* const* w, T e);
};

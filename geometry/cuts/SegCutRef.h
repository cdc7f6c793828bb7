#pragma once
// A reference to a cut that another owner keeps, with the segment the cut
// lies on. Neither is owned: both outlive the reference.

template <class C, class S>
struct SegCutRef {
  C* cut = nullptr;
  const S* seg = nullptr;
};

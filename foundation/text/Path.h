#pragma once
// Path<char>: a file-system path, a string with the joining and splitting
// rules of '/'-separated paths. Every folder and file name the platform
// services build is one.

#include "foundation/text/DynamicString.h"

template <class T>
class Path;

template <>
class Path<char> : public DynamicString<char> {
 public:
  Path() = default;
  // The text as a string takes it. With stripExtension, the extension of a
  // set text is cut off: the text ends before the last '.' of its last
  // element, unless that element has nothing but dots before it (".hidden",
  // "..", "a/." keep their dots).
  Path(const char* text, bool stripExtension = false);
  Path(const Path& other) = default;
  Path& operator=(const Path& other) = default;
  ~Path() override = default;

  // Appends element with exactly one '/' between: an empty path takes the
  // element unchanged, an empty (or null) element changes nothing, and a '/'
  // on both sides of the joint is kept once.
  Path& JoinPath(const char* element);

  // A copy of this path joined with element by the JoinPath rule.
  Path operator+(const DynamicString<char>& element) const;

  // Appends the path's elements to out (not cleared first) as new strings,
  // growth step 16. Each '/' (or embedded NUL) ends an element, empty ones
  // included, so "/a" gives "", "a" and "a//b" gives "a", "", "b"; a final
  // empty element is dropped, so a trailing '/' adds nothing. Count 0 or 1
  // gives nothing.
  void DecomposePath(Container<DynamicString<char>>& out) const;
};

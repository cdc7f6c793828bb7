/*
 * Strips, joins and splits '/'-separated paths directly on the inherited str array. Its count
 * includes the terminator, so code that shortens the text must write the NUL and set count
 * together. JoinPath changes the path in place, operator+ does the same on a copy, and
 * DecomposePath leaves the path alone and allocates a new string per element.
 */
#include "foundation/text/Path.h"

#include <cstring>

#include "foundation/containers/Container.h"

Path<char>::Path(const char* text, bool stripExtension) : DynamicString<char>(text) {
  if (!stripExtension || str.count <= 1) return;
  const int len = static_cast<int>(std::strlen(str.items));
  int dot = -1;
  int start = 0;  // first character of the last element
  for (int i = 0; i < len; ++i) {
    if (str.items[i] == '/') {
      start = i + 1;
      // A dot in a folder name doesn't count: "/lib.d/shape" has no extension.
      dot = -1;
    } else if (str.items[i] == '.') {
      dot = i;
    }
  }
  if (dot < 0) return;
  // A name that is only dots before its last dot (a hidden file, "..") has
  // no extension.
  bool named = false;
  // In "/lib/.tar.gz" the 't' before the last dot is enough; in ".hidden" the range is empty.
  for (int i = start; i < dot && !named; ++i) named = str.items[i] != '.';
  if (!named) return;
  str.items[dot] = '\0';
  str.count = dot + 1;
}

Path<char>& Path<char>::JoinPath(const char* element) {
  if (IsEmpty()) {
    AddString(element);
    return *this;
  }
  if (!element || !*element) return *this;
  const std::size_t len = std::strlen(str.items);
  const bool pathSlash = len > 0 && str.items[len - 1] == '/';
  const bool elemSlash = element[0] == '/';
  if (pathSlash && elemSlash) {
    // Drop the path's last '/'; the element brings its own.
    str.items[len - 1] = '\0';
    // One character fewer plus the terminator is len again: "a/" becomes "a" with count 2.
    str.count = static_cast<int>(len);
  } else if (!pathSlash && !elemSlash) {
    AddString("/");
  }
  AddString(element);
  return *this;
}

Path<char> Path<char>::operator+(const DynamicString<char>& element) const {
  Path joined(*this);
  joined.JoinPath(element.Text());
  return joined;
}

void Path<char>::DecomposePath(Container<DynamicString<char>>& out) const {
  if (str.count <= 1) return;
  const int len = str.count - 1;
  int start = 0;
  for (int i = 0; i < len; ++i) {
    if (str.items[i] != '/' && str.items[i] != '\0') continue;
    auto* element = new DynamicString<char>;
    element->SetString(str.items + start, i - start);
    // The array may move when it grows, so the returned pointer must be stored back.
    out.items = MoveItemToCont(out.items, out.count, out.capacity, element, 16);
    start = i + 1;
  }
  if (start < len) {
    auto* element = new DynamicString<char>;
    element->SetString(str.items + start, len - start);
    out.items = MoveItemToCont(out.items, out.count, out.capacity, element, 16);
  }
}

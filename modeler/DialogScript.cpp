/*
 * Hands out scripted dialog answers first in, first out, from one queue per dialog kind, and words
 * a summary of the answers left over. It also turns a panel control reference into a numeric id
 * when the text is a number.
 */
#include "modeler/DialogScript.h"

#include <cerrno>
#include <cstdlib>

namespace modeler {

namespace {

template <class Q>
auto Pop(Q& q) -> std::optional<typename Q::value_type> {
  if (q.empty()) return std::nullopt;
  auto v = q.front();
  q.pop_front();
  return v;
}

}  // namespace

// Two levels of optional: the outer one is empty when no answer is queued, the inner one when the
// script queued a cancel.
std::optional<std::optional<std::string>> DialogScript::NextFile() { return Pop(files); }
std::optional<ColorAnswer> DialogScript::NextColor() { return Pop(colors); }
std::optional<bool> DialogScript::NextOkCancel() { return Pop(okCancels); }
std::optional<PanelAnswer> DialogScript::NextPanel() { return Pop(panels); }

bool DialogScript::Empty() const {
  return files.empty() && colors.empty() && okCancels.empty() && panels.empty();
}

std::string DialogScript::Unused() const {
  std::string out;
  auto add = [&](std::size_t n, const char* what) {
    if (n == 0) return;
    out += (out.empty() ? "" : ", ") + std::to_string(n) + " " + what + (n == 1 ? " answer" : " answers");
  };
  add(files.size(), "file");
  add(colors.size(), "colour");
  add(okCancels.size(), "OK/cancel");
  add(panels.size(), "panel");
  std::string origins;
  for (const PanelAnswer& a : panels)
    if (!a.origin.empty()) origins += (origins.empty() ? "" : ", ") + a.origin;
  if (!origins.empty()) out += " (" + origins + ")";
  return out;
}

void DialogScript::Clear() {
  files.clear();
  colors.clear();
  okCancels.clear();
  panels.clear();
  mistake.reset();
}

std::optional<unsigned long> ControlId(const std::string& control) {
  if (control.empty()) return std::nullopt;
  char* end = nullptr;
  errno = 0;
  // Base 0 reads "0x10" as 16 and "010" as octal 8. strtoul would wrap "-1" to a huge value, hence
  // the sign test below.
  const unsigned long v = std::strtoul(control.c_str(), &end, 0);
  if (*end != 0 || errno == ERANGE || control[0] == '-' || control[0] == '+') return std::nullopt;
  return v;
}

}  // namespace modeler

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

std::optional<std::optional<std::string>> DialogScript::NextFile() { return Pop(files); }
std::optional<ColorAnswer> DialogScript::NextColor() { return Pop(colors); }
std::optional<bool> DialogScript::NextOkCancel() { return Pop(okCancels); }
std::optional<PanelAnswer> DialogScript::NextPanel() { return Pop(panels); }

bool DialogScript::Empty() const {
  return files.empty() && colors.empty() && okCancels.empty() && panels.empty();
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
  const unsigned long v = std::strtoul(control.c_str(), &end, 0);
  if (*end != 0 || errno == ERANGE || control[0] == '-' || control[0] == '+') return std::nullopt;
  return v;
}

}  // namespace modeler

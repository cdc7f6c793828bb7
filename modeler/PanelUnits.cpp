/*
 * Maps a control's declared type to the unit a user types it in, then converts and checks values
 * on the way in and formats them on the way out. XPanelUnit and ClassicUnit each pick a PanelUnit
 * from their own set of type names, and PanelTyped and PanelShown switch on it. Angles are held in
 * radians and percentages as fractions, while the user sees degrees and percent. The remaining
 * functions turn list items and control labels into text and back. Nothing here keeps state;
 * functions that can fail return false or -1 and put the reason in `why`.
 */
#include "modeler/PanelUnits.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "modeler/SceneFile.h"

namespace modeler {

namespace {

constexpr double kPi = 3.14159265358979323846;

std::string Num(double v, int digits) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "%.*g", digits, v);
  return buf;
}

std::string Quoted(const std::string& s) { return "\"" + s + "\""; }

// The fewest digits, from `least` on, that read back as the same double.
std::string Shortest(double v, int least) {
  // Precision is raised a digit at a time until the text parses back equal: 0.1 stops at one
  // digit, 1/3 needs 16. Seventeen digits always identify a double, so the last step needs no
  // check.
  for (int digits = least; digits < 17; ++digits) {
    const std::string text = Num(v, digits);
    if (std::strtod(text.c_str(), nullptr) == v) return text;
  }
  return Num(v, 17);
}

}  // namespace

// Both names are searched for angle, percent and distance before anything else, so a data type of
// "angle" decides even when the control class is "iPopChoice".
PanelUnit XPanelUnit(const std::string& ctrlClass, const std::string& dataType, bool hasItems) {
  for (const std::string* t : {&ctrlClass, &dataType}) {
    const std::string& c = *t;
    if (c == "angle" || c == "angle3") return PanelUnit::kAngle;
    if (c == "percent" || c == "percent3") return PanelUnit::kPercent;
    if (c == "distance" || c == "distance3") return PanelUnit::kDistance;
  }
  // From here the control class decides alone if it is set. The empty test on the next line must
  // stay ahead of the c[0] tests, and the exact "i" names ahead of the "i" prefix, which would
  // make "iBoolean" a whole number.
  const std::string& c = ctrlClass.empty() ? dataType : ctrlClass;
  if (c.empty() || c == "vButton" || c == "dThumbnail") return PanelUnit::kNone;
  if (hasItems || c == "iChoice" || c == "iPopChoice" || c == "iPopup") return PanelUnit::kChoice;
  if (c == "iBoolean") return PanelUnit::kSwitch;
  if (c == "integer" || c[0] == 'i') return PanelUnit::kWhole;
  if (c == "string" || c[0] == 's') return PanelUnit::kText;
  if (c == "float" || c == "float3" || c == "color" || c == "time") return PanelUnit::kNumber;
  return PanelUnit::kNone;
}

// The order matters where `hasItems` is true: angle, percent, distance and float controls keep
// their unit, but an "IntControl" or "BoolControl" with items becomes a choice.
PanelUnit ClassicUnit(const std::string& t, bool hasItems) {
  if (t == "AngleControl") return PanelUnit::kAngle;
  if (t == "PercentControl") return PanelUnit::kPercent;
  if (t == "DistanceControl") return PanelUnit::kDistance;
  if (t == "FloatControl" || t == "FloatInfoControl") return PanelUnit::kNumber;
  if (t == "ChoiceControl" || t == "PopupControl" || t == "HChoiceControl" || t == "VChoiceControl" || hasItems)
    return PanelUnit::kChoice;
  if (t == "BoolControl" || t == "BoolButtonControl") return PanelUnit::kSwitch;
  if (t == "IntControl" || t == "IntInfoControl" || t == "SliderControl" || t == "MiniSliderControl" ||
      t == "HSliderControl" || t == "VSliderControl")
    return PanelUnit::kWhole;
  if (t == "StringControl" || t == "EditControl" || t == "FileControl" || t == "TextControl")
    return PanelUnit::kText;
  return PanelUnit::kNone;
}

// For angles and percentages these words name the unit PanelTyped reads and PanelShown writes, not
// the stored one.
const char* PanelUnitWords(PanelUnit unit) {
  switch (unit) {
    case PanelUnit::kNumber: return "a number";
    case PanelUnit::kWhole: return "a whole number";
    case PanelUnit::kSwitch: return "0 or 1";
    case PanelUnit::kChoice: return "an item's name or number";
    case PanelUnit::kDistance: return "m";
    case PanelUnit::kAngle: return "degrees";
    case PanelUnit::kPercent: return "%";
    case PanelUnit::kText: return "text";
    case PanelUnit::kNone: break;
  }
  return "";
}

// `value` is written only on success. `lo` and `hi` are inclusive and bind only whole numbers and
// choices, in stored units. Typing 90 for an angle stores about 1.5708, and 50 for a percentage
// stores 0.5.
bool PanelTyped(PanelUnit unit, const std::string& text, double& value, std::string& why, double lo, double hi) {
  double v = 0;
  if (!ParseDecimal(text, v) || !std::isfinite(v)) {
    why = Quoted(text) + " is not a finite decimal number";
    return false;
  }
  switch (unit) {
    case PanelUnit::kAngle:
      value = v * (kPi / 180);
      return true;
    case PanelUnit::kPercent:
      value = v / 100;
      return true;
    case PanelUnit::kSwitch:
      if (v != 0 && v != 1) {
        why = Quoted(text) + " is no switch value: 0 or 1";
        return false;
      }
      value = v;
      return true;
    case PanelUnit::kWhole:
    case PanelUnit::kChoice:
      if (v != std::floor(v) || v < lo || v > hi) {
        why = Quoted(text) + " is not a whole number from " + Num(lo, 10) + " to " + Num(hi, 10);
        return false;
      }
      value = v;
      return true;
    case PanelUnit::kNumber:
    case PanelUnit::kDistance:
      value = v;
      return true;
    case PanelUnit::kText:
    case PanelUnit::kNone:
      break;
  }
  why = "the control takes no number";
  return false;
}

std::string PanelShown(PanelUnit unit, double value) {
  switch (unit) {
    // Converted values show 15 digits at most, so that a right angle reads
    // 90; the others as few as read back exactly.
    case PanelUnit::kAngle: return Num(value * (180 / kPi), 15);
    case PanelUnit::kPercent: return Num(value * 100, 15);
    default: return Shortest(value, 1);
  }
}

// Names are tried before numbers, so with the items "2", "1", "0" the text "2" picks item 0. Of
// equal names the first wins, and `item` is left alone on failure.
bool PanelChoice(const std::vector<std::string>& items, const std::string& text, int& item, std::string& why) {
  for (std::size_t k = 0; k < items.size(); ++k)
    if (items[k] == text) {
      item = static_cast<int>(k);
      return true;
    }
  if (IsDecimalInteger(text)) {
    // strtoll sets errno on overflow but never clears it, so an old ERANGE would reject a good
    // number.
    errno = 0;
    const long long v = std::strtoll(text.c_str(), nullptr, 10);
    if (errno != ERANGE && v >= 0 && v < static_cast<long long>(items.size())) {
      item = static_cast<int>(v);
      return true;
    }
  }
  std::string list;
  for (std::size_t k = 0; k < items.size(); ++k) list += (k ? ", " : "") + Quoted(items[k]);
  why = Quoted(text) + " is none of the items " + (items.empty() ? "(there are none)" : list) + " nor their numbers 0 to " +
        std::to_string(items.empty() ? 0 : items.size() - 1);
  return false;
}

// An index outside the list, negative ones included, is shown as its number.
std::string PanelItem(const std::vector<std::string>& items, int item) {
  if (item >= 0 && static_cast<std::size_t>(item) < items.size()) return items[static_cast<std::size_t>(item)];
  return std::to_string(item);
}

// `index` must be within `labels`. A label used once stands alone; repeated ones get a number
// counted from 1 in list order: for Size, Color, Size, index 2 gives "Size#2" and index 1 gives
// "Color".
std::string PanelAddress(const std::vector<std::string>& labels, std::size_t index) {
  std::size_t same = 0, k = 0;
  for (std::size_t i = 0; i < labels.size(); ++i)
    if (labels[i] == labels[index]) {
      ++same;
      if (i <= index) ++k;
    }
  return same > 1 ? labels[index] + "#" + std::to_string(k) : labels[index];
}

// Reads back what PanelAddress writes. The whole text is tried as a label first, so a label that
// itself contains "#2" can be found; a bare label shared by several controls is refused rather
// than guessed.
long PanelFind(const std::vector<std::string>& labels, const std::string& control, std::string& why) {
  auto all = [&](const std::string& label) {
    std::vector<std::size_t> at;
    for (std::size_t i = 0; i < labels.size(); ++i)
      if (labels[i] == label) at.push_back(i);
    return at;
  };
  const std::vector<std::size_t> whole = all(control);
  if (whole.size() == 1) return static_cast<long>(whole[0]);
  if (whole.size() > 1) {
    why = std::to_string(whole.size()) + " controls are labelled " + Quoted(control) + ": name one as " +
          Quoted(control + "#1") + " to " + Quoted(control + "#" + std::to_string(whole.size())) + ", or by its id";
    return -1;
  }
  // The last "#" splits the text, so "Mat#1#2" means the second control labelled "Mat#1". A sign
  // after it is not accepted as a number.
  const std::size_t hash = control.rfind('#');
  if (hash != std::string::npos && hash + 1 < control.size() && IsDecimalInteger(control.substr(hash + 1)) &&
      control[hash + 1] != '-' && control[hash + 1] != '+') {
    const std::vector<std::size_t> at = all(control.substr(0, hash));
    errno = 0;
    const long long k = std::strtoll(control.c_str() + hash + 1, nullptr, 10);
    if (errno != ERANGE && k >= 1 && static_cast<std::size_t>(k) <= at.size())
      return static_cast<long>(at[static_cast<std::size_t>(k - 1)]);
    // The label exists but the number is out of range, so the message says how many controls carry
    // it; an unknown label gets the plain message below.
    if (!at.empty()) {
      why = "no control " + Quoted(control) + ": " + std::to_string(at.size()) + " control" +
            (at.size() == 1 ? " is" : "s are") + " labelled " + Quoted(control.substr(0, hash));
      return -1;
    }
  }
  why = "no control " + Quoted(control);
  return -1;
}

}  // namespace modeler

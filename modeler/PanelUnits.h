#pragma once
// How the host's panels show a control's value and read what a person types
// into it, for both panel services: an angle in degrees, a percentage in per
// cent, a distance in the scene's unit (metres), a switch as 0 or 1, a
// choice by its item's name or number. The plug-in's get and set functions
// and its controls keep the internal values (radians, fractions, indices);
// the conversion happens here, between the person and the panel.

#include <string>
#include <vector>

namespace modeler {

enum class PanelUnit {
  kNone,      // no value (a button, a drawing area)
  kNumber,    // a plain number
  kWhole,     // a whole number
  kSwitch,    // 0 or 1
  kChoice,    // an item of a list, held as its number from 0
  kDistance,  // metres
  kAngle,     // degrees typed, radians held
  kPercent,   // per cent typed, a fraction held
  kText,
};

// The unit of an XPanel control from its control class and data type
// ("angle", "percent3", "iChoice", ...); `hasItems` for a control with an
// item list or pop-up functions.
PanelUnit XPanelUnit(const std::string& ctrlClass, const std::string& dataType, bool hasItems);
// The unit of a classic panel control from its type ("AngleControl", ...).
PanelUnit ClassicUnit(const std::string& type, bool hasItems);

// What the listing says of the unit ("degrees", "m", "%", ...); "" for none.
const char* PanelUnitWords(PanelUnit unit);

// What a person types into a control of a number unit, as the value the
// plug-in holds: a finite decimal number (hex, NaN, infinities and values
// past the double range are refused), converted from the unit; a whole
// number must also fit within [lo, hi] and a switch be 0 or 1. False with
// the reason in `why`.
bool PanelTyped(PanelUnit unit, const std::string& text, double& value, std::string& why,
                double lo = -2147483648.0, double hi = 2147483647.0);
// A held value as the panel shows it, in the unit.
std::string PanelShown(PanelUnit unit, double value);

// A choice typed as an item's name or its number: the item's number, or
// false with the reason (naming the items) in `why`.
bool PanelChoice(const std::vector<std::string>& items, const std::string& text, int& item, std::string& why);
// An item number as the panel shows it: the item's name, or the number
// when there is no such item.
std::string PanelItem(const std::vector<std::string>& items, int item);

// A label as scripts address a control: the label itself when no other
// control has it, else "label#k" for the k-th control (from 1) with it.
// `labels` are the panel's labels in order, `index` the control's place.
std::string PanelAddress(const std::vector<std::string>& labels, std::size_t index);
// The control a script names among `labels`: by the label when one control
// has it, or "label#k" for the k-th of several (a label that holds '#'
// itself is taken whole first). Answers the place, or -1 with the reason in
// `why` (none has it, or several do and the text does not say which).
long PanelFind(const std::vector<std::string>& labels, const std::string& control, std::string& why);

}  // namespace modeler

/*
 * Turns a value in metres, square metres or cubic metres into text through one template over the
 * dimension N. Printf takes off the sign, settles the unit, divides by the unit's size to the N-th
 * power, settles the decimals and prints. The order matters: the unit is picked from the magnitude
 * in metres, the automatic decimals from the converted number. The named functions only fix N and
 * read the unit out of a cell.
 */
#include "options/Units.h"

#include <cmath>
#include <limits>

#include "cells/values/EnumICell.h"
#include "foundation/text/QSPrintf.h"

namespace {

// Must match the rows of kUnits: UnitSize and UnitName use it as their bound, and a missing row
// would be filled with a null name.
constexpr int kUnitCount = 13;

// A row's index is the unit's value, so moving a row changes the meaning of stored settings.
struct UnitRow {
  const char* name;
  double size;
};

// Values 0 and 1 are the automatic choices: no name, no size.
constexpr UnitRow kUnits[kUnitCount] = {
    {"", 0.0},         {"", 0.0},       {"Mm", 1000000.0}, {"km", 1000.0},    {"m", 1.0},
    {"dm", 0.1},       {"cm", 0.01},    {"mm", 0.001},     {"um", 0.000001},  {"nm", 0.000000001},
    {"mi", 1609.344},  {"ft", 0.3048},  {"in", 0.0254},
};

// Indexes into kUnits for the automatic choices; 5 and 6, "dm" and "cm", are left out because
// those are never picked automatically.
constexpr int kMm = 2, kKm = 3, kM = 4, kMillim = 7, kUm = 8, kNm = 9, kMi = 10, kFt = 11, kIn = 12;

// size to the power N, as the conversion divides by it.
template <int N>
double Power(double size) {
  if constexpr (N == 1) return size;
  if constexpr (N == 2) return size * size;
  return std::pow(size, 3.0);
}

// The unit an automatic choice takes for a magnitude: the first whose
// N-th power the magnitude reaches. A NaN reaches none.
template <int N>
int PickUnit(double magnitude, int unit) {
  if (unit == 0) {
    // Goes from the largest unit down. A length of 0.25 misses 1000000, 1000 and 1 but reaches
    // 0.001, so it prints in mm; 0.5e-6 square metres misses 1e-6 and prints in um.
    for (int u : {kMm, kKm, kM, kMillim, kUm}) {
      if (magnitude >= Power<N>(kUnits[u].size)) return u;
    }
    // Zero and NaN end up here as well.
    return kNm;
  }
  if (unit == 1) {
    for (int u : {kMi, kFt}) {
      if (magnitude >= Power<N>(kUnits[u].size)) return u;
    }
    return kIn;
  }
  return unit;
}

// Judges the number before rounding: 9.99999 gets four decimals and prints as 10.0000. A NaN fails
// every test and gets four too.
int AutoDigits(double x) {
  if (x >= 10000) return 0;
  if (x >= 1000) return 1;
  if (x >= 100) return 2;
  if (x >= 10) return 3;
  return 4;
}

}  // namespace

double Units::UnitSize(int unit) { return unit >= 2 && unit < kUnitCount ? kUnits[unit].size : 0.0; }

const char* Units::UnitName(int unit) { return unit >= 2 && unit < kUnitCount ? kUnits[unit].name : ""; }

template <int N>
void Units::Printf(DynamicString<char>& out, double value, int unit, int digits) {
  // Both automatic choices compare magnitudes, so the sign is set aside and printed separately:
  // -0.25 becomes "-250.00[mm]".
  const bool negative = value < 0;
  // -0.0 is printed as 0.
  const double magnitude = negative ? -value : (value == 0 ? 0.0 : value);
  unit = PickUnit<N>(magnitude, unit);

  const double size = UnitSize(unit);
  double x;
  if (size > 0) {
    x = magnitude / Power<N>(size);
  } else {
    // No size: the quotient of a division by zero, without dividing.
    x = magnitude == 0 ? std::numeric_limits<double>::quiet_NaN()
        : std::isnan(magnitude) ? magnitude
                                : std::numeric_limits<double>::infinity();
  }

  // -1 must be tested before the clamp, which would turn it into 0.
  if (digits == -1) {
    digits = AutoDigits(x);
  } else if (digits < 0) {
    digits = 0;
  } else if (digits > 16) {
    digits = 16;
  }

  const char* sign = negative ? "-" : "";
  const char* name = UnitName(unit);
  // "%.*f" is "%.#f" with # written into the format.
  if constexpr (N == 1) {
    // The first call has no buffer and only measures; the second is given the larger of that
    // length and 128, so 1e200 metres with two decimals keeps its 206 characters.
    const int len = QSPrintf(nullptr, 0, "%s%.*f[%s]", sign, digits, x, name);
    out.Printf(len > 128 ? len : 128, "%s%.*f[%s]", sign, digits, x, name);
  } else {
    const int len = QSPrintf(nullptr, 0, "%s%.*f[%s%i]", sign, digits, x, name, N);
    out.Printf(len > 128 ? len : 128, "%s%.*f[%s%i]", sign, digits, x, name, N);
  }
}

// The template's body is visible only here, so callers in other sources link to these three
// instances.
template void Units::Printf<1>(DynamicString<char>&, double, int, int);
template void Units::Printf<2>(DynamicString<char>&, double, int, int);
template void Units::Printf<3>(DynamicString<char>&, double, int, int);

void Units::PrintfDist(DynamicString<char>& out, double value, int unit, int digits) {
  Printf<1>(out, value, unit, digits);
}
void Units::PrintfArea(DynamicString<char>& out, double value, int unit, int digits) {
  Printf<2>(out, value, unit, digits);
}
void Units::PrintfVolume(DynamicString<char>& out, double value, int unit, int digits) {
  Printf<3>(out, value, unit, digits);
}
void Units::PrintfDist(DynamicString<char>& out, double value, const EnumICell& unit, int digits) {
  Printf<1>(out, value, unit.Int(), digits);
}
void Units::PrintfArea(DynamicString<char>& out, double value, const EnumICell& unit, int digits) {
  Printf<2>(out, value, unit.Int(), digits);
}
void Units::PrintfVolume(DynamicString<char>& out, double value, const EnumICell& unit, int digits) {
  Printf<3>(out, value, unit.Int(), digits);
}

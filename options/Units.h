#pragma once
// Units: the formatter that turns model lengths, areas and volumes (metres,
// square and cubic metres) into text for the user, such as "1.50[m]" or
// "12.50[m2]".
//
// A unit is a value of ec_DistUnits: 0 picks a metric unit by magnitude
// ("Mm", "km", "m", "mm", "um", "nm"), 1 an imperial one ("mi", "ft", "in"),
// 2 to 12 are the fixed units "Mm", "km", "m", "dm", "cm", "mm", "um", "nm",
// "mi", "ft", "in". The formatter works on its own copy of the unit, so an
// automatic choice never changes the caller's setting.
//
// Digits: the number of decimals; -1 picks them by the size of the converted
// number (0 from 10000 up, 1 from 1000, 2 from 100, 3 from 10, 4 below). A
// stored precision that no panel allows is printed with the nearest of 0 and
// 16 decimals.
//
// A unit outside 0 to 12 has no size and no name: the number prints as "inf"
// (or "nan" for 0) with an empty unit name. The output replaces the text of
// the string and is never cut. Costs one formatting pass; no allocation
// beyond the string's own growth.

#include "foundation/text/DynamicString.h"

class EnumICell;

class Units {
 public:
  static void PrintfDist(DynamicString<char>& out, double value, int unit, int digits);
  static void PrintfArea(DynamicString<char>& out, double value, int unit, int digits);
  static void PrintfVolume(DynamicString<char>& out, double value, int unit, int digits);
  // The same with the unit held by an enumeration cell (an ec_DistUnits).
  static void PrintfDist(DynamicString<char>& out, double value, const EnumICell& unit, int digits);
  static void PrintfArea(DynamicString<char>& out, double value, const EnumICell& unit, int digits);
  static void PrintfVolume(DynamicString<char>& out, double value, const EnumICell& unit, int digits);

  // The common formatter for dimension N: 1 length, 2 area, 3 volume
  // (instantiated for those three).
  template <int N>
  static void Printf(DynamicString<char>& out, double value, int unit, int digits);

  // The size in metres of the fixed units 2 to 12; 0.0 for any other value.
  static double UnitSize(int unit);
  // The name of the fixed units 2 to 12; "" for any other value.
  static const char* UnitName(int unit);
};

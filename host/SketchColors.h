#pragma once
// The 13 sketch colours, by index 0 to 12 (-1 is none): the short name a
// polygon's COLR tag stores, the name of the surface that shows the colour,
// and that surface's base colour.

constexpr int kSketchColorCount = 13;

// "Black", "DkBlu", ... "White": the texts of the COLR tag.
extern const char* const sketchCOLOR[kSketchColorCount];
// "Black", "Dark Blue", ... "White": the surface names, also the names the
// panels list.
extern const char* const sketchCOLORname[kSketchColorCount];
// Red, green and blue of each colour's surface, from 0 to 1.
extern const double sketchCOLORrgb[kSketchColorCount][3];

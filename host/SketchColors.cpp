/*
 * Holds three parallel tables: one index picks the same colour in each, so 10 gives "Magen",
 * "Magenta" and its pink. Adding or moving a row means changing all three alike.
 */
#include "host/SketchColors.h"

const char* const sketchCOLOR[kSketchColorCount] = {
    "Black", "DkBlu", "DkGrn", "DkRed", "Purple", "Brown", "Gray",
    "Blue",  "Green", "Red",   "Magen", "Orang",  "White"};

// setSketchSurfacesColor finds surfaces by these exact names, so after a change here it misses
// surfaces that carry the old one.
const char* const sketchCOLORname[kSketchColorCount] = {
    "Black", "Dark Blue", "Dark Green", "Dark Red", "Purple",  "Brown", "Gray",
    "Blue",  "Green",     "Red",        "Magenta",  "Orange", "White"};

// The darker colours are given in 256ths, the lighter ones in 255ths.
const double sketchCOLORrgb[kSketchColorCount][3] = {
    {110.0 / 256, 110.0 / 256, 110.0 / 256},
    {119.0 / 256, 119.0 / 256, 255.0 / 256},
    {0.0, 155.0 / 256, 155.0 / 256},
    {168.0 / 256, 0.0, 0.0},
    {177.0 / 256, 100.0 / 256, 1.0},
    {197.0 / 255, 137.0 / 255, 137.0 / 255},
    {192.0 / 255, 192.0 / 255, 192.0 / 255},
    {119.0 / 255, 187.0 / 255, 1.0},
    {155.0 / 255, 1.0, 155.0 / 255},
    {1.0, 125.0 / 255, 125.0 / 255},
    {1.0, 164.0 / 255, 1.0},
    {1.0, 181.0 / 255, 145.0 / 255},
    {1.0, 1.0, 1.0}};

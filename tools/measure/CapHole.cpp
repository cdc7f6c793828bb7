/*
 * Fills, resets and frees parts of a hole's state; surface names are cut to 255 characters so that
 * the terminator still fits the field.
 */
#include "tools/measure/CapHole.h"

#include <cstdlib>
#include <cstring>

void setMHSurface(char (&field)[kCapSurfaceRoom], const char* text) {
  if (!text) text = "";
  std::size_t n = std::strlen(text);
  if (n > kCapSurfaceRoom - 1) n = kCapSurfaceRoom - 1;
  std::memcpy(field, text, n);
  field[n] = 0;
}

void resetMH(st_MH& mh) {
  setMHSurface(mh.surface, "Default");
  mh.relDist = 0.0;
  mh.absDist = 0.0;
}

void freeHolePoints(st_MH& mh) {
  std::free(mh.holePnts);
  mh.holePnts = nullptr;
  mh.holePntCount = 0;
}

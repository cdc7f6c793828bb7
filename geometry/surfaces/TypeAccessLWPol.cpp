/*
 * Forwards each tag query with the record's own data pointer, checking the record before its
 * function pointer.
 */
#include "geometry/surfaces/TypeAccessLWPol.h"

#include "sdk/PolygonType.h"

TypeAccessLWPol::~TypeAccessLWPol() = default;

const char* TypeAccessLWPol::GetPolTag(st_GCorePolygon* polygon, unsigned int tag) {
  if (!access || !access->polyTag) return nullptr;
  return access->polyTag(access->data, polygon, tag);
}

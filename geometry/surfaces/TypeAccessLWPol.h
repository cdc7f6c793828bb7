#pragma once
// TypeAccessLWPol: reads polygon tags through the polygon-type access record
// the host hands to custom polygon handlers. Lives only for the handler call.

#include "geometry/surfaces/LwPolRead.h"

typedef struct st_LWPolygonTypeAccess st_LWPolygonTypeAccess;

class TypeAccessLWPol : public LwPolRead {
 public:
  // The record belongs to the host and is not owned.
  explicit TypeAccessLWPol(st_LWPolygonTypeAccess* access) : access(access) {}
  ~TypeAccessLWPol() override;

  // The host's answer unchanged; null when there is no record or the record
  // offers no tag query.
  const char* GetPolTag(st_GCorePolygon* polygon, unsigned int tag) override;

 private:
  st_LWPolygonTypeAccess* access;
};

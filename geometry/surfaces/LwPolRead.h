#pragma once
// LwPolRead: reads the text of one tag of one host polygon. The NURBS data of
// curve and surface polygons lives in such tags; the geometry reads it through
// this interface so that it needs neither the mesh-edit operation nor the
// polygon-type access record, whose readers implement it.

typedef struct st_GCorePolygon st_GCorePolygon;

class LwPolRead {
 public:
  virtual ~LwPolRead() = default;
  // The tag's text as the host answers it (null when the polygon lacks the
  // tag or the reader has no host record). The text belongs to the host and
  // stays valid for the host call that handed out the reader.
  virtual const char* GetPolTag(st_GCorePolygon* polygon, unsigned int tag) = 0;
};

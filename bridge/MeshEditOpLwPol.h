#pragma once
// MeshEditOpLwPol: reads polygon tags through the host's mesh-edit
// operation, for the readers of NURBS data that run inside a mesh edit.

#include "geometry/surfaces/LwPolRead.h"

typedef struct st_MeshEditOp st_MeshEditOp;

class MeshEditOpLwPol : public LwPolRead {
 public:
  // The operation belongs to the host and is not owned; it must stay open
  // while the reader is used.
  explicit MeshEditOpLwPol(st_MeshEditOp* op) : op(op) {}
  ~MeshEditOpLwPol() override;

  // The operation's polyTag answer; null without an operation.
  const char* GetPolTag(st_GCorePolygon* polygon, unsigned int tag) override;

  st_MeshEditOp* op;
};

#pragma once
// What the older polygon helpers need of the host mesh edit in progress:
// its add-point entry. The host bridge sets `editm` before it runs them and
// clears it afterwards; the helpers treat a null `editm` as "no edit open"
// and create nothing.

// Host identifiers of points and polygons: opaque, handed out by the host
// and valid for the whole mesh edit.
struct st_GCoreVertex;
struct st_GCorePolygon;

// The least view of the host's mesh-edit operation record these helpers call.
struct s_LegacyMeshEdit {
  // The host's state of the edit, passed back on every call.
  void* state = nullptr;
  // Adds a point at xyz (three doubles) and returns its identifier.
  st_GCoreVertex* (*addPoint)(void* state, double* xyz) = nullptr;
};

// The mesh edit of the legacy tool or command now running; null outside one.
extern s_LegacyMeshEdit* editm;

#pragma once
// f_SnapMask: the 32-bit flag set that tells the snapping engine which kinds
// of element parts a pick or snap looks at (curve segments and control
// points, surface faces, iso lines, edges and control points, polygon faces,
// edges and vertices, object pivots).

#include <cstdint>

using f_SnapMask = std::int32_t;

// The bits the curve element answers to.
inline constexpr f_SnapMask SnapMask_CurSeg = 0x10;  // curve segments
inline constexpr f_SnapMask SnapMask_CurCp = 0x40;   // curve control points

// The bits the grid surfaces answer to.
inline constexpr f_SnapMask SnapMask_SurfFace = 0x180;  // the surface itself (either bit)
inline constexpr f_SnapMask SnapMask_SurfEdg = 0x400;   // surface boundary edges
inline constexpr f_SnapMask SnapMask_SurfCp = 0x800;    // surface control points

// The kinds of point a snap result offers, beside the part it lies on.
inline constexpr f_SnapMask SnapMask_Crossing = 0x100000;  // two edges or rays crossing
inline constexpr f_SnapMask SnapMask_Perp = 0x80000;       // foot of a perpendicular
inline constexpr f_SnapMask SnapMask_Division = 0x40000;   // a ruler division of an edge
inline constexpr f_SnapMask SnapMask_Centre = 0x20000;     // a centre

#pragma once
// The work-plane commands "UCS off", "UCS auto" and "UCS 3pnt": one-shot host
// commands that switch the snapping option "Mode" (off, auto, fixed), save
// both option stores and rebuild the Snap Panel; "UCS 3pnt" also sets the
// scene's stored work plane from three selected points. They keep no state
// between runs and throw nothing.

#include "sdk/MeshEdit.h"
#include "sdk/Module.h"

// The activations. A version other than 3 answers 1 and does nothing;
// otherwise 0. A failed save shows the host error "Cannot write to cfg
// file!" and the command goes on.
// "UCS off" / "UCS auto": "Mode" := 0 / 1 (marked changed, even when it
// holds that value already), then the message "UCS off" / "UCS auto".
int Activate_q_UCSoff(int version, GlobalFunc* global, void* local, void* serverData);
int Activate_q_UCSauto(int version, GlobalFunc* global, void* local, void* serverData);
// "UCS 3pnt": reads the selected points of the command's mesh edit in scan
// order (readPoints_UCS3pnt). With exactly three that span a plane, the
// stored plane's system becomes CSys::AllocPol of them (origin at the
// first, I towards the second), "Mode" := 2 and the message "UCS fixed
// created from 3 points!". Three on one line (AllocPol's test, so two that
// coincide too) give the error kUcs3pntOneLineMsg, fewer the error "3
// points must be selected!"; then nothing changes. The edit ends without
// error.
int Activate_q_UCS3pnt(int version, GlobalFunc* global, void* local, void* serverData);
inline constexpr char kUcs3pntOneLineMsg[] = "3 points on one line make no plane!";

// The point-scan callback of "UCS 3pnt"; data is a DynamicArray<Vec3<double>>.
// Takes a selected point unless three are held already, it repeats the
// position of the point taken last exactly, or a coordinate is not finite.
// Answers 0 (go on scanning).
int readPoints_UCS3pnt(void* data, const st_EDPointInfo* point);

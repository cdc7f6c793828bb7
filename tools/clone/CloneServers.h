#pragma once
// "Vector Clone", "Radial Clone" and "Array Clone" (servers
// "MENU_ZARVO2020_VectorClone", "RadialClone", "ArrayClone"): copies of the
// selection of the primary layer along a drawn vector, around the axis of a
// drawn angle (rising along it on request), or in a grid placed with the
// array input and its count buttons. Counts, spacing mode and display
// switches live in the options, so they carry over.
//
// They stand on the modify servers' shell (ModifyServers.h); each keeps its
// callbacks in a namespace of its own, so that no shared function resets
// another tool's settings.

#include "tools/modify/ModifyServers.h"

struct st_VectorCloneData : st_ModifyData {};
struct st_RadialCloneData : st_ModifyData {};
struct st_ArrayCloneData : st_ModifyData {};

// A version other than 4 answers 1 and creates nothing; without options or
// scene 2; otherwise 0 with the callbacks filled.
int Activate_VectorClone(int version, GlobalFunc* global, void* local, void* serverData);
int Activate_RadialClone(int version, GlobalFunc* global, void* local, void* serverData);
int Activate_ArrayClone(int version, GlobalFunc* global, void* local, void* serverData);

// The panels' gets and sets. A get answers the live value, or null where
// the control has none now; a set refuses a null value, a number that is
// not finite and an unknown id (0, nothing changed); a handled change saves
// the options, asks for a build and answers 2. Choices are stored as their
// non-negative remainder by their count.
namespace vector_clone {
// The vector controls 0x8000 to 0x8003 are Move snap's (kModifyCtl...).
enum : unsigned long { kCount = 0x8005, kMode = 0x8006, kShowDist = 0x8007 };
void* GetMove(void* instance, unsigned long cid);
int SetMove(void* instance, unsigned long cid, void* value);
}  // namespace vector_clone

namespace radial_clone {
// "Depth" has no value while "DepthType" is 0 (2D); "Clone Count" and
// "Clone Mode" none while not cloning.
enum : unsigned long {
  kAngle = 0x8001,
  kDepthType = 0x8002,
  kDepth = 0x8003,
  kCount = 0x8005,
  kMode = 0x8006,
  kShowAng = 0x8007,
};
void* GetRot(void* instance, unsigned long cid);
int SetRot(void* instance, unsigned long cid, void* value);
}  // namespace radial_clone

namespace array_clone {
// Counts typed below 0 are stored as 0; a set does not refresh the tool.
enum : unsigned long {
  kOffsetX = 0x8013,
  kOffsetY = 0x8014,
  kOffsetZ = 0x8015,
  kCountX = 0x8023,
  kCountY = 0x8024,
  kCountZ = 0x8025,
  kMode = 0x8026,
  kShowDist = 0x8030,
};
void* GetArray(void* instance, unsigned long cid);
int SetArray(void* instance, unsigned long cid, void* value);
// The mouse-down: the frame's, and on the click that places the tool each
// gap that is exactly 0 becomes 1.5 times the selection's extent along the
// tool's axis (an empty selection leaves them). The up marks the event
// released and asks for a build.
int DownArray(void* instance, st_LWToolEvent* event);
void UpClone(void* instance, st_LWToolEvent* event);
}  // namespace array_clone

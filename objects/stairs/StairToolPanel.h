#pragma once
// The block of controls the stair tools' panels share: the step definition
// ("Steps" of the options), step snapping ("Stairs"), the side rails with
// the last-used railing ("Railing"), the beams, and the older panels'
// 0x8400-block controls over the stair's own legacy settings. One get and
// one set over every id of the block; each panel shows the subset it
// lists.
//
// Get answers the value's storage (in the record) or null while the
// control does not apply: in 2D ("Steps"' tool draws flat) most of them
// do not. Set checks the value first: a choice folds by the non-negative
// remainder of its count, a distance that is not a number is refused, a
// size or thickness below 0 becomes 0; then it stores. The panel's common
// tail (StairPanelDone) follows every stored value.

#include "tools/sketch/SketchServer.h"

class StepsOpt;
class Tag;

enum : unsigned long {
  kStairCtlSides = 0x8405,
  kStairCtlType = 0x8001,
  kStairCtlReduce = 0x8002,
  kStairCtlPlatforms = 0x8004,
  kStairCtlStepDepth = 0x8008,
  kStairCtlStepSnap = 0x8009,
  kStairCtlStepHeight = 0x8010,
  kStairCtlThickness = 0x8011,
  kStairCtlStepOffset = 0x8012,
  kStairCtlRailing = 0x8013,
  kStairCtlRailPreset = 0x8014,
  kStairCtlRailHigh = 0x8015,
  kStairCtlRailLow = 0x8016,
  kStairCtlRailOffset = 0x8017,
  kStairCtlBeams = 0x8018,
  kStairCtlBeamCount = 0x8019,
  kStairCtlBeamOffset = 0x8020,
};

// The bounds of "Sides per Seg": a value of 1 or less becomes the least.
constexpr int kStairSidesMin = 2;
constexpr int kStairSidesMax = 512;

// The choice lists of the block, null-ended for the host's string hints.
extern const char* const kStairTypeChoices[];
extern const char* const kStairPlatformChoices[];
extern const char* const kStairRailChoices[];
extern const char* const kStairBeamChoices[];
extern const char* const kStair2D3DChoices[];

// The options' step definition and the stair settings' fields; null when
// missing.
StepsOpt* StairStepsOpt();
Tag* StairStepsField(int field);
Tag* StairsField(const char* name);
// The step definition's tool draws flat (no definition: false).
bool StairIs2d();

// The block's get: handled says whether cid is one of its ids.
void* StairPanelGet(SketchData& r, unsigned long cid, bool& handled);
// The block's set: handled says whether cid is one of its ids; the answer
// says whether the value was stored (a refused value changes nothing).
bool StairPanelSet(SketchData& r, unsigned long cid, void* value, bool& handled);
// The tail of every stored value: the options saved, the input tool
// refreshed, the panel's view refreshed (with xpanf and panel), test and
// dirty 1; answers 2.
int StairPanelDone(SketchData& r, const st_LWXPanelFuncs* xpanf, st_LWXPanel* panel);

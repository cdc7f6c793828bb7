#pragma once
// "Analyze" (group "ZARVO2018_Analyze"): a display-only tool that marks the
// curve problems of the primary layer in the viewports while it is active,
// by the legacy option "Show Problem": 0 "Open Curve Ends" (two rays at the
// ends of every open curve, each pointing back into it), 1 "Loop
// Disconnections" (a ray at every curve end that meets no other curve
// within a hundredth of a pixel). Any other stored value draws nothing.
// Nothing in the mesh changes. The record is the dimension tools' (a
// mirror and a snap engine over it, no input).

#include "sdk/MeshEdit.h"
#include "sdk/Module.h"
#include "sdk/Tool.h"
#include "sdk/XPanel.h"

enum : unsigned long { kAnalyzeCtlShowProblem = 0x8000 };
enum : int { kAnalyzeOpenEnds = 0, kAnalyzeLoopGaps = 1 };

// A version other than 4 answers 1; without options or scene 2; else 0.
int Activate_q_AnalyzeTool(int version, GlobalFunc* global, void* local, void* serverData);

void DrawAnalyze(void* instance, st_LWWireDrawAccess* access);
int DownAnalyze(void* instance, st_LWToolEvent* event);
const char* BuildAnalyze(void* instance, st_MeshEditOp* op);
void EndAnalyze(void* instance, int keep);
st_LWXPanel* PanelAnalyze(void* instance);
// "Show Problem": the stored value as it is (a value the list lacks draws
// nothing); a null value or an unknown id answers 0 / null.
void* GetAnalyze(void* instance, unsigned long cid);
int SetAnalyze(void* instance, unsigned long cid, void* value);

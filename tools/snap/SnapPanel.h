#pragma once
// The "Snap Panel" command "MENU_ZARVO2020_SNAP": a non-modal classic host
// panel of the legacy snap settings (options->Snap) and of the work-plane
// fields "Mode", "UcsRul" and "Corner" of the snapping options (SnapData).
// Every change is written into the options and both option stores are saved
// at once; tools read the settings on their next event.
//
// One panel per process. Everything runs on the host's thread; nothing here
// throws. The control handles are valid only while the panel is open (null
// otherwise).

#include "sdk/Module.h"
#include "sdk/PanelServices.h"

// The host's panel services the open panel was built with, and the panel
// (null when closed).
extern const st_LWPanelFuncs* panfSnap;
extern st_LWPanel* panelSnap;

// The controls that edit a setting, in the panel's order.
extern st_LWControl* ctl_UCS_MODE;
extern st_LWControl* ctl_UCS_RULER;
extern st_LWControl* ctl_UCS_CORN;
extern st_LWControl* ctl_SNAP;
extern st_LWControl* ctl_SNAP_BG;
extern st_LWControl* ctl_SNAP_NEAR;
extern st_LWControl* ctl_SNAP_END;
extern st_LWControl* ctl_SNAP_PNT;
extern st_LWControl* ctl_SNAP_PERP;
extern st_LWControl* ctl_SNAP_TAN;
extern st_LWControl* ctl_SNAP_CENT;
extern st_LWControl* ctl_SNAP_INT;
extern st_LWControl* ctl_SNAP_AXIS;
extern st_LWControl* ctl_SNAP_INST;
extern st_LWControl* ctl_SNAP_RULER;
extern st_LWControl* ctl_SNAP_RULER_MODE;
extern st_LWControl* ctl_SNAP_RULER_ABS;
extern st_LWControl* ctl_SNAP_RULER_REL;
extern st_LWControl* ctl_SNAP_PROJ;
extern st_LWControl* ctl_SNAP_PROJ_COUNT;
extern st_LWControl* ctl_SNAP_PROJ_PERP;
extern st_LWControl* ctl_SNAP_PROJ_TAN;
extern st_LWControl* ctl_SNAP_PROJ_ORTHO;
extern st_LWControl* ctl_SNAP_ANGLE_bool;
extern st_LWControl* ctl_SNAP_ANGLE_CHOICE;
extern st_LWControl* ctl_SNAP_ANGLE;
extern st_LWControl* ctl_SNAP_GRID_MODE;
extern st_LWControl* ctl_SNAP_GRID_VALUE;
extern st_LWControl* ctl_SNAP_CLEAR;

// The command's activation. A version other than 3 answers 1 and does
// nothing. Otherwise keeps the host's access, loads both option stores and
// opens the panel, or closes it when it is open. Answers 0.
int Activate_q_SNAP(int version, GlobalFunc* global, void* local, void* serverData);

// Closed panel: builds the 36 controls, opens the panel (flags 0xc0) and
// shows the settings; nothing when the host offers no panel services.
// Open panel: destroys it when toggle is true, else nothing.
void showSNAPpanel(bool toggle);

// Sets every control's enabled state and value from the options. Forces the
// RULER SNAP switch off while SNAP is on but neither NEAR nor PROJECTION
// SNAP is, and a stored angle that is not above 0 (NaN included) to 0.
// Nothing while the panel is closed.
void RefreshPanelSNAP();

// The event callback of every control: takes the control's value into its
// setting, refreshes the panel and saves both option stores (a failed save
// shows "Cannot write to cfg file!"). Choices keep to their item range, the
// corner wraps into 0..3, the sliders clamp to 1..100, switches store 0 or
// 1, and a number that is not finite leaves its setting as it was.
void eventSNAP(st_LWControl* control, void* data);

// The panel's close callback: forgets the panel and its controls.
void closePanSnap(st_LWPanel* panel, void* data);

// Saves both option stores; on failure shows the host error "Cannot write to
// cfg file!". Answers whether both were written.
bool SaveSnapOptions();

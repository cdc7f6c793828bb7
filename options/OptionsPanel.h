#pragma once
// The options command "MENU_ZARVO2020_ZARVOOptions" and its panel: a modal
// host form panel with the plug-in's general settings (preset folder, unit
// system, display precisions, mouse steps, snap threshold, NURBS display
// divisions) and the about, online help and default buttons. The values
// live in the options root (g_opt) and in the legacy block (options); the
// options are loaded when the command starts and saved only when the user
// confirms the panel.
//
// Every function runs on the host's thread inside one activation; the panel
// exists only inside Paneloptions.

#include "sdk/Module.h"
#include "sdk/XPanel.h"

// The host's panel functions and the panel being shown; both null outside
// Paneloptions.
extern const st_LWXPanelFuncs* xpanfoptions;
extern st_LWXPanel* paneloptions;

// The control ids of the panel, in the panel's order.
enum e_OptionsControl : unsigned long {
  OPTCTL_ABOUT = 0x8001,
  OPTCTL_HELP,
  OPTCTL_INFO,
  OPTCTL_PRESET_PATH,
  OPTCTL_UNITS,
  OPTCTL_DIGITS,
  OPTCTL_KNOT_DIGITS,
  OPTCTL_WEIGHT_STEP,
  OPTCTL_ANGLE_STEP,
  OPTCTL_SNAP_THRESHOLD,
  OPTCTL_NURBS_DIVISIONS,
  OPTCTL_DEFAULTS,
};

// The host's activation of the command. A version other than 3 answers 1
// and does nothing. Otherwise: keeps the host's access, loads the options,
// shows the panel; when the user confirms, saves the options and reports
// "ZARVO options saved." or the error "Cannot write to cfg file!". Answers 0.
int Activate_q_ZARVOOptions(int version, GlobalFunc* global, void* local, void* serverData);

// Builds, fills and shows the panel modally and, when the user confirmed,
// stores every control's value (clamped into its range; a preset folder of
// 260 characters or more is refused with "Preset path too long!"). Answers
// the host's result of showing it: non-zero when confirmed, 0 when cancelled
// or when the host has no panel service or the options objects are missing.
int Paneloptions();

// Writes the current option values into the panel's controls.
void SetOptionsPanel();

// The change callback: on track and value events, clamps the edited
// "Distance Precision [digit]" (0..9), "Knot Precision [digit]" (2..9),
// "Snap Threshold [pix]" (1..30) or "Nurbs Divisions" (1..256) and writes it
// back into the control. Other controls and events are ignored.
void ChgFunc(st_LWXPanel* panel, unsigned long controlId, unsigned long valueId, int eventType);

// The buttons. About: the host's OK/cancel box "About ZARVO." with the
// version and the maker's notice (the answer is ignored). Help: the online
// help page. Defaults: the legacy and tree defaults (with their two
// messages), then the panel shows them; they are saved only if the user
// then confirms.
void BtnAboutFunc(st_LWXPanel* panel, int controlId);
void BtnHelpFunc(st_LWXPanel* panel, int controlId);
void BtnDefaultFunc(st_LWXPanel* panel, int controlId);

#pragma once
// The "Railing Preset" popup of the older railing and stair panels: its
// items are the presets of the options' last-used railing ("Railing"), then
// "<Save Preset>" and "<Open Folder>". The panels never show a current item.

// What the panels answer as the popup's current item: always -1.
extern int railing_popup_index;

// The item count, the names rebuilt from the preset folder first; 0 when
// the options hold no railing.
int railing_popupcount(void* data);
// The text of item i ("" for an empty one); null for an index outside the
// items or without a railing.
const char* railing_popupname(void* data, int i);
// Item i chosen: a preset loaded, a new preset saved or the folder opened
// (the popup manager's choice); false, nothing done, without a railing.
bool railing_popupchoose(int i);

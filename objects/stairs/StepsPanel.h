#pragma once
// The steps and railing controls of a stair's numeric panel, declared from a
// step definition: the "Steps" group (form, reduction, optionally the sides
// per segment and the platform choice, depth, step snap, height, and the
// plate thickness and offset, enabled only for "Steps"), then the "Railing"
// group (the railing kind, left and right, the preset and the rail heights
// and offset, each enabled only where that kind uses it). The paths start at
// the panel's step definition by its class key, the step snap at the
// options root.

class NumPanel;
struct s_PanGenHelper;

void AddStepsPanel(NumPanel& panel, s_PanGenHelper& gen, bool withPlatform, bool withSidesPerSeg);

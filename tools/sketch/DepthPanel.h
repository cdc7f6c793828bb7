#pragma once

// The depth controls an input tool's panel ends with, for objects that have
// a depth: the tool base's "2D"/"3D" switch and the depth value, which is
// edited only in 3D.

class NumPanel;
class TagPath;
struct s_PanGenHelper;

// depthPath builds the path of the depth value (the tool's own field or the
// tool base's); lowest is the least value the control takes.
void AddDepthControls(NumPanel& panel, s_PanGenHelper& gen, void (*depthPath)(TagPath&), double lowest);

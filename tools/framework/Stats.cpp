#include "tools/framework/Stats.h"

Stats::~Stats() = default;

void Stats::Draw(Viewport&, Scene&) {}

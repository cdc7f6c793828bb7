#pragma once
// The colour and brush-size values every drawing call hands through to the
// viewport (BaseViewport.h) unchanged: a colour index, and a point size from
// 0 to 3, larger being bigger.

#include <cstdint>

using e_Col = std::int32_t;
using e_BrushSize = std::int32_t;

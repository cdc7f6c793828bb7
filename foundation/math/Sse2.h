#pragma once
// The two-lane forms some hot loops use where the processor has SSE2 (every
// x86-64 build): they make the plain forms' comparisons and products in the
// same order, so no result depends on which form runs.

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#define ZARVO_SSE2 1
#endif

#pragma once
// QSPrintf: bounded printf-style formatting into a caller's character buffer,
// the general formatting helper of the whole system.

#include "foundation/text/QFormat.h"

// Formats into buffer, which holds size bytes: at most size - 1 characters and
// the terminator are written (nothing when size <= 0, so buffer may then be
// null). Returns the length the complete output would have, without the
// terminator, or a negative value on a formatting error.
int QSPrintf(char* buffer, int size, const char* format, ...) ZARVO_PRINTF_FORMAT(3, 4);

#pragma once
// The formatted-text functions over the C library's scanners and printers,
// for strings, text files and the text lines of library files.
//
// Results are the C library's own: the number of items scanned (-1 at end of
// input) or of characters printed (negative on an output error).

#include <cstdio>

// Lets the compiler check printf- and scanf-style arguments against the
// format (arguments from position `first`; format at position `fmt`).
#if defined(__GNUC__)
#define ZARVO_PRINTF_FORMAT(fmt, first) __attribute__((format(printf, fmt, first)))
#define ZARVO_SCANF_FORMAT(fmt, first) __attribute__((format(scanf, fmt, first)))
#else
#define ZARVO_PRINTF_FORMAT(fmt, first)
#define ZARVO_SCANF_FORMAT(fmt, first)
#endif

// vsscanf over text; -1 when text or fmt is null.
int QSScanf(const char* text, const char* fmt, ...) ZARVO_SCANF_FORMAT(2, 3);

// vfscanf over file; -1 at end of input and when file or fmt is null.
int QFScanf(std::FILE* file, const char* fmt, ...) ZARVO_SCANF_FORMAT(2, 3);

// vfprintf into file; -1 when file or fmt is null.
int QFPrintf(std::FILE* file, const char* fmt, ...) ZARVO_PRINTF_FORMAT(2, 3);

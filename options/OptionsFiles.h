#pragma once
// The two options files of a host system, in the per-user, per-platform,
// per-version folder: "options_hw<system number>.cfg", the raw 3,000-byte
// legacy block, and the same name with "g" appended, the bare payload of the
// options root. Every activation loads both; the older tools save both after
// every change.
//
// Loading never fails the caller: a missing, short or foreign legacy file
// gives the legacy defaults, a missing or empty tree file leaves the tree as
// it is, and a tree file that cannot be read gives a fresh default root.
// After every load the library tree (g_lib) is rebuilt from the preset
// folder of the options just loaded.
//
// Saving writes each file through FileSave (a temporary file beside it that
// then replaces it), so a save that fails half-way leaves the old file
// whole: no setting is lost to a full disk or a protected folder. A file
// reached through a symbolic link is saved where the link points; a
// read-only file, or a path that is a folder, FIFO or device, is left as it
// is and the save fails. Loading does not read such a path either: the user
// gets a warning and the file counts as missing.

#include <cstddef>
#include <cstdint>

#include "foundation/ownership/SObject.h"

class OptLeg;
class Opt;

// Reads both files into the objects the holders hold (both must hold one);
// may replace the root that `opt` holds. True when at least one file was read
// whole.
bool LoadOptions(SObject<OptLeg>& leg, SObject<Opt>& opt);

// As LoadOptions, for a load while tools may hold links into the root: a
// tree file that cannot be imported leaves the root `opt` holds untouched
// (no fresh root) and sets treeDamaged; otherwise treeDamaged is false.
bool LoadOptionsKeepRoot(SObject<OptLeg>& leg, SObject<Opt>& opt, bool& treeDamaged);

// How many loads (of either kind, with both holders set) have run: a reader
// that met a damaged tree file waits for the next load before it tries the
// file again.
unsigned LoadOptionsCount();

// Writes both files: 1 when both were written whole, else 0 (also when a
// holder is empty, when there is no home folder, and when the legacy file
// could not be written, in which case the tree file is not touched either).
int SaveOptions(SObject<OptLeg>& leg, SObject<Opt>& opt);

// The in-memory halves of a load, for the loader above and for readers of
// damaged files. A legacy image of n bytes (null when there is no file): the
// whole block when n >= 3,000 (true), else its first 32 bytes (when there are
// that many) and the defaults; a foreign version gives the defaults; values
// are clamped afterwards. A tree payload: imported at version 0.0 with damaged
// values repaired, or, when it cannot be imported, `opt` gets a fresh root.
bool LegacyFromFileBytes(OptLeg& leg, const std::uint8_t* bytes, std::size_t n);
void ImportOptionsTree(SObject<Opt>& opt, const std::uint8_t* bytes, std::size_t n);

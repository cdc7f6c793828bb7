#pragma once
// Opt: the options root, the one tree that keeps the last used settings of
// every tool, object and utility family, plus a few global values: 97
// members, each a named field holding an option set or a single value. Tools
// link their parameter fields to the member of the same name (option
// linking), so they start with the stored values and hand changed values back
// before the options are saved.
//
// Exactly one instance lives while the plug-in is loaded, held by g_opt. A
// load of the options file may replace it (options/OptionsFiles.h), so code
// reaches the options through g_opt at every use and keeps no pointer into
// the tree across an activation. The root is bound to no gate: the options
// files are written from its payload directly.

#include "cells/GCell.h"
#include "foundation/ownership/SObject.h"

class GlobalOpt;

class Opt : public GCell {
  ZARVO_CELL_CLASS(Opt, GCell)
  ZARVO_CELL_FIELDS()

 public:
  static constexpr int kMemberCount = 97;

  // Every member at its initial value; nothing is read from disk.
  Opt();
  ~Opt() override;

  // Opt_SetDefault restores the default options (SetDefaultOpt),
  // Opt_SetPresetPathUser lets the user choose the preset folder
  // (GlobalOpt::SetUserPresetPath); any other message is ignored. No reply.
  SSlave<Cell> Processing(const Cell& message) override;
  // The tree import; a success sets the loaded flag (for good).
  bool Import(MemBlockR& r, double version) override;
  // Builds the members when the list holds 96 fields or fewer.
  void AllocTags() override;
  // Every member back to its initial value, the last member first: values
  // and option sets take their defaults (CloneBoolean keeps its value), each
  // member's field is marked changed, and the five members whose first field
  // the root sets at construction get that value again.
  void DefaultTags() override;
  // Only the "Modify" member back to its defaults (ModifyOpt::DefaultTags),
  // marked changed; nothing when the member is missing.
  void ModifyDefault();

  // Every member takes the value of a freshly constructed root, through the
  // stored form, so every field and every tool field linked to it keeps its
  // identity; then the preset folder is refreshed and "Default options
  // loaded!" is shown. Nothing changes (and nothing is shown) when the fresh
  // root cannot be exported.
  void SetDefaultOpt();

  // Keeps "FreezeErr" at no less than a tenth of the viewport pixel size:
  // raised (and marked changed) when pixelSize * 0.1 is strictly larger.
  void FreezeErrFix(double pixelSize);

  // The index of the member named `name` (exact, case-sensitive), searched
  // from the last member back, or -1; `serial` receives the position of the
  // declaration.
  static int StatTagFind980(const char* name, int& serial);

  // Whether a stored tree has been imported into this root.
  bool IsLoaded() const { return loaded; }

  // Member 0.
  GlobalOpt& Global() const;

 private:
  // Sets the first field of the members whose initial value differs from
  // their class default (the three auto-parent modes, two library kinds).
  void ApplyOverrides();

  bool loaded = false;
};

// The message cells the root answers.
class Opt_SetDefault : public Cell {
  ZARVO_CELL_CLASS(Opt_SetDefault, Cell)
};

class Opt_SetPresetPathUser : public Cell {
  ZARVO_CELL_CLASS(Opt_SetPresetPathUser, Cell)
};

// The options root of the plug-in: made at start-up, deleted at shutdown,
// replaced by a load that cannot read the stored tree.
extern SObject<Opt> g_opt;

// The unit system and decimals of printed lengths (Global -> Units -> System
// and Digits) of the root g_opt holds; both are left unchanged without one.
void GlobalUnits(int& system, int& digits);

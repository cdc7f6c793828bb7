#pragma once
// Scene: the live modelling state every tool and command acts on: the one
// tool event and the one viewport that the host-facing code fills for each
// mouse event, the work plane the last tool left behind, the lists of
// object wraps the scene knows and has selected, and the undo hooks.
// Exactly one lives while the plug-in runs, an LwScene made by start-up
// (lw_scene).
//
// The focus-and-choice machinery (a focused object or utility receiving the
// mouse, the scene's own snapping against its objects, the statistics) is
// built for completeness: the host routes its input through each tool's
// callbacks, so nothing here is reached on this host, and the wrap lists
// stay empty.

#include "cells/GCell.h"
#include "foundation/containers/Container.h"
#include "foundation/containers/DynamicArray.h"
#include "foundation/ownership/SMaster.h"
#include "foundation/ownership/SObject.h"
#include "foundation/text/DynamicString.h"
#include "tools/framework/Focus.h"
#include "tools/framework/LwEvent.h"
#include "tools/framework/LwViewport.h"
#include "tools/framework/Stats.h"
#include "tools/framework/Wrap.h"
#include "tools/snap/Ucs.h"

class BUndo;
class Choice;
class Hnd;
class MaterialsCell;

class Scene : public GCell {
  ZARVO_CELL_CLASS(Scene, GCell)

 public:
  // Every member as listed below; nothing is read or fetched.
  Scene();
  // The members in reverse order, then the root cell.
  ~Scene() override;

  // The scene processes no message: an empty reply.
  SSlave<Cell> Processing(const Cell& message) override;

  virtual void ScanMaterials(MaterialsCell& materials) = 0;
  virtual void DropActiveChoice() = 0;
  // Drops the wraps of objects that are gone (the last moved into the gap),
  // empties the plain-object wraps, drops dead observers from the list of
  // all wraps, and counts one all-sync.
  virtual void SyncAll();
  // Empties the selection and counts one selection-sync.
  virtual void SyncSel();
  virtual const BUndo& UndoC() const = 0;
  virtual BUndo& UndoM() = 0;

  // The stored work plane, a default one made on the first call; the same
  // object on every later call.
  Ucs* PrevUcsDefer();
  // Copies ucs into the stored work plane, or stores a copy of it when none
  // is stored yet.
  void StoreUcs(const Ucs& ucs);
  // Takes ownership of wrap (null: an empty answer): kinds 3 and 4 go to
  // the object wraps, every other kind to the plain ones; an observer joins
  // the list of all wraps (growth step) and another one is answered.
  SSlave<Wrap> MoveWrap(Wrap* wrap, int step);
  // Drops empty and invalid observers from the selection (the last moved
  // into the gap) and answers the first selected wrap, or an empty observer.
  SSlave<Wrap> CalcSelObj();

  // ---------------------------------------------- focus and choice
  // The focus is reset and made anew for the class key; the lists are
  // refreshed for object classes (all wraps only when more than 0.1 s
  // passed since the last reset) and for utilities.
  void ReAllocFocus(unsigned long long key);
  // Whether the focused class is key or derives from it; false without a
  // focus.
  bool IsFocusInherited(unsigned long long key) const;
  // Ends the current choice, deletes the focus and records the time.
  void ResetFocus();
  // Starts a choice in focus (counted) and clears the platform service's
  // message-shown flag (even without a focus); for a utility the lists are
  // synced and every valid selected wrap's buffer gets the wrap's
  // coordinate system. A tool without a parent object gets SetSuggest 2.
  void BeginChoice(int mode, SSlave<Choice> choice);
  // Ends the focused choice: an object's tool leaves its work plane and the
  // object's buffer is reset; a utility drops its object and the selected
  // wraps' buffers are reset.
  void EndChoice();
  // Runs the focused utility's change.
  void Modify();
  // After an undo: both lists synced.
  void RefreshAfterUndo();
  // The focus and the event's snapping feedback, then the statistics.
  void Draw(Viewport& vp);

  // Observers of the wraps whose world box the event ray passes within
  // distance (a bubble test in the free views, a box test in the principal
  // views), skipping wraps of kind 0 and the focused object's own wrap;
  // dead observers leave the list of all wraps.
  void CalcBB(Container<SSlave<Wrap>>& out, double distance);
  // The event's scene snapping pass for the work plane and the handle.
  void CalcSceneSnap(const Ucs& ucs, const SSlave<Hnd>& hnd);
  // The wrap of the nearest object surface under the event: none while no
  // object offers picks of its own.
  SSlave<Wrap> CalcPickObj();
  // One line per valid wrap of the four lists ("empty SL" for an empty
  // observer).
  void CalcStatsTexts(Container<DynamicString<char>>& out) const;

  int focusChoiceCount = 0;
  double focusResetTime = 0.0;
  SObject<Focus> focus;
  LwEvent event;
  LwViewport viewport;
  SObject<Ucs> prevUcs;
  SObject<Ucs> hoverUcs;
  Container<Wrap> gobjWraps;
  Container<Wrap> platfWraps;
  Container<SSlave<Wrap>> allWraps;
  Container<SSlave<Wrap>> selWraps;
  Stats stats;

 private:
  SSlave<Wrap> FocusWrap() const;
};

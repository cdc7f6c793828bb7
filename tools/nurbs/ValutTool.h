#pragma once
// The Valut tool ("Valut"): the regression vault's panel. It loads every
// case below the vault folder of the options ("Load All"), re-runs all
// cases or the active one and reports those that fail ("Test All", "Test
// Active"), opens the active case's folder, and at every build writes into
// the layer what the switches ask of the active case: its input scene, its
// expected scene or the last re-run's result; the re-run can also be drawn.
// It reads nothing from the layer and makes no pick tool, so its test asks
// for a build at every call.

#include "sdk/Module.h"
#include "sdk/XPanel.h"
#include "tools/nurbs/LwPlugin.h"

// Panel control ids.
enum : unsigned long {
  kValutCtlLoadAll = 0x8001,
  kValutCtlTestAll = 0x8002,
  kValutCtlActive = 0x8010,
  kValutCtlTestActive = 0x8011,
  kValutCtlOpenFolder = 0x8012,
  kValutCtlSceneIn = 0x8013,
  kValutCtlSceneOut = 0x8014,
  kValutCtlWriteTestObj = 0x8015,
  kValutCtlDrawTestObj = 0x8016,
};

class ValutLwPlugin : public LwPlugin<EditTool> {
 public:
  st_LWXPanel* Panel() override;
  // The active case's re-run drawn while "Draw Test Obj" is on; dirty 0.
  void Draw(st_LWWireDrawAccess* access) override;
  // With an active case: its input scene while "Write Scene In" is on, its
  // expected scene while "Write Scene Out" is on, the re-run's output while
  // "Write Test Obj" is on and the re-run is an edit operation.
  void UpdateMesh(st_MeshEditOp* op) override;
};

// The server's activation (version 4) and the adapter's two buttons (no
// panel binds them).
int ValutActivate(int version, GlobalFunc* global, void* local, void* serverData);
void ValutSelectAllEditToolFnc(st_LWXPanel* panel, int cid);
void ValutSaveToValutFnc(st_LWXPanel* panel, int cid);

// The panel's buttons. "Load All" asks "Vault is already Loaded. Reload
// again?" while cases are loaded (cancel keeps them), then loads the cases
// below the vault folder afresh, the first one active.
void ValutLoadAllFnc(st_LWXPanel* panel, int cid);
void ValutTestAllFnc(st_LWXPanel* panel, int cid);
void ValutTestActiveFnc(st_LWXPanel* panel, int cid);
// The active case's folder in the file browser; a warning names the folder
// when no browser could be started.
void ValutOpenFolderFnc(st_LWXPanel* panel, int cid);

// The "Active Vault " popup: the number of cases, and case i's folder (""
// for a case without one, null for an index outside the cases).
int vault_popupcount(void* data);
const char* vault_popupname(void* data, int index);

// The panel's values (instance ignored). Buttons read null and their sets
// answer 0. "Active Vault " reads the active index; a value outside the
// cases (negative ones too) selects case 0. The three write switches each
// read a value only while the active case has what they write (an input
// scene, an expected scene, a re-run that is an edit operation), and a set
// of one clears the other two; "Draw Test Obj" reads a value once the
// active case has been run.
void* GetValut(void* instance, unsigned long cid);
int SetValut(void* instance, unsigned long cid, void* value);

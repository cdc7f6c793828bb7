#pragma once
// The regression vault of the NURBS operations: cases (VaultObj) stored in
// case folders below the vault folder of the options ("Vault" Path),
// loaded, re-run and compared with their expected output, and the
// save-to-vault function every adapter tool's button reaches.
//
// A case folder holds one stored cell file per part, each a stream of one
// chunk (HddGate, VirtualGate::SaveCell):
//   "vault_obj.cell"  the case's header (always)
//   "opt.hcell"       the option cell          "sel.cell"       the input selection
//   "sel_out.cell"    the expected selection   "scene_in.nurbs" the input NURBS
//   "scene_out.nurbs" the expected NURBS
// A part file is written when the case has the part and read back only as
// one chunk of the class its header names.
//
// Comparisons are exact: a re-run passes only when it gives the very same
// numbers (a NaN never equals anything). The errors kept are the largest
// distances among the unequal pairs; a NaN distance leaves them as they were.
//
// Everything here runs on the host's thread; the global `vault` is not
// guarded.

#include "foundation/containers/Container.h"
#include "foundation/containers/DynamicArray.h"
#include "foundation/text/DynamicString.h"
#include "geometry/nurbs/Nurbs.h"
#include "geometry/nurbs/VaultObj.h"

template <class T>
class Element;
template <class T>
class PRef;
template <class T>
struct PntUv;

inline constexpr char kVaultObjFile[] = "vault_obj.cell";
inline constexpr char kVaultOptFile[] = "opt.hcell";
inline constexpr char kVaultSelFile[] = "sel.cell";
inline constexpr char kVaultSelOutFile[] = "sel_out.cell";
inline constexpr char kVaultSceneInFile[] = "scene_in.nurbs";
inline constexpr char kVaultSceneOutFile[] = "scene_out.nurbs";
// The folder below the vault folder that the save-to-vault function writes
// its cases into.
inline constexpr char kVaultSaveFolder[] = "FEATURE DISABLED IN RELEASE!";

// Each piece of a failure text is formatted within this many characters.
inline constexpr int kVaultErrPiece = 128;

// Positions (x, y, z) and UV entries (map, u, v) of two point sets.
template <class T>
struct PointsTestResult {
  bool posEqual = true;
  double posErr = 0;
  bool uvEqual = true;
  double uvErr = 0;

  void Alloc(const Points<T>& out, const Points<T>& expected);
  // " pnts:pos-err %.16f", " pnts:uv-err %.16f" for what differs.
  void PrintfErr(DynamicString<char>& s) const;
};

// Control-point references walked in step.
template <class T>
struct PRefTestResult {
  bool refEqual = true;
  bool weightEqual = true;
  double weightErr = 0;

  // The references differ when their point indices differ, when a names no
  // point (-1), or when their UV runs differ; the weights when they are not
  // exactly equal (the error grows to their absolute difference).
  void CompareCum(const PRef<T>& a, const PRef<T>& b);
  // " P:pnt_uv-err", " P:wght-err %.16f" for what differs.
  void PrintfErr(DynamicString<char>& s) const;
};

template <class T>
struct ElemTestResult {
  bool elemEqual = true;
  PRefTestResult<T> ref;

  // Unequal counts clear elemEqual; otherwise each pair goes to CompareCum.
  void Alloc(const Container<Element<T>>& out, const Container<Element<T>>& expected);
  // An empty slot equals only an empty slot. Elements of other kinds or
  // with other reference counts clear elemEqual; otherwise the references
  // are compared in step.
  void CompareCum(const Element<T>* a, const Element<T>* b);
  // " Elem-err", else the references' pieces.
  void PrintfErr(DynamicString<char>& s) const;
};

template <class T>
struct NurbsTestResult {
  PointsTestResult<T> points;
  ElemTestResult<T> elems;
  bool uvNamesEqual = true;
  bool matNamesEqual = true;

  // Points, elements, then the UV-map and material name lists.
  void Alloc(const Nurbs<T>& out, const Nurbs<T>& expected);
  // The points' and elements' pieces, then " UV-err", " Mat-err".
  void PrintfErr(DynamicString<char>& s) const;
};

template <class T>
struct VaultTestResult : NurbsTestResult<T> {
  bool selEqual = true;
  // The operation was re-created from its key and gave something to
  // compare; a case whose key names no operation does not pass.
  bool opRun = true;

  bool Passed() const;
  // The pieces above, then " Sel-err" and " Op-err"; nothing for a pass.
  void PrintfErr(DynamicString<char>& s) const;
};

// Exact comparisons of point positions and of UV entries. Unequal counts
// answer false and leave err; otherwise err grows to the largest distance
// of an unequal pair (3-D for positions, in (u, v) for UV entries).
template <class T>
bool ArrayIsEqualErr(double& err, const DynamicArray<Pnt<T>>& a, const DynamicArray<Pnt<T>>& b);
template <class T>
bool ArrayIsEqualErr(double& err, const DynamicArray<PntUv<T>>& a, const DynamicArray<PntUv<T>>& b);

// The loaded cases and the active one.
class VaultScript {
 public:
  Container<VaultObj> cases;
  int active = 0;

  // The active case; null when the index names none.
  VaultObj* Active() const;
  // Every case deleted, the active index 0.
  void Reset();
  // Appends, in path order, every sub-folder of folder at any depth that
  // holds a "vault_obj.cell" reading as one case header, with its parts
  // loaded. Nothing for a null or empty folder. Answers how many it added.
  int LoadValutObjRecur(const char* folder);
  // Runs the case; a case that does not pass is reported through the
  // host's message service: an error with the case folder and the failure
  // text.
  VaultTestResult<double> Test(VaultObj& c);
  // Every case in order; answers how many did not pass.
  int TestAll();
  // The active case, when there is one.
  void TestActive();
  // Whether the active case's last run can be written (IsWriteTestObj).
  bool IsValObjWriteTested() const;
};

// The cases of the plug-in, from load to unload.
extern VaultScript vault;

// The vault folder: the Path of the options' "Vault"; "" without one.
const char* VaultFolderOpt();

// A case name is one folder name: not empty, not "." or "..", without '/'
// and without control characters.
bool IsValidCaseName(const char* name);

// The body of every adapter tool's <Tool>SaveToValutFnc: result's case
// (its Vault(); nothing happens without one) is saved as the folder the
// user names in the "Case" text dialog below the vault folder's "FEATURE
// DISABLED IN RELEASE!". Shown as errors: "Vault path is not set!" (no
// vault folder in the options), "Invalid case name!" (with the name) and
// "Cannot write vault case!" (with the case folder). A cancelled dialog or
// override question saves nothing.
void SaveToValutCase(const BaseNurbsObject<double>* result);

extern template struct PointsTestResult<double>;
extern template struct PRefTestResult<double>;
extern template struct ElemTestResult<double>;
extern template struct NurbsTestResult<double>;
extern template struct VaultTestResult<double>;

/*
 * Stores NURBS regression cases in folders, loads them back, re-runs their operations and compares
 * the output with what was saved. Loading reads a folder's header first, because its class keys
 * decide which cells the other parts are read into. A run re-creates the operation from its key,
 * hands it the stored inputs, calls Alloc() and fills a result whose flags start true and are
 * cleared by differences; the errors beside them serve the failure text. The run's operation stays
 * in the case, where the write and draw switches find it. The global script holds the loaded cases
 * and the active index.
 */
#include "tools/nurbs/Vault.h"

#include <cmath>
#include <cstring>
#include <memory>

#include "cells/CellRegistry.h"
#include "cells/Tag.h"
#include "cells/gates/HddGate.h"
#include "cells/values/ScalarCells.h"
#include "foundation/platform/SysIO.h"
#include "foundation/sorting/SortArray.h"
#include "geometry/curves/PRef.h"
#include "geometry/nurbs/EditNurbs.h"
#include "geometry/surfaces/Element.h"
#include "geometry/surfaces/PntUv.h"
#include "host/LwSysIO.h"
#include "options/sets/VaultOpt.h"
#include "tools/nurbs/LwPlugin.h"
#include "tools/nurbs/NurbsFiles.h"

VaultScript vault;

namespace {

// The larger of err and d; a NaN distance leaves err as it was.
void Grow(double& err, double d) {
  if (d > err) err = d;
}

// A null slot reads as an empty name, so SameNames treats the two as equal.
const char* TextOf(const DynamicString<char>* s) { return s ? s->Text() : ""; }

// Names are compared slot by slot, so the same names in another order count as different.
bool SameNames(const Container<DynamicString<char>>& a, const Container<DynamicString<char>>& b) {
  if (a.count != b.count) return false;
  for (int i = 0; i < a.count; ++i)
    if (std::strcmp(TextOf(a.items[i]), TextOf(b.items[i])) != 0) return false;
  return true;
}

// folder joined with a case file's name.
Path<char> FileIn(const Path<char>& folder, const char* name) {
  Path<char> p(folder);
  p.JoinPath(name);
  return p;
}

bool SavePart(const Path<char>& folder, const char* name, const Cell* part) {
  // A part the case lacks counts as saved, so a case without a selection, say, can still save
  // successfully.
  if (!part) return true;
  HddGate gate(FileIn(folder, name));
  return gate.SaveCell(*part);
}

// A part of class key read from its file: null for key 0, an unregistered
// key, or a file that is not one chunk of that class importing whole.
Cell* LoadPart(const Path<char>& folder, const char* name, unsigned long long key) {
  if (key == 0) return nullptr;
  // The cell stays owned here until it has loaded whole; both failure returns below delete it, and
  // release() hands it to the caller.
  std::unique_ptr<Cell> part(CreateByKey(key));
  if (!part) return nullptr;
  HddGate gate(FileIn(folder, name));
  if (!gate.LoadCell(*part, key)) return nullptr;
  return part.release();
}

// Unlike LoadPart this takes no key, since the class is fixed. The caller owns the result; null
// means the file did not load.
Nurbs<double>* LoadScene(const Path<char>& folder, const char* name) {
  auto* n = new Nurbs<double>;
  HddGate gate(FileIn(folder, name));
  if (!LoadNurbsFile(gate, *n)) {
    delete n;
    return nullptr;
  }
  n->AllocPntTopo();
  return n;
}

// What a run's operation gives to compare: an edit operation's output, any
// other NURBS object itself.
const Nurbs<double>* OutputOf(const Cell* op) {
  // The edit operation is tried first, so an object that is both kinds gives its output. Null
  // means there is nothing to compare, which RunTest turns into a failed run.
  if (const auto* e = dynamic_cast<const EditNurbs<double>*>(op)) return e->OutNurbs();
  return dynamic_cast<const Nurbs<double>*>(op);
}

}  // namespace

// Any missing link (no option set, no tag, a tag holding something other than a string) gives "".
// The pointer leads into the option's own text, so copy it if it must outlast a change of the
// options, as SaveToValutCase does.
const char* VaultFolderOpt() {
  const VaultOpt* o = LwPluginOpt<VaultOpt>("Vault");
  const BTag* t = o ? o->TagAt(VaultOpt::kPath) : nullptr;
  const auto* s = t ? dynamic_cast<const StringCell*>(t->Get()) : nullptr;
  return s ? s->value.Text() : "";
}

// ------------------------------------------------------------ test results

template <class T>
bool ArrayIsEqualErr(double& err, const DynamicArray<Pnt<T>>& a, const DynamicArray<Pnt<T>>& b) {
  // Different counts leave err alone, so 5 points against 6 can be reported as unequal with an
  // error of 0. The returned flag, not err, decides whether a case passes.
  if (a.count != b.count) return false;
  bool equal = true;
  for (int i = 0; i < a.count; ++i) {
    const Vec3<T>& p = a.items[i].pos;
    const Vec3<T>& q = b.items[i].pos;
    // One NaN coordinate makes the pair unequal even against another NaN, while 0.0 and -0.0 are
    // equal. For a pair that differs only by 0.25 in y the distance is sqrt(0.0625) = 0.25.
    if (p.x == q.x && p.y == q.y && p.z == q.z) continue;
    equal = false;
    const double dx = double(p.x) - double(q.x), dy = double(p.y) - double(q.y), dz = double(p.z) - double(q.z);
    Grow(err, std::sqrt(dx * dx + dy * dy + dz * dz));
  }
  return equal;
}

template <class T>
bool ArrayIsEqualErr(double& err, const DynamicArray<PntUv<T>>& a, const DynamicArray<PntUv<T>>& b) {
  if (a.count != b.count) return false;
  bool equal = true;
  for (int i = 0; i < a.count; ++i) {
    const PntUv<T>& p = a.items[i];
    const PntUv<T>& q = b.items[i];
    // Entries with equal u and v but different map are unequal at distance 0, so a reported UV
    // error of 0 can still be a real difference.
    if (p.map == q.map && p.uv.x == q.uv.x && p.uv.y == q.uv.y) continue;
    equal = false;
    const double du = double(p.uv.x) - double(q.uv.x), dv = double(p.uv.y) - double(q.uv.y);
    Grow(err, std::sqrt(du * du + dv * dv));
  }
  return equal;
}

template <class T>
void PointsTestResult<T>::Alloc(const Points<T>& out, const Points<T>& expected) {
  // Flags are cleared here and never set back to true, so each run needs a fresh result.
  if (!ArrayIsEqualErr(posErr, out.pnt, expected.pnt)) posEqual = false;
  if (!ArrayIsEqualErr(uvErr, out.uv, expected.uv)) uvEqual = false;
}

template <class T>
void PointsTestResult<T>::PrintfErr(DynamicString<char>& s) const {
  if (!posEqual) s.PrintfAdd(kVaultErrPiece, " pnts:pos-err %.16f", posErr);
  if (!uvEqual) s.PrintfAdd(kVaultErrPiece, " pnts:uv-err %.16f", uvErr);
}

template <class T>
void PRefTestResult<T>::CompareCum(const PRef<T>& a, const PRef<T>& b) {
  // Two references that both hold -1 still count as different: the test on a.pnt alone clears the
  // flag.
  if (a.pnt != b.pnt || a.pnt == -1 || a.uv.start != b.uv.start || a.uv.count != b.uv.count) refEqual = false;
  const T wa = a.Weight(), wb = b.Weight();
  if (!(wa == wb)) {
    weightEqual = false;
    Grow(weightErr, std::fabs(double(wa) - double(wb)));
  }
}

template <class T>
void PRefTestResult<T>::PrintfErr(DynamicString<char>& s) const {
  if (!refEqual) s.PrintfAdd(kVaultErrPiece, " P:pnt_uv-err");
  if (!weightEqual) s.PrintfAdd(kVaultErrPiece, " P:wght-err %.16f", weightErr);
}

template <class T>
void ElemTestResult<T>::Alloc(const Container<Element<T>>& out, const Container<Element<T>>& expected) {
  if (out.count != expected.count) {
    elemEqual = false;
    return;
  }
  for (int i = 0; i < out.count; ++i) CompareCum(out.items[i], expected.items[i]);
}

template <class T>
void ElemTestResult<T>::CompareCum(const Element<T>* a, const Element<T>* b) {
  // With at least one pointer null, a != b holds exactly when the other is not null.
  if (!a || !b) {
    if (a != b) elemEqual = false;
    return;
  }
  const int n = a->CalcPRefCount();
  if (a->Type() != b->Type() || n != b->CalcPRefCount()) {
    elemEqual = false;
    return;
  }
  if (n <= 0) return;
  // Each element moves its own cursor, and k pairs the references by position. The count n, equal
  // on both sides by now, bounds the walk even if an iteration would go round a closed element.
  PntTopo pa = a->FreshPT();
  PntTopo pb = b->FreshPT();
  for (int k = 0; k < n; ++k) {
    ref.CompareCum(a->PC(pa), b->PC(pb));
    if (!a->IterElemP(pa) || !b->IterElemP(pb)) break;
  }
}

template <class T>
void ElemTestResult<T>::PrintfErr(DynamicString<char>& s) const {
  // A structural difference hides the reference pieces, though pairs compared before it may have
  // cleared the flags in ref as well.
  if (!elemEqual) {
    s.PrintfAdd(kVaultErrPiece, " Elem-err");
    return;
  }
  ref.PrintfErr(s);
}

template <class T>
void NurbsTestResult<T>::Alloc(const Nurbs<T>& out, const Nurbs<T>& expected) {
  // All four comparisons run whatever the earlier ones found, so one failure text can name several
  // differences.
  points.Alloc(out.points, expected.points);
  elems.Alloc(out.elements, expected.elements);
  if (!SameNames(out.uvNames, expected.uvNames)) uvNamesEqual = false;
  if (!SameNames(out.surfNames, expected.surfNames)) matNamesEqual = false;
}

template <class T>
void NurbsTestResult<T>::PrintfErr(DynamicString<char>& s) const {
  points.PrintfErr(s);
  elems.PrintfErr(s);
  if (!uvNamesEqual) s.PrintfAdd(kVaultErrPiece, " UV-err");
  if (!matNamesEqual) s.PrintfAdd(kVaultErrPiece, " Mat-err");
}

template <class T>
bool VaultTestResult<T>::Passed() const {
  // The base class depends on T, so its members are found only through this-> or a qualified name.
  const PointsTestResult<T>& p = this->points;
  const ElemTestResult<T>& e = this->elems;
  return p.posEqual && p.uvEqual && e.elemEqual && e.ref.refEqual && e.ref.weightEqual && this->uvNamesEqual &&
         this->matNamesEqual && selEqual && opRun;
}

template <class T>
void VaultTestResult<T>::PrintfErr(DynamicString<char>& s) const {
  NurbsTestResult<T>::PrintfErr(s);
  if (!selEqual) s.PrintfAdd(kVaultErrPiece, " Sel-err");
  if (!opRun) s.PrintfAdd(kVaultErrPiece, " Op-err");
}

// The template bodies live in this file, so other files can link only against the instantiations
// listed here. Another scalar type needs its own lines.
template bool ArrayIsEqualErr(double&, const DynamicArray<Pnt<double>>&, const DynamicArray<Pnt<double>>&);
template bool ArrayIsEqualErr(double&, const DynamicArray<PntUv<double>>&, const DynamicArray<PntUv<double>>&);
template struct PointsTestResult<double>;
template struct PRefTestResult<double>;
template struct ElemTestResult<double>;
template struct NurbsTestResult<double>;
template struct VaultTestResult<double>;

// -------------------------------------------------------------- the case

bool VaultObj::Save(const Path<char>& folder, SysIO& io, bool* cancelled) const {
  if (cancelled) *cancelled = false;
  if (folder.IsEmpty()) return false;
  // Declining the question returns false like a failure does; *cancelled is what lets the caller
  // stay silent instead of reporting a write error.
  if (SysIO::IsDir(folder.Text()) && !io.MessageOkCancel("Vault path already exit. Override?", folder.Text())) {
    if (cancelled) *cancelled = true;
    return false;
  }
  if (!SysIO::MakeDirRecur(folder.Text())) return false;
  // Every part is written, so that one failure does not keep the parts after
  // it from replacing their old files.
  bool ok = SavePart(folder, kVaultObjFile, this);
  // The call stands left of && on purpose: with ok first, a failed earlier part would
  // short-circuit and skip this write.
  ok = SavePart(folder, kVaultOptFile, option.Obj()) && ok;
  ok = SavePart(folder, kVaultSelFile, selection.Obj()) && ok;
  ok = SavePart(folder, kVaultSelOutFile, selectionOut.Obj()) && ok;
  ok = SavePart(folder, kVaultSceneInFile, sceneIn.Obj()) && ok;
  ok = SavePart(folder, kVaultSceneOutFile, sceneOut.Obj()) && ok;
  return ok;
}

// The header must already have been read into this case, since optKey, selKey and selOutKey come
// from it. A part that cannot be read becomes null without an error.
void VaultObj::Load(const Path<char>& folder) {
  path = folder;
  operation.ResetObj();
  option = LoadPart(folder, kVaultOptFile, optKey);
  selection = LoadPart(folder, kVaultSelFile, selKey);
  selectionOut = LoadPart(folder, kVaultSelOutFile, selOutKey);
  sceneIn = LoadScene(folder, kVaultSceneInFile);
  sceneOut = LoadScene(folder, kVaultSceneOutFile);
}

VaultTestResult<double> VaultObj::RunTest() {
  VaultTestResult<double> r;
  // The previous run is dropped before anything can fail, so after a failed creation the case
  // holds no stale operation to write or draw.
  operation.ResetObj();
  // The result is kept as a Cell so that one of the wrong class can still be deleted when the cast
  // fails; for an unknown key this deletes null, which does nothing.
  Cell* made = CreateByKey(opKey);
  auto* op = dynamic_cast<BaseNurbsObject<double>*>(made);
  if (!op) {
    delete made;
    r.opRun = false;
    return r;
  }
  operation = op;
  // Tolerance, options, selection and input scene all go in before Alloc(), and the output is read
  // after it.
  op->tol = tolerance;
  if (option.Obj()) op->Processing(*option);
  if (selection.Obj()) op->Processing(*selection);
  if (sceneIn.Obj()) op->Processing(*sceneIn);
  op->Alloc();
  // An expected part the case lacks is not compared. An expected scene with no output to set
  // against it fails as opRun, not as a difference.
  if (const auto* expected = dynamic_cast<const Nurbs<double>*>(sceneOut.Obj())) {
    if (const Nurbs<double>* out = OutputOf(op)) {
      r.Alloc(*out, *expected);
    } else {
      r.opRun = false;
    }
  }
  if (const Cell* expected = selectionOut.Obj()) {
    const Cell* got = op->SelOutCellP();
    // An operation that gives no output selection fails when one is expected.
    r.selEqual = got && got->IsEqual(*expected);
  }
  return r;
}

// Before the first run the operation is null, the cast gives null and the answer is false.
bool VaultObj::IsWriteTestObj() const { return dynamic_cast<const EditNurbs<double>*>(operation.Obj()) != nullptr; }

// ----------------------------------------------------------- the script

VaultObj* VaultScript::Active() const {
  // The index may be stale or out of range: 5 with two cases loaded gives null, so callers must
  // test the result.
  return active >= 0 && active < cases.count ? cases.items[active] : nullptr;
}

void VaultScript::Reset() {
  cases.Reset();
  active = 0;
}

// Cases are added behind those already loaded; call Reset() first for a fresh load.
int VaultScript::LoadValutObjRecur(const char* folder) {
  if (!folder || !*folder) return 0;
  Container<QDIR> dirs;
  SysIO::ScanDirectories(dirs, folder, "*", true);
  // The listing comes in the file system's order; the cases keep one of
  // their own from run to run.
  if (dirs.count > 1) SortCont(dirs.items, 0, dirs.count - 1);
  int added = 0;
  for (int i = 0; i < dirs.count; ++i) {
    const Path<char> dir(dirs.items[i]->path);
    const Path<char> header = FileIn(dir, kVaultObjFile);
    if (!SysIO::IsFile(header.Text())) continue;
    auto c = std::make_unique<VaultObj>();
    HddGate gate(header);
    // A header that does not read skips the folder silently, and c deletes the half-made case.
    // Load() has to come after this, as it uses the keys read here.
    if (!gate.LoadCell(*c)) continue;
    c->Load(dir);
    // release() passes ownership to the container, and the call's result replaces its item array.
    cases.items = MoveItemToCont(cases.items, cases.count, cases.capacity, c.release(), 16);
    ++added;
  }
  return added;
}

VaultTestResult<double> VaultScript::Test(VaultObj& c) {
  const VaultTestResult<double> r = c.RunTest();
  if (!r.Passed()) {
    DynamicString<char> text;
    r.PrintfErr(text);
    sys.ObjDefer()->MessageError(c.path.Text(), text.Text());
  }
  return r;
}

int VaultScript::TestAll() {
  // Null slots are skipped and not counted as failures.
  int failed = 0;
  for (int i = 0; i < cases.count; ++i)
    if (VaultObj* c = cases.items[i]; c && !Test(*c).Passed()) ++failed;
  return failed;
}

void VaultScript::TestActive() {
  if (VaultObj* c = Active()) Test(*c);
}

bool VaultScript::IsValObjWriteTested() const {
  const VaultObj* c = Active();
  return c && c->IsWriteTestObj();
}

// ------------------------------------------------------- saving a case

bool IsValidCaseName(const char* name) {
  if (!name || !*name || std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) return false;
  for (const char* p = name; *p; ++p) {
    // Without the unsigned type, bytes of UTF-8 letters could be negative and fail the control
    // test: 0xC3 is 195 here but -61 as a signed char, which is below 0x20.
    const unsigned char c = static_cast<unsigned char>(*p);
    if (c == '/' || c < 0x20 || c == 0x7F) return false;
  }
  return true;
}

void SaveToValutCase(const BaseNurbsObject<double>* result) {
  if (!result) return;
  // Owns the case through all the early returns below.
  std::unique_ptr<VaultObj> c(result->Vault());
  if (!c) return;
  LwSysIO* io = sys.ObjDefer();
  Path<char> folder(VaultFolderOpt());
  // Without a vault folder the case would land at the root of the disk.
  if (folder.IsEmpty()) {
    io->MessageError("Vault path is not set!", nullptr);
    return;
  }
  // The folder is not empty here, so n is at least 1 and n - 1 is a valid index. "/v" gains a
  // slash and "/v/" keeps its own, so both lead to the same save folder.
  const std::size_t n = std::strlen(folder.Text());
  if (folder.Text()[n - 1] != '/') folder.AddString("/");
  folder.AddString(kVaultSaveFolder);
  const char* name = io->GetStringDialogTitled("Case", nullptr);
  if (!name) return;
  // The check precedes the join: a name such as "../x" is refused for its slash and cannot lead
  // out of the save folder.
  if (!IsValidCaseName(name)) {
    io->MessageError("Invalid case name!", name);
    return;
  }
  folder.AddString("/", name);
  bool cancelled = false;
  if (!c->Save(folder, *io, &cancelled) && !cancelled) io->MessageError("Cannot write vault case!", folder.Text());
}

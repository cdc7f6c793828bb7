#include "tools/framework/BShapeLibrary.h"

namespace {

BShapeLibrary::Factory g_factory = nullptr;

}  // namespace

void BShapeLibrary::InstallFactory(Factory f) { g_factory = f; }

BShapeLibrary* BShapeLibrary::Create() {
  if (g_factory) {
    if (BShapeLibrary* lib = g_factory()) return lib;
  }
  return new BShapeLibrary;
}

void BShapeLibrary::IniElemRootPathNotify(Elements* elems, const char* root, void* notify) {
  (void)notify;
  elements = elems;
  rootFolder.SetString(root ? root : "");
}

void BShapeLibrary::ChangeLibIndex_LOCK(int index, bool rescan) {
  (void)rescan;
  const int n = records.count;
  recordIndex = n > 0 ? (index < 0 ? 0 : index % n) : -1;
}

st_LIB_OPTIONS* BShapeLibrary::CurRecord() const {
  return recordIndex >= 0 && recordIndex < records.count ? records[recordIndex] : nullptr;
}

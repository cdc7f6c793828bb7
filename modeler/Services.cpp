// The global services the host answers by name: state query, surface
// functions, scene objects, messages, file requester, colour picker,
// directory info, the three values, the key state and the two panel
// services. Each entry finds the current host and answers nothing useful
// (null, 0) when there is none.

#include <cstdint>
#include <cstring>
#include <string>

#include "modeler/Host.h"
#include "sdk/Command.h"

namespace modeler {

namespace {

// Plug-ins may pass null for a text; building a std::string from null is undefined, so null
// becomes the empty string.
std::string Text(const char* s) { return s ? std::string(s) : std::string(); }

// ---- "LWM: State Query 3" ----

const char* QueryObject() {
  Host* h = Host::Current();
  return h ? h->Intern(h->scene.CurrentObject().name) : nullptr;
}

// The buffer itself: a name the plug-in writes into it becomes the current
// surface.
const char* QuerySurface() {
  Host* h = Host::Current();
  return h ? h->SurfaceBuffer() : nullptr;
}

// Answers for kind 1 only, with the current texture map. The type is zeroed before any check, so a
// caller who gets null also finds 0 there and not an old value.
const char* QueryVMap(int kind, unsigned int* type) {
  Host* h = Host::Current();
  if (type) *type = 0;
  if (!h || kind != 1 || h->scene.currentTexture.empty()) return nullptr;
  if (type) *type = VMAP_TXUV;
  return h->Intern(h->scene.currentTexture);
}

// A null object means the current one. Another object's name gives an empty list rather than null,
// so null is left to mean that there is no host.
const char* QueryLayerList(int selector, const char* object) {
  Host* h = Host::Current();
  if (!h) return nullptr;
  if (object && h->scene.CurrentObject().name != object) return h->Intern("");
  std::string list;
  for (int n : h->LayersOf(selector)) {
    if (!list.empty()) list += ' ';
    list += std::to_string(n);
  }
  // The text is built in a local string, whose own buffer would be gone after the return. Layers 1
  // and 3 come out as "1 3".
  return h->Intern(list);
}

// The tables in this file are filled by position, so the order of the entries must follow the
// struct the plug-in was built against. Plug-ins get the table's address, not a copy.
st_LWStateQueryFuncs stateQuery = {&QueryObject, &QuerySurface, &QueryVMap, &QueryLayerList};

// ---- "Surface Functions 3" ----

st_LWSurface* SurfaceHandle(Id id) {
  // A handle is the surface's id dressed up as a pointer and must never be dereferenced. Unlike a
  // real address it stays usable when the surface list moves in memory.
  return reinterpret_cast<st_LWSurface*>(static_cast<std::uintptr_t>(id));
}

// Turns a handle back into a surface by searching the current object for its id. A handle whose id
// is not there gives null, so callers must check the result.
Surface* SurfaceOf(Host& h, st_LWSurface* handle) {
  const Id id = reinterpret_cast<std::uintptr_t>(handle);
  for (Surface& s : h.scene.CurrentObject().surfaces)
    if (s.id == id) return &s;
  return nullptr;
}

// Null stands for the current object. Any other name but the current one makes the surface lookups
// come back empty.
bool IsCurrentObject(Host& h, const char* object) {
  return !object || h.scene.CurrentObject().name == object;
}

// Null covers every miss alike: no host, no name, another object or no surface of that name.
st_LWSurface* SurfaceByName(const char* name, const char* object) {
  Host* h = Host::Current();
  if (!h || !name || !IsCurrentObject(*h, object)) return nullptr;
  Surface* s = h->scene.CurrentObject().FindSurface(name);
  return s ? SurfaceHandle(s->id) : nullptr;
}

st_LWSurface** SurfacesByObject(const char* object) {
  // The array outlives the call because it is static, but the next call refills it. A caller who
  // needs two lists must copy the first.
  static std::vector<st_LWSurface*> list;
  list.clear();
  Host* h = Host::Current();
  if (h && IsCurrentObject(*h, object))
    for (const Surface& s : h->scene.CurrentObject().surfaces) list.push_back(SurfaceHandle(s.id));
  // The terminator is added even when there is no host or the object is another one, so the result
  // is never null. Two surfaces give two handles and a null.
  list.push_back(nullptr);
  return list.data();
}

const char* SurfaceName(st_LWSurface* surface) {
  Host* h = Host::Current();
  Surface* s = h ? SurfaceOf(*h, surface) : nullptr;
  return s ? h->Intern(s->name) : nullptr;
}

// Knows the one channel "BaseColor", and checks the channel before the handle. A null handle gets
// three zeros, while a handle that matches no surface gets null.
double* SurfaceFloat(st_LWSurface* surface, const char* channel) {
  static double noSurface[3] = {0, 0, 0};
  Host* h = Host::Current();
  if (!h || !channel || std::strcmp(channel, "BaseColor") != 0) return nullptr;
  if (!surface) return noSurface;
  Surface* s = SurfaceOf(*h, surface);
  // This is the surface's own colour and not a copy, so a value written through the pointer
  // changes the scene.
  return s ? s->color : nullptr;
}

st_LWSurfaceFuncs surfaceFuncs = {&SurfaceByName, &SurfacesByObject, &SurfaceName, &SurfaceFloat};

// ---- "Scene Objects 6" ----

std::vector<std::pair<std::uint32_t, const VMap*>> MapsOf(Host& h, std::uint32_t type) {
  // Lists the vertex maps of the current object once per type and name, in the order of the
  // layers; type 0 takes them all. If layers 1 and 2 both hold a map "UV" of the same type, it is
  // listed once, with layer 1's record. The pointers lead into the scene, so the list must not be
  // kept across an edit.
  std::vector<std::pair<std::uint32_t, const VMap*>> out;
  for (const Layer& l : h.scene.CurrentObject().layers)
    for (const VMap& m : l.vmaps) {
      if (type != 0 && m.type != type) continue;
      bool seen = false;
      // Name and type must both match: two maps of one name but different types remain two
      // entries.
      for (const auto& o : out)
        if (o.second->type == m.type && o.second->name == m.name) seen = true;
      if (!seen) out.push_back({m.type, &m});
    }
  return out;
}

int NumVMaps(unsigned int type) {
  Host* h = Host::Current();
  return h ? static_cast<int>(MapsOf(*h, type).size()) : 0;
}

// The list is built anew on every call, so an index is good only with the same type it was counted
// under and until the scene's maps change.
const char* VMapName(unsigned int type, int index) {
  Host* h = Host::Current();
  if (!h) return nullptr;
  const auto maps = MapsOf(*h, type);
  if (index < 0 || index >= static_cast<int>(maps.size())) return nullptr;
  return h->Intern(maps[index].second->name);
}

// The dimension comes from the first layer that holds the map; an index out of range gives 0.
int VMapDim(unsigned int type, int index) {
  Host* h = Host::Current();
  if (!h) return 0;
  const auto maps = MapsOf(*h, type);
  return index < 0 || index >= static_cast<int>(maps.size()) ? 0 : maps[index].second->dim;
}

// The index counts over maps of all types. With a weight map first and a texture map second, the
// texture map is index 1 here but index 0 when listed by its own type.
unsigned int VMapType(int index) {
  Host* h = Host::Current();
  if (!h) return 0;
  const auto maps = MapsOf(*h, 0);
  return index < 0 || index >= static_cast<int>(maps.size()) ? 0 : maps[index].first;
}

st_LWObjectFuncs objectFuncs = {&NumVMaps, &VMapName, &VMapDim, &VMapType};

// ---- "Info Messages 2" ----

void Show(const char* kind, const char* a, const char* b) {
  // With no host the message is dropped. The title stays empty and the answer 0, as these kinds
  // ask nothing.
  if (Host* h = Host::Current()) h->journal.AddMessage(Message{kind, "", Text(a), Text(b), 0});
}
void MessageInfo(const char* a, const char* b) { Show("info", a, b); }
void MessageError(const char* a, const char* b) { Show("error", a, b); }
void MessageWarning(const char* a, const char* b) { Show("warning", a, b); }

int MessageOkCancel(const char* title, const char* a, const char* b) {
  Host* h = Host::Current();
  if (!h) return 0;
  const auto answer = h->script.NextOkCancel();
  // A missing answer is noted before the message is recorded, so the journal tells a forgotten
  // answer from a scripted cancel; both return 0.
  if (!answer) h->journal.Note("no scripted answer for an OK/cancel question: cancel");
  const int ok = answer.value_or(false) ? 1 : 0;
  h->journal.AddMessage(Message{"okcancel", Text(title), Text(a), Text(b), ok});
  return ok;
}

st_LWMessageFuncs messageFuncs = {&MessageInfo, &MessageError, &MessageWarning, &MessageOkCancel};

// ---- "File Request 2" ----

bool Fits(const std::string& s, int length) { return static_cast<long>(s.size()) < length; }

// The return value only says whether the request was handled. What became of it is in result: 1
// for a chosen file, 0 for cancel, -1 for a name that does not fit. A wrong version is refused
// before a scripted answer is used up.
int FileRequest(int version, st_LWFileReqLocal* req) {
  if (version != FILE_REQUEST_VERSION) return ACTIVATE_BAD_VERSION;
  Host* h = Host::Current();
  if (!h || !req) return -1;
  const char* kinds[] = {"?", "load", "save", "folder"};
  const std::string what = std::string("file request ") +
                           kinds[req->kind >= 1 && req->kind <= 3 ? req->kind : 0] + " \"" +
                           Text(req->title) + "\"";
  // The answer is optional twice over: the outer level is empty when the script has none left, the
  // inner one when the script says cancel.
  const auto answer = h->script.NextFile();
  if (!answer || !*answer) {
    h->journal.Note(what + (answer ? " -> cancel" : ": no scripted answer, cancel"));
    req->result = 0;
    return ACTIVATE_OK;
  }
  const std::string& full = **answer;
  std::string folder, base;
  if (req->kind == FREQ_DIRECTORY) {
    folder = full;
  } else {
    const std::size_t slash = full.find_last_of('/');
    // "/a/b.txt" splits into "/a" and "b.txt". With no slash the folder is empty and the whole
    // text is the base name. A folder request skips this and leaves the base name empty.
    folder = slash == std::string::npos ? std::string() : full.substr(0, slash);
    base = slash == std::string::npos ? full : full.substr(slash + 1);
  }
  // All lengths are checked before anything is copied, so a failure leaves the caller's buffers
  // untouched. Fits compares strictly to leave room for the terminating zero: "/a/b.txt" has 8
  // characters and needs a length of 9. The full name buffer is required, the other two may be
  // null.
  if (req->bufferLength <= 0 || !req->fullName || !Fits(full, req->bufferLength) ||
      !Fits(folder, req->bufferLength) || !Fits(base, req->bufferLength)) {
    h->journal.Note(what + " -> " + full + ": longer than the buffers, failed");
    req->result = -1;
    return ACTIVATE_OK;
  }
  std::memcpy(req->fullName, full.c_str(), full.size() + 1);
  if (req->folder) std::memcpy(req->folder, folder.c_str(), folder.size() + 1);
  if (req->baseName) std::memcpy(req->baseName, base.c_str(), base.size() + 1);
  req->result = 1;
  h->journal.Note(what + " -> " + full);
  return ACTIVATE_OK;
}

// ---- "Color Picker" ----

int ColorPicker(int version, st_LWColorPickLocal* req) {
  if (version != COLOR_PICKER_VERSION) return ACTIVATE_BAD_VERSION;
  Host* h = Host::Current();
  if (!h || !req) return -1;
  const std::string what = "colour pick \"" + Text(req->title) + "\"";
  const auto answer = h->script.NextColor();
  // No answer and a scripted cancel both set result to 0 and leave the caller's colour as it was;
  // only the note differs.
  if (!answer || !answer->ok) {
    h->journal.Note(what + (answer ? " -> cancel" : ": no scripted answer, cancel"));
    req->result = 0;
    return ACTIVATE_OK;
  }
  req->red = answer->rgb[0];
  req->green = answer->rgb[1];
  req->blue = answer->rgb[2];
  req->result = 1;
  // std::to_string writes six decimals, so red is noted as 1.000000 0.000000 0.000000.
  h->journal.Note(what + " -> " + std::to_string(answer->rgb[0]) + " " +
                  std::to_string(answer->rgb[1]) + " " + std::to_string(answer->rgb[2]));
  return ACTIVATE_OK;
}

// ---- "Directory Info", "Key State" ----

const char* DirectoryInfo(const char* kind) {
  Host* h = Host::Current();
  if (!h || !kind) return nullptr;
  auto it = h->settings.directories.find(kind);
  // Null means that the script or the settings gave no directory for this kind.
  return it == h->settings.directories.end() ? nullptr : h->Intern(it->second);
}

int CommandEvaluate(const char* command) {
  Host* h = Host::Current();
  if (!h || !command) return CMDERR_BADARGS;
  // The caller is plug-in code reached through a plain function pointer, so an exception must not
  // travel out through it; it becomes an error code instead.
  try {
    return h->Evaluate(command);
  } catch (...) {
    return CMDERR_FAILED;
  }
}

int KeyState(int key) {
  Host* h = Host::Current();
  if (!h || key < 0 || key > 2) return 0;
  // The key is a bit number, not a mask. With keys at 5, keys 0 and 2 answer 1 and key 1 answers
  // 0.
  return (h->settings.keys >> key) & 1;
}

// ---- "LWXPanel" ----

XPanels* XP() {
  Host* h = Host::Current();
  return h ? &h->XPanelService() : nullptr;
}

// The one place where the drawing functions below reach the journal. With a null region or no host
// the operation is dropped.
void RecordPanelDraw(void* region, const DrawOp& op) {
  Host* h = Host::Current();
  // Regions are handed out only while a drawing control is being drawn.
  if (h && region) h->journal.AddDrawOp(op);
}

void DrawRGBBox(void* region, int r, int g, int b, int x, int y, int w, int hgt) {
  DrawOp op;
  op.kind = DrawOp::kBox;
  op.rect[0] = x, op.rect[1] = y, op.rect[2] = w, op.rect[3] = hgt;
  op.colour[0] = r, op.colour[1] = g, op.colour[2] = b;
  RecordPanelDraw(region, op);
}
void DrawBox(void* region, int colour, int x, int y, int w, int hgt) {
  DrawOp op;
  op.kind = DrawOp::kBox;
  op.rect[0] = x, op.rect[1] = y, op.rect[2] = w, op.rect[3] = hgt;
  // A single colour number goes in the first slot and -1 in the others, which tells it apart in
  // the journal from the red, green and blue of DrawRGBBox.
  op.colour[0] = colour, op.colour[1] = -1, op.colour[2] = -1;
  RecordPanelDraw(region, op);
}
void DrawBorder(void* region, int indent, int x, int y, int w, int hgt) {
  DrawOp op;
  op.kind = DrawOp::kBorder;
  op.arg = indent;
  op.rect[0] = x, op.rect[1] = y, op.rect[2] = w, op.rect[3] = hgt;
  RecordPanelDraw(region, op);
}
void DrawLine(void* region, int colour, int x1, int y1, int x2, int y2) {
  DrawOp op;
  op.kind = DrawOp::kPanelLine;
  // For a line the four slots hold its two end points, not a corner with width and height.
  op.rect[0] = x1, op.rect[1] = y1, op.rect[2] = x2, op.rect[3] = y2;
  op.colour[0] = colour;
  RecordPanelDraw(region, op);
}
void DrawText(void* region, int colour, int x, int y, const char* text) {
  DrawOp op;
  op.kind = DrawOp::kPanelText;
  // A text has only a position; the other two slots keep whatever DrawOp starts with.
  op.rect[0] = x, op.rect[1] = y;
  op.colour[0] = colour;
  op.text = Text(text);
  RecordPanelDraw(region, op);
}

st_LWXPDrawFuncs xpDraw = {&DrawRGBBox, &DrawBox, &DrawBorder, &DrawLine, &DrawText};

st_LWXPanel* XCreate(int type, const st_LWXPanelControl* controls) {
  XPanels* x = XP();
  return x ? x->Create(type, controls) : nullptr;
}
void XDestroy(st_LWXPanel* p) {
  if (XPanels* x = XP()) x->Destroy(p);
}
void XDescribe(st_LWXPanel* p, const st_LWXPanelDataDesc* d, st_LWXPanelGetFunc* g,
               st_LWXPanelSetFunc* s) {
  if (XPanels* x = XP()) x->Describe(p, d, g, s);
}
void XHint(st_LWXPanel* p, unsigned long cid, const LWXPanelHint* hints) {
  if (XPanels* x = XP()) x->Hint(p, cid, hints);
}
// Each step may find nothing (no host, an unknown panel, an unknown control), and null then passes
// down the chain. The result is the pointer last stored by XSetData, handed back as it is.
void* XGetData(st_LWXPanel* p, unsigned long cid) {
  XPanels* x = XP();
  XPanelRecord* r = x ? x->Find(p) : nullptr;
  XControl* c = r ? r->Control(cid) : nullptr;
  return c ? c->userData : nullptr;
}
void XSetData(st_LWXPanel* p, unsigned long cid, void* data) {
  XPanels* x = XP();
  XPanelRecord* r = x ? x->Find(p) : nullptr;
  if (XControl* c = r ? r->Control(cid) : nullptr) c->userData = data;
}
void* XFormGet(st_LWXPanel* p, unsigned long cid) {
  XPanels* x = XP();
  return x ? x->FormGet(p, cid) : nullptr;
}
void XFormSet(st_LWXPanel* p, unsigned long cid, void* value) {
  if (XPanels* x = XP()) x->FormSet(p, cid, value);
}
void XViewRefresh(st_LWXPanel* p) {
  XPanels* x = XP();
  // A refresh is only counted here; nothing is redrawn by this call.
  if (XPanelRecord* r = x ? x->Find(p) : nullptr) ++r->refreshes;
}
int XPost(st_LWXPanel* p) {
  XPanels* x = XP();
  return x ? x->Post(p) : 0;
}
int XOpen(st_LWXPanel* p) {
  XPanels* x = XP();
  return x ? x->Open(p) : 0;
}

// The first entry is the address of another table, the drawing functions, so that one must live as
// long as this one; both are static.
st_LWXPanelFuncs xpanelFuncs = {&xpDraw,   &XCreate,  &XDestroy,  &XDescribe,    &XHint,
                                &XGetData, &XSetData, &XFormGet, &XFormSet, &XViewRefresh,
                                &XPost,    &XOpen};

// ---- "LWPanelServices" ----

ClassicPanels* CP() {
  Host* h = Host::Current();
  return h ? &h->ClassicPanelService() : nullptr;
}
st_LWPanel* PCreate(const char* title) {
  ClassicPanels* c = CP();
  return c ? c->Create(title) : nullptr;
}
void PDestroy(st_LWPanel* p) {
  if (ClassicPanels* c = CP()) c->Destroy(p);
}
// With no host the answer is 0 and no panel is touched, as in the other wrappers of this group.
int POpen(st_LWPanel* p, int flags) {
  ClassicPanels* c = CP();
  return c ? c->Open(p, flags) : 0;
}
void PClose(st_LWPanel* p) {
  if (ClassicPanels* c = CP()) c->Close(p);
}
void PSetPanel(st_LWPanel* p, int attribute, void* value) {
  if (ClassicPanels* c = CP()) c->SetPanel(p, attribute, value);
}
st_LWControl* PAddControl(st_LWPanel* p, const char* type, const st_LWPanControlDesc* desc,
                          const char* label) {
  ClassicPanels* c = CP();
  return c ? c->AddControl(p, type, desc, label) : nullptr;
}

st_LWPanelFuncs panelFuncs = {&PCreate, &PDestroy, &POpen, &PClose, &PSetPanel, &PAddControl};

// Packs the number into the pointer itself. The plug-in casts it back and must not dereference it.
void* Value(std::uint64_t v) { return reinterpret_cast<void*>(static_cast<std::uintptr_t>(v)); }

}  // namespace

st_LWXPanelFuncs* XPanels::Funcs() { return &xpanelFuncs; }
st_LWPanelFuncs* ClassicPanels::Funcs() { return &panelFuncs; }

// The entry point handed to plug-ins at activation. Names are compared by content and must match
// exactly; the second parameter is ignored, and an unknown name gives null.
void* Host::Global(const char* name, int) {
  Host* h = Current();
  if (!h || !name) return nullptr;
  const std::string n = name;
  if (n == GLOBAL_STATE_QUERY) return &stateQuery;
  if (n == GLOBAL_SURFACE_FUNCS) return &surfaceFuncs;
  if (n == GLOBAL_SCENE_OBJECTS) return &objectFuncs;
  if (n == GLOBAL_INFO_MESSAGES) return &messageFuncs;
  // Some services are a single function and not a table: the plug-in gets the function's own
  // address and must cast it back to the right type before calling.
  if (n == GLOBAL_FILE_REQUEST) return reinterpret_cast<void*>(&FileRequest);
  if (n == GLOBAL_COLOR_PICKER) return reinterpret_cast<void*>(&ColorPicker);
  if (n == GLOBAL_XPANEL) return &xpanelFuncs;
  if (n == GLOBAL_PANEL_SERVICES) return &panelFuncs;
  if (n == GLOBAL_DIRECTORY_INFO) return reinterpret_cast<void*>(&DirectoryInfo);
  // A value of 0 comes out as a null pointer, so the plug-in cannot tell it from a service that is
  // not there.
  if (n == GLOBAL_PRODUCT_INFO) return Value(h->settings.productInfo);
  if (n == GLOBAL_LOCALE_INFO) return Value(h->settings.localeInfo);
  if (n == GLOBAL_SYSTEM_ID) return Value(h->settings.systemId);
  if (n == GLOBAL_KEY_STATE) return reinterpret_cast<void*>(&KeyState);
  if (n == GLOBAL_COMMAND_EVALUATE) return reinterpret_cast<void*>(&CommandEvaluate);
  return nullptr;
}

}  // namespace modeler

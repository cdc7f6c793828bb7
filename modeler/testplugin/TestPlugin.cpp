// A small plug-in the modeler's tests load: a descriptor and a few servers
// of each class that exercise the host interface the way the real plug-in
// does. It uses nothing but the sdk/ declarations.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "sdk/Command.h"
#include "sdk/Globals.h"
#include "sdk/Module.h"
#include "sdk/PolygonType.h"
#include "sdk/Tool.h"
#include "sdk/XPanel.h"

namespace {

constexpr unsigned int kTagColour = SDK_ID4('C', 'O', 'L', 'R');
constexpr unsigned int kTagNote = SDK_ID4('N', 'O', 'T', 'E');
constexpr unsigned int kTypeTest = SDK_ID4('T', 'S', 'T', 'P');

int started = 0;

const st_LWMessageFuncs* Messages(GlobalFunc* global) {
  return static_cast<const st_LWMessageFuncs*>(global(GLOBAL_INFO_MESSAGES, 0));
}

// ---- "TestAddQuad": a unit quad with a tag, a UV per corner and a curve ----

int ActivateAddQuad(int version, GlobalFunc* global, void* local, void*) {
  if (version != COMMAND_INTERFACE_VERSION) return ACTIVATE_BAD_VERSION;
  auto* cmd = static_cast<st_LWModCommand*>(local);
  double size = cmd->argument && *cmd->argument ? std::atof(cmd->argument) : 1.0;
  st_MeshEditOp* op = cmd->editBegin(0, 0, OPSEL_USER);
  if (!op) return 0;
  const double corners[4][3] = {{0, 0, 0}, {size, 0, 0}, {size, size, 0}, {0, size, 0}};
  st_GCoreVertex* v[4];
  for (int i = 0; i < 4; ++i) v[i] = op->addPoint(op->state, corners[i]);
  st_GCorePolygon* quad = op->addFace(op->state, "Test", 4, v);
  op->polTag(op->state, quad, kTagColour, "Red");
  for (int i = 0; i < 4; ++i) {
    const float uv[2] = {static_cast<float>(corners[i][0] / size),
                         static_cast<float>(corners[i][1] / size)};
    op->pntVPMap(op->state, v[i], quad, VMAP_TXUV, "UV", 2, uv);
  }
  const float weight = 0.5f;
  op->pntVMap(op->state, v[0], VMAP_WGHT, "NURBS Weight", 1, &weight);
  // A curve through the first two corners, made like the quad but of its
  // own type, keeps the quad's tags.
  st_GCoreVertex* edge[2] = {v[0], v[1]};
  st_GCorePolygon* curve =
      op->addPoly(op->state, SDK_ID4('C', 'U', 'R', '2'), quad, "Nurbs Curve", 2, edge);
  op->polTag(op->state, curve, kTagNote, "two\npoints");
  const char* colour = op->polyTag(op->state, curve, kTagColour);
  op->done(op->state, EDERR_NONE, 0);
  char line[64];
  std::snprintf(line, sizeof line, "curve colour %s", colour ? colour : "(none)");
  Messages(global)->info("quad added", line);
  return 0;
}

// ---- "TestRemove": removes the selected polygons with their points ----

struct Collected {
  st_GCorePolygon* polygons[256];
  int count;
};

int CollectSelected(void* data, const st_EDPolygonInfo* info) {
  auto* c = static_cast<Collected*>(data);
  if ((info->flags & EDDF_SELECT) && c->count < 256) c->polygons[c->count++] = info->pol;
  return 0;
}

int ActivateRemove(int version, GlobalFunc* global, void* local, void*) {
  if (version != COMMAND_INTERFACE_VERSION) return ACTIVATE_BAD_VERSION;
  auto* cmd = static_cast<st_LWModCommand*>(local);
  st_MeshEditOp* op = cmd->editBegin(0, 0, OPSEL_USER);
  if (!op) return 0;
  Collected c{};
  op->polyScan(op->state, &CollectSelected, &c, OPLYR_PRIMARY);
  int afterwards = 0;
  for (int i = 0; i < c.count; ++i) {
    const st_EDPolygonInfo* info = op->polyInfo(op->state, c.polygons[i]);
    for (int k = 0; info && k < info->numPnts; ++k) op->remPoint(op->state, info->points[k]);
    op->remPoly(op->state, c.polygons[i]);
    op->remPoly(op->state, c.polygons[i]);  // removing twice is harmless
    if (op->polyInfo(op->state, c.polygons[i])) ++afterwards;
  }
  char line[96];
  std::snprintf(line, sizeof line, "removed %d, %d still known, %d points left", c.count,
                afterwards, op->pointCount(op->state, OPLYR_PRIMARY, EDCOUNT_ALL));
  op->done(op->state, EDERR_NONE, 0);
  Messages(global)->info(line, nullptr);
  return 0;
}

// ---- "TestDialogs": the dialogs and values the plug-in asks the host ----

GlobalFunc* dialogGlobal = nullptr;
char changedName[128];

void NoteChange(st_LWXPanel* panel, unsigned long cid, unsigned long, int event) {
  auto* xp = static_cast<const st_LWXPanelFuncs*>(dialogGlobal(GLOBAL_XPANEL, 0));
  if (!(event & XPEVENT_VALUE) || cid != 0x8000) return;
  const char* text = static_cast<const char*>(xp->formGet(panel, cid));
  std::snprintf(changedName, sizeof changedName, "%s", text ? text : "");
}

int ActivateDialogs(int version, GlobalFunc* global, void*, void*) {
  if (version != COMMAND_INTERFACE_VERSION) return ACTIVATE_BAD_VERSION;
  dialogGlobal = global;
  const st_LWMessageFuncs* msg = Messages(global);
  char line[1024];

  auto* request = reinterpret_cast<st_LWFileActivateFunc*>(global(GLOBAL_FILE_REQUEST, 0));
  char folder[260] = "", base[260] = "*.txt", full[260] = "";
  st_LWFileReqLocal req{};
  req.kind = FREQ_LOAD;
  req.title = "Open";
  req.fileType = "";
  req.folder = folder;
  req.baseName = base;
  req.fullName = full;
  req.bufferLength = 260;
  const int ran = request(FILE_REQUEST_VERSION, &req);
  std::snprintf(line, sizeof line, "file %d %d %s | %s | %s", ran, req.result, full, folder, base);
  msg->info(line, nullptr);

  auto* pick = reinterpret_cast<st_LWColorActivateFunc*>(global(GLOBAL_COLOR_PICKER, 0));
  st_LWColorPickLocal colour{};
  colour.title = "Colour";
  colour.red = 0.1f;
  const int picked = pick(COLOR_PICKER_VERSION, &colour);
  std::snprintf(line, sizeof line, "colour %d %d %.2f %.2f %.2f", picked, colour.result,
                colour.red, colour.green, colour.blue);
  msg->info(line, nullptr);

  const int ok = msg->okCancel("ZARVO", "Proceed?", nullptr);
  std::snprintf(line, sizeof line, "okcancel %d", ok);
  msg->info(line, nullptr);

  auto* xp = static_cast<const st_LWXPanelFuncs*>(global(GLOBAL_XPANEL, 0));
  const st_LWXPanelControl controls[] = {
      {0x8000, "Enter Name", "string"}, {0x8001, "Count", "integer"}, {0, nullptr, nullptr}};
  const st_LWXPanelDataDesc data[] = {
      {0x8000, "Enter Name", "string"}, {0x8001, "Count", "integer"}, {0, nullptr, nullptr}};
  st_LWXPanel* panel = xp->create(LWXP_FORM, controls);
  xp->describe(panel, data, nullptr, nullptr);
  const LWXPanelHint hints[] = {reinterpret_cast<void*>(XPH_TITLE), nullptr,
                                const_cast<char*>("Name it"), nullptr,
                                reinterpret_cast<void*>(XPH_CHANGE_NOTIFY),
                                reinterpret_cast<void*>(&NoteChange), nullptr};
  xp->hint(panel, 0, hints);
  xp->formSet(panel, 0x8000, const_cast<char*>("start"));
  changedName[0] = 0;
  const int posted = xp->post(panel);
  const char* name = static_cast<const char*>(xp->formGet(panel, 0x8000));
  const int* count = static_cast<const int*>(xp->formGet(panel, 0x8001));
  std::snprintf(line, sizeof line, "panel %d %s %d changed %s", posted, name ? name : "(null)",
                count ? *count : -1, changedName);
  msg->info(line, nullptr);
  xp->destroy(panel);

  auto* dirs = reinterpret_cast<st_LWDirInfoFunc*>(global(GLOBAL_DIRECTORY_INFO, 0));
  const char* content = dirs("Content");
  auto* keys = reinterpret_cast<st_LWKeyStateFunc*>(global(GLOBAL_KEY_STATE, 0));
  std::snprintf(line, sizeof line, "values %lu %lu %lu dir %s shift %d",
                static_cast<unsigned long>(reinterpret_cast<std::uintptr_t>(
                    global(GLOBAL_SYSTEM_ID, 0))),
                static_cast<unsigned long>(reinterpret_cast<std::uintptr_t>(
                    global(GLOBAL_PRODUCT_INFO, 0))),
                static_cast<unsigned long>(reinterpret_cast<std::uintptr_t>(
                    global(GLOBAL_LOCALE_INFO, 0))),
                content ? content : "(none)", keys(0));
  msg->info(line, nullptr);
  return 0;
}

// ---- "TestBox": a tool that draws an axis-aligned box in the view plane ----

struct BoxTool {
  double from[3], to[3];
  double height;
  int active;
  int test;
  int dirty;
  int builds;
  int ended;
};

void BoxDone(void* inst) { std::free(inst); }

void BoxDraw(void* inst, st_LWWireDrawAccess* access) {
  auto* b = static_cast<BoxTool*>(inst);
  if (!b->active) return;
  const float a[3] = {static_cast<float>(b->from[0]), static_cast<float>(b->from[1]),
                      static_cast<float>(b->from[2])};
  const float c[3] = {static_cast<float>(b->to[0]), static_cast<float>(b->to[1]),
                      static_cast<float>(b->to[2])};
  access->moveTo(access->data, a, 1);
  access->lineTo(access->data, c, 0);
  access->circle(access->data, 0.1, 101);
  access->text(access->data, "box", 1);
  b->dirty = 0;
}

const char* BoxHelp(void*, st_LWToolEvent*) { return "drag a box"; }
int BoxDirty(void* inst) { return static_cast<BoxTool*>(inst)->dirty ? TOOLDIRTY_WIREFRAME : 0; }
int BoxCount(void* inst, st_LWToolEvent*) { return static_cast<BoxTool*>(inst)->active ? 2 : 0; }

int BoxHandle(void* inst, st_LWToolEvent*, int index, double pos[3]) {
  auto* b = static_cast<BoxTool*>(inst);
  const double* p = index == 0 ? b->from : b->to;
  for (int k = 0; k < 3; ++k) pos[k] = p[k];
  return 1;
}

int BoxDown(void* inst, st_LWToolEvent* ev) {
  auto* b = static_cast<BoxTool*>(inst);
  if (!b->active) {
    for (int k = 0; k < 3; ++k) b->from[k] = b->to[k] = ev->cursor[k];
    b->active = 1;
  }
  b->test = (ev->flags & TOOLEV_ALT_BUTTON) ? TOOLTEST_CLONE : TOOLTEST_UPDATE;
  b->dirty = 1;
  return 1;
}

int BoxAdjust(void* inst, st_LWToolEvent* ev, int index) {
  auto* b = static_cast<BoxTool*>(inst);
  double* p = index == 0 ? b->from : b->to;
  for (int k = 0; k < 3; ++k) p[k] = ev->cursor[k];
  b->test = TOOLTEST_UPDATE;
  b->dirty = 1;
  return index;
}

void BoxEvent(void* inst, int code) {
  auto* b = static_cast<BoxTool*>(inst);
  if (code == TOOLEVENT_RESET || code == TOOLEVENT_DROP) b->active = 0;
  b->test = TOOLTEST_UPDATE;
  b->dirty = 1;
}

void* BoxGet(void* inst, unsigned long cid) {
  auto* b = static_cast<BoxTool*>(inst);
  return cid == 0x8001 ? &b->height : nullptr;
}

int BoxSet(void* inst, unsigned long cid, void* value) {
  auto* b = static_cast<BoxTool*>(inst);
  if (cid != 0x8001) return XPSET_NOTHING;
  b->height = *static_cast<double*>(value);
  b->test = TOOLTEST_UPDATE;
  return XPSET_REDRAW;
}

BoxTool* clickedBox = nullptr;
void BoxReset(st_LWXPanel*, int) {
  if (clickedBox) {
    clickedBox->height = 0;
    clickedBox->test = TOOLTEST_UPDATE;
  }
}

GlobalFunc* boxGlobal = nullptr;

st_LWXPanel* BoxPanel(void* inst) {
  auto* xp = static_cast<const st_LWXPanelFuncs*>(boxGlobal(GLOBAL_XPANEL, 0));
  static const st_LWXPanelControl controls[] = {
      {0x8001, "Height", "distance"}, {0x8002, "Reset", "vButton"}, {0, nullptr, nullptr}};
  static const st_LWXPanelDataDesc data[] = {
      {0x8001, "Height", "distance"}, {0x8002, "Reset", "integer"}, {0, nullptr, nullptr}};
  st_LWXPanel* panel = xp->create(LWXP_VIEW, controls);
  if (!panel) return nullptr;
  xp->describe(panel, data, &BoxGet, &BoxSet);
  clickedBox = static_cast<BoxTool*>(inst);
  const LWXPanelHint hints[] = {reinterpret_cast<void*>(XPH_BUTTON_CLICK),
                                reinterpret_cast<void*>(0x8002ul),
                                reinterpret_cast<void*>(&BoxReset),
                                reinterpret_cast<void*>(XPH_DIVIDER),
                                reinterpret_cast<void*>(0x8001ul),
                                nullptr,
                                nullptr};
  xp->hint(panel, 0, hints);
  return panel;
}

const char* BoxBuild(void* inst, st_MeshEditOp* op) {
  auto* b = static_cast<BoxTool*>(inst);
  b->test = TOOLTEST_NOTHING;
  if (!b->active) return nullptr;
  ++b->builds;
  // The rectangle spanned by the two corners in the x-y plane, lifted by
  // the panel's height.
  const double z = b->from[2] + b->height;
  const double pts[4][3] = {{b->from[0], b->from[1], z},
                            {b->to[0], b->from[1], z},
                            {b->to[0], b->to[1], z},
                            {b->from[0], b->to[1], z}};
  st_GCoreVertex* v[4];
  for (int i = 0; i < 4; ++i) v[i] = op->addPoint(op->state, pts[i]);
  st_GCorePolygon* p = op->addFace(op->state, nullptr, 4, v);
  op->polSelect(op->state, p, 1);
  return nullptr;
}

int BoxTest(void* inst) { return static_cast<BoxTool*>(inst)->test; }
void BoxEnd(void* inst, int keep) {
  auto* b = static_cast<BoxTool*>(inst);
  b->ended = keep ? 2 : 1;
  b->active = 0;
}

int ActivateBox(int version, GlobalFunc* global, void* local, void*) {
  if (version != TOOL_INTERFACE_VERSION) return ACTIVATE_BAD_VERSION;
  boxGlobal = global;
  auto* rec = static_cast<LWMeshEditTool*>(local);
  auto* b = static_cast<BoxTool*>(std::calloc(1, sizeof(BoxTool)));
  rec->instance = b;
  rec->tool->done = &BoxDone;
  rec->tool->draw = &BoxDraw;
  rec->tool->help = &BoxHelp;
  rec->tool->dirty = &BoxDirty;
  rec->tool->count = &BoxCount;
  rec->tool->handle = &BoxHandle;
  rec->tool->down = &BoxDown;
  rec->tool->adjust = &BoxAdjust;
  rec->tool->event = &BoxEvent;
  rec->tool->panel = &BoxPanel;
  rec->build = &BoxBuild;
  rec->test = &BoxTest;
  rec->end = &BoxEnd;
  return ACTIVATE_OK;
}

// ---- "TestType": polygons of type TSTP drawn as their outline ----

struct TypeData {
  int displays;
  float mesh[64 * 3];
  int polys[64 * 3];
};

void* TypeAlloc(st_LWPolygonTypeAccess*) { return std::calloc(1, sizeof(TypeData)); }
void TypeFree(void* data) { std::free(data); }

void TypeDisplay(void* data, st_GCorePolygon* pol, st_LWPtypeWireDrawAccess* wire,
                 st_LWPolygonTypeAccess* access) {
  ++static_cast<TypeData*>(data)->displays;
  const int n = access->vertexCount(access->data, pol);
  float pos[3];
  for (int i = 0; i <= n && n > 0; ++i) {
    access->vertexPos(access->data, access->vertexAt(access->data, pol, i % n), pos);
    if (i == 0)
      wire->moveTo(wire->data, pos, 0);
    else
      wire->lineTo(wire->data, pos, 0);
  }
  if (const char* note = access->polyTag(access->data, pol, kTagNote)) {
    access->vertexPos(access->data, access->vertexAt(access->data, pol, 0), pos);
    wire->moveTo(wire->data, pos, static_cast<int>(std::strlen(note)));
  }
}

// A triangle fan over the polygon's vertices.
int TypeGenMesh(void* data, st_GCorePolygon* pol, st_LWGPolMeshInfo* mesh,
                st_LWPolygonTypeAccess* access) {
  auto* d = static_cast<TypeData*>(data);
  int n = access->vertexCount(access->data, pol);
  if (n > 64) n = 64;
  if (n < 3) return 0;
  for (int i = 0; i < n; ++i)
    access->vertexPos(access->data, access->vertexAt(access->data, pol, i), d->mesh + 3 * i);
  for (int t = 0; t < n - 2; ++t) {
    d->polys[3 * t] = 0;
    d->polys[3 * t + 1] = t + 1;
    d->polys[3 * t + 2] = t + 2;
  }
  mesh->vertsPerPoly = 3;
  mesh->polyCount = n - 2;
  mesh->pointCount = n;
  mesh->points = d->mesh;
  mesh->polys = d->polys;
  return 0;
}

int TypeTest(void*, st_GCorePolygon*, st_LWPolygonTypeAccess*) { return 1; }
int TypeUpdate(void*, int, int, st_LWPolygonTypeAccess*) { return 0; }

void* TypeCreate(void*, void*, const char**) {
  auto* h = static_cast<st_LWPolygonHandler*>(std::calloc(1, sizeof(st_LWPolygonHandler)));
  h->type = kTypeTest;
  h->flags = 4;
  h->display = &TypeDisplay;
  h->genMesh = &TypeGenMesh;
  h->tstMesh = &TypeTest;
  h->alloc = &TypeAlloc;
  h->free = &TypeFree;
  h->update = &TypeUpdate;
  return h;
}
void TypeDestroy(void* inst) { std::free(inst); }
const char* TypeCopy(void*, void*) { return nullptr; }
const char* TypeLoad(void*, st_LWLoadState*) { return nullptr; }
const char* TypeSave(void*, st_LWSaveState*) { return nullptr; }
const char* TypeDescribe(void*) { return "Test polygon type"; }

int ActivateType(int version, GlobalFunc*, void* local, void*) {
  if (version != POLYGON_HANDLER_VERSION) return ACTIVATE_BAD_VERSION;
  auto* f = static_cast<st_LWInstanceFuncs*>(local);
  f->create = &TypeCreate;
  f->destroy = &TypeDestroy;
  f->copy = &TypeCopy;
  f->load = &TypeLoad;
  f->save = &TypeSave;
  f->describe = &TypeDescribe;
  return ACTIVATE_OK;
}

const st_ServerTagInfo addQuadTags[] = {{"Add Quad", SRVTAG_USERNAME},
                                        {"TEST_Group", SRVTAG_CMDGROUP},
                                        {"Add Quad", SRVTAG_BUTTONNAME},
                                        {"", 0}};
const st_ServerTagInfo removeTags[] = {{"Remove", SRVTAG_USERNAME},
                                       {"TEST_Group", SRVTAG_CMDGROUP},
                                       {"pol", SRVTAG_ENABLE},
                                       {"", 0}};
const st_ServerTagInfo dialogTags[] = {{"Dialogs", SRVTAG_USERNAME}, {"", 0}};
const st_ServerTagInfo boxTags[] = {
    {"Box", SRVTAG_USERNAME}, {"TEST_Tools", SRVTAG_CMDGROUP}, {"", 0}};
const st_ServerTagInfo typeTags[] = {{"TestType", SRVTAG_USERNAME}, {"", 0}};

const st_ServerRecord servers[] = {
    {SERVER_CLASS_COMMAND, "TEST_AddQuad", &ActivateAddQuad, addQuadTags},
    {SERVER_CLASS_COMMAND, "TEST_Remove", &ActivateRemove, removeTags},
    {SERVER_CLASS_COMMAND, "TEST_Dialogs", &ActivateDialogs, dialogTags},
    {SERVER_CLASS_TOOL, "TEST_Box", &ActivateBox, boxTags},
    {SERVER_CLASS_POLYGON_HANDLER, "TEST_Type", &ActivateType, typeTags},
    {nullptr, nullptr, nullptr, nullptr}};

void* Start() {
  ++started;
  return &started;
}

void Stop(void* token) {
  if (token == &started) --started;
}

}  // namespace

extern "C" __attribute__((visibility("default"))) const st_ModuleDescriptor _mod_descrip = {
    MODULE_SYNC_WORD, MODULE_DESCRIPTOR_VERSION, MODULE_MACHINE_TYPE, &Start, &Stop, servers};

/*
 * Runs a loaded plug-in against an in-memory scene: it finds servers, activates commands and
 * tools, and turns what they do into scene changes, undo steps and journal lines. A command gets a
 * record whose callbacks lead back to Evaluate and BeginEdit. One mesh edit at a time may be open;
 * when it ends, EditEnded either restores the scene from before it or tidies up and stores an undo
 * step. The current surface name lives in a character buffer, so SyncToScene has to run before the
 * scene is saved or copied.
 */
#include "modeler/Host.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sstream>

#include "modeler/ObjExport.h"
#include "modeler/ObjImport.h"
#include "modeler/SceneFile.h"
#include "sdk/Command.h"

namespace modeler {

namespace {

Host* current = nullptr;

// The records handed to commands stay alive for the whole session, so a
// command that keeps its record past its activation still reaches the host.
struct CommandRecord {
  st_LWModCommand record{};
  // Owns the text that record.argument points to, so both live equally long.
  std::string argument;
};
std::deque<std::unique_ptr<CommandRecord>> commandRecords;

// Called from plug-in code, so exceptions stop here and become CMDERR_FAILED. A record made by a
// host that is no longer the current one is answered with CMDERR_BADARGS.
int EvaluateEntry(void* data, const char* command) {
  Host* host = static_cast<Host*>(data);
  if (host != Host::Current() || !command) return CMDERR_BADARGS;
  try {
    return host->Evaluate(command);
  } catch (...) {
    return CMDERR_FAILED;
  }
}

// The signature carries no host pointer, so the edit goes to whichever host is current. Null means
// no host, a refused edit or an exception.
st_MeshEditOp* EditBeginEntry(int, int, int selectionMode) {
  Host* host = Host::Current();
  if (!host) return nullptr;
  try {
    return host->BeginEdit(selectionMode, EditKind::kCommand);
  } catch (...) {
    return nullptr;
  }
}

// Splits a host command into its name and arguments: the name is the
// leading run of letters, digits and '_'; arguments are quoted texts or
// words separated by blanks.
bool SplitCommand(const std::string& text, std::string& name, std::vector<std::string>& args) {
  // Example: SETALAYER "1 2" gives the name SETALAYER and the single argument 1 2, as quotes keep
  // blanks together. A quote that is never closed fails the whole command.
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  // The cast matters: isalnum is undefined for negative char values, which bytes above 127 can be.
  while (i < text.size() && (std::isalnum(static_cast<unsigned char>(text[i])) || text[i] == '_'))
    name += text[i++];
  while (i < text.size()) {
    if (text[i] == ' ' || text[i] == '\t') {
      ++i;
      continue;
    }
    std::string arg;
    if (text[i] == '"') {
      std::size_t close = text.find('"', i + 1);
      if (close == std::string::npos) return false;
      arg = text.substr(i + 1, close - i - 1);
      i = close + 1;
    } else {
      while (i < text.size() && text[i] != ' ' && text[i] != '\t') arg += text[i++];
    }
    args.push_back(arg);
  }
  return !name.empty();
}

// The host's own polygon types, whose vertex lists are their shapes (the
// spline curves are drawn by the host itself).
bool IsHostPolygonType(std::uint32_t type) {
  return type == POLY_FACE || type == POLY_CURV || type == POLY_PTCH || type == SDK_ID4('B', 'O', 'N', 'E') ||
         type == SDK_ID4('S', 'U', 'B', 'D') || type == SDK_ID4('M', 'B', 'A', 'L');
}

bool ParseLayerNumber(const std::string& s, int& out) {
  char* end = nullptr;
  errno = 0;
  long v = std::strtol(s.c_str(), &end, 10);
  // The range is tested on the long, before the narrowing cast, and `out` is left alone on
  // failure. Trailing characters, as in "3x", leave *end nonzero and are refused.
  if (s.empty() || *end != 0 || errno == ERANGE || v < 1 || v > kMaxLayerNumber) return false;
  out = static_cast<int>(v);
  return true;
}

// Layer numbers separated by blanks, each once (a repeat is dropped); false
// for none or for a word that is no layer number.
bool ParseLayerList(const std::string& s, std::vector<int>& out) {
  std::size_t i = 0;
  while (i < s.size()) {
    if (s[i] == ' ') {
      ++i;
      continue;
    }
    // find answers npos for the last word, which min clamps to the text's length. Order of first
    // appearance is kept: "2 5 2" gives 2, 5, and SETALAYER relies on the first being the primary
    // layer.
    const std::size_t end = std::min(s.find(' ', i), s.size());
    int n;
    if (!ParseLayerNumber(s.substr(i, end - i), n)) return false;
    if (std::find(out.begin(), out.end(), n) == out.end()) out.push_back(n);
    i = end;
  }
  return !out.empty();
}

}  // namespace

Host::Host() {
  // Hosts nest: the one current before is remembered so that the destructor can make it current
  // again.
  previous = current;
  current = this;
  SetCurrentSurface(scene.currentSurface);
}

Host::~Host() {
  // Unloading comes first, while this host is still current, so plug-in code that runs during
  // shutdown can still reach it through Current().
  UnloadPlugin();
  if (current == this) current = previous;
}

Host* Host::Current() { return current; }

bool Host::LoadPlugin(const std::string& path, std::string& error) {
  // The old plug-in goes before the new one is tried, so a refused file does not leave the old one
  // in place.
  UnloadPlugin();
  if (!plugin.Load(path, error)) {
    journal.Note("refused " + path + ": " + error);
    return false;
  }
  journal.Note("loaded " + path + " (" + std::to_string(plugin.Servers().size()) + " servers)");
  polygonTypes.ActivateAll();
  return true;
}

void Host::UnloadPlugin() {
  if (!plugin.Loaded()) return;
  // The tool and the polygon handlers depend on code in the module, so both are let go before
  // Unload. The tool's work is kept.
  if (tool) EndTool(true);
  polygonTypes.ReleaseAll();
  plugin.Unload();
  journal.Note("unloaded the plug-in");
}

const ServerInfo* Host::FindServer(const std::string& name, const std::string& className,
                                    std::string& error) const {
  // A match on the server's own name settles the search: if its class is wrong, user and button
  // names are not tried.
  if (const ServerInfo* s = plugin.Find(name)) {
    if (s->className == className) return s;
    error = name + " is a " + s->className + ", not a " + className;
    return nullptr;
  }
  std::vector<const ServerInfo*> named;
  std::string list;
  for (const ServerInfo& s : plugin.Servers()) {
    if (s.className != className) continue;
    // The empty test keeps servers without a button name from matching an empty `name`.
    if (s.userName == name || (!s.buttonName.empty() && s.buttonName == name)) named.push_back(&s);
    list += (list.empty() ? "" : ", ") + s.name + (s.userName.empty() ? "" : " (\"" + s.userName + "\")");
  }
  if (named.size() == 1) return named.front();
  error = (named.empty() ? "the plug-in has no server " + name : "several servers are named " + name) + "; its " +
          className + " servers are " + (list.empty() ? std::string("none") : list);
  return nullptr;
}

int Host::RunCommand(const std::string& server, const std::string& argument, std::string& error) {
  const ServerInfo* s = FindServer(server, SERVER_CLASS_COMMAND, error);
  if (!s) return -1;
  if (!s->activate) {
    error = server + " has no activation function";
    return -1;
  }
  if (openEdit) {
    error = "a mesh edit is open";
    return -1;
  }
  commandRecords.push_back(std::make_unique<CommandRecord>());
  CommandRecord& c = *commandRecords.back();
  c.argument = argument;
  c.record.data = this;
  // Taken from the record's own copy, after it is assigned; a pointer into the caller's string
  // could dangle once the call returns.
  c.record.argument = c.argument.c_str();
  c.record.evaluate = &EvaluateEntry;
  c.record.editBegin = &EditBeginEntry;
  journal.Note("command " + s->name + (argument.empty() ? "" : " \"" + argument + "\""));
  // Saved and restored rather than cleared, so that a command started while another runs gives the
  // name back to the outer one.
  const std::string outer = running;
  running = s->name;
  const int result = s->activate(COMMAND_INTERFACE_VERSION, &Host::Global, &c.record, nullptr);
  // Done calls EditEnded, which clears openEdit and restores the earlier scene. `running` is reset
  // only afterwards, so the journal blames this command for the dropped edit.
  if (openEdit) {
    journal.Note(s->name + " left its mesh edit open; the edit is dropped");
    openEdit->Done(EDERR_USERABORT, 0);
  }
  running = outer;
  journal.Note("command " + s->name + " answered " + std::to_string(result));
  return result;
}

bool Host::StartTool(const std::string& server, std::string& error) {
  const ServerInfo* s = FindServer(server, SERVER_CLASS_TOOL, error);
  if (!s) return false;
  if (openEdit) {
    error = "a mesh edit is open";
    return false;
  }
  if (tool) EndTool(true);
  auto session = std::make_unique<ToolSession>(*this, s->name);
  // The session is stored before Activate runs, so that code reached from the activation already
  // finds it through Tool(). A failed activation removes it again.
  tool = std::move(session);
  if (!tool->Activate(error)) {
    tool.reset();
    return false;
  }
  return true;
}

void Host::EndTool(bool keep) {
  if (!tool) return;
  // Moved out first, so `tool` is already null while End runs and a nested EndTool returns at
  // once.
  std::unique_ptr<ToolSession> ending = std::move(tool);
  ending->End(keep);
}

int Host::ActivateRaw(const std::string& server, int version, void* local, std::string& error) {
  // Takes the server's own name only, without the user and button names that FindServer accepts,
  // and does not check the class.
  const ServerInfo* s = plugin.Find(server);
  if (!s || !s->activate) {
    error = "the plug-in has no server " + server;
    return -1;
  }
  running = server;
  const int result = s->activate(version, &Host::Global, local, nullptr);
  running.clear();
  return result;
}

std::string Host::CurrentSurface() const {
  // The plug-in may have overwritten the terminator, so the length is bounded by the buffer size
  // less one.
  return std::string(surfaceBuffer.data(), strnlen(surfaceBuffer.data(), surfaceBuffer.size() - 1));
}

void Host::SetCurrentSurface(const std::string& name) {
  // Zeroing the whole buffer leaves a terminator after the copy, which stops one byte short of the
  // end. The scene then takes the name back from the buffer, so a name too long is cut alike in
  // both.
  surfaceBuffer.fill(0);
  std::memcpy(surfaceBuffer.data(), name.data(), std::min(name.size(), surfaceBuffer.size() - 1));
  scene.currentSurface = surfaceBuffer.data();
}

void Host::SyncToScene() { scene.currentSurface = CurrentSurface(); }

void Host::ReplaceScene(const Scene& next) {
  // Read before the assignment overwrites it. Restoring an older scene would otherwise bring back
  // a lower id counter, and new elements could reuse ids the plug-in still holds.
  const Id keep = scene.NextId();
  const std::string texture = scene.currentTexture;
  scene = next;
  scene.KeepIdsAbove(keep);
  scene.currentSurface = CurrentSurface();
  scene.currentTexture = texture;
}

bool Host::LoadScene(const std::string& path, std::string& error) {
  if (path.empty()) {
    error = "cannot load a scene: the file name is empty";
    return false;
  }
  if (openEdit || tool) {
    error = "cannot load a scene while a mesh edit or a tool is active";
    return false;
  }
  // Loading works on a copy, so a failed or half-read file leaves the live scene untouched.
  Scene fresh = scene;
  std::vector<std::string> warnings;
  if (IsObjPath(path) ? !ImportObjFile(path, fresh, warnings, error) : !LoadSceneFile(path, fresh, error))
    return false;
  for (const std::string& w : warnings) journal.Note("warning: " + w);
  ReplaceScene(fresh);
  // ReplaceScene keeps the user's surface and texture, so a load sets both from the file
  // explicitly. The undo steps are dropped because they belong to the scene just replaced.
  SetCurrentSurface(fresh.currentSurface);
  scene.currentTexture = fresh.currentTexture;
  undo.clear();
  journal.Note("loaded scene " + path);
  return true;
}

bool Host::SaveScene(const std::string& path, std::string& error) {
  if (path.empty()) {
    error = "cannot save the scene: the file name is empty";
    return false;
  }
  SyncToScene();
  if (!SaveSceneFile(scene, path, error)) return false;
  journal.Note("saved scene " + path);
  return true;
}

bool Host::DrawnShape(const Polygon& pol, PolygonShape& out) {
  out.Clear();
  // The host's curves are evaluated here from the vertices that can be found; other types go to
  // the polygon handlers, and a type they give no shape for keeps its vertex list.
  if (pol.type == POLY_CURV) {
    std::vector<std::array<double, 3>> points;
    for (Id v : pol.points)
      if (const Point* p = scene.FindPoint(v)) points.push_back({p->pos[0], p->pos[1], p->pos[2]});
    HostCurveShape(points, kHostCurveSteps, out);
  } else if (!polygonTypes.Shape(pol, out)) {
    return false;
  }
  for (const auto& p : out.points)
    if (!std::isfinite(p[0]) || !std::isfinite(p[1]) || !std::isfinite(p[2])) {
      out.Clear();
      return false;
    }
  if (out.Empty()) return false;
  // Mesh points follow the polygon's vertices by their weights, and so do
  // their UVs.
  const std::size_t n = static_cast<std::size_t>(out.sourcesPerPoint);
  const std::optional<Location> where = scene.Find(pol.id);
  const Layer* layer = where ? scene.LayerOf(*where) : nullptr;
  const VMap* map = layer && !scene.currentTexture.empty() ? layer->FindVMap(VMAP_TXUV, scene.currentTexture) : nullptr;
  // The weights are a flat table of n entries per drawn point: entry k of point i is at i * n + k.
  // Table sizes are checked here, before that indexing.
  if (map && map->dim >= 2 && n > 0 && !out.faces.empty() && out.sources.size() == n * out.points.size() &&
      out.weights.size() == out.sources.size()) {
    std::vector<std::array<float, 2>> uvs(out.points.size());
    bool all = true;
    for (std::size_t i = 0; i < out.points.size() && all; ++i) {
      double u = 0, v = 0, sum = 0;
      for (std::size_t k = 0; k < n && all; ++k) {
        const float w = out.weights[i * n + k];
        const int at = out.sources[i * n + k];
        // Entries of zero weight are skipped before their index is checked, so unused slots may
        // hold any index.
        if (w == 0) continue;
        if (at < 0 || static_cast<std::size_t>(at) >= pol.points.size()) {
          all = false;
          break;
        }
        const Id vertex = pol.points[static_cast<std::size_t>(at)];
        // A value stored for this vertex on this polygon wins over the vertex's plain value, which
        // is how the two sides of a UV seam can differ.
        const std::vector<float>* value = nullptr;
        if (auto on = map->polyValues.find({vertex, pol.id}); on != map->polyValues.end())
          value = &on->second;
        else if (auto plain = map->values.find(vertex); plain != map->values.end())
          value = &plain->second;
        if (!value || value->size() < 2) {
          all = false;
          break;
        }
        u += w * (*value)[0];
        v += w * (*value)[1];
        sum += w;
      }
      // Written as a negation so that a NaN sum fails too. Dividing by the sum means weights need
      // not add up to 1: weights 1 and 3 on u values 0 and 0.8 give 2.4 / 4 = 0.6.
      if (!(sum > 0)) all = false;
      if (all) uvs[i] = {static_cast<float>(u / sum), static_cast<float>(v / sum)};
    }
    // All or nothing: one drawn point without a usable UV leaves the whole shape without UVs from
    // this map.
    if (all) out.uvs = std::move(uvs);
  }
  return true;
}

bool Host::ExportObj(const std::string& path, std::string& error) {
  if (path.empty()) {
    error = "cannot export the scene: the file name is empty";
    return false;
  }
  SyncToScene();
  polygonTypes.BeginPass();
  // Polygons whose shape could not be drawn, by type: they keep their
  // vertex lists, and the journal says how many.
  std::map<std::uint32_t, long> undrawn, unhandled;
  // Answering false makes the exporter write the vertex list. The counts separate types that have
  // a drawer but drew nothing from types no handler serves; plain faces and other host types fall
  // in neither and cause no warning.
  const ObjShapeFunc shapeOf = [&](const Polygon& pol, PolygonShape& shape) {
    if (DrawnShape(pol, shape)) return true;
    if (pol.type == POLY_CURV || polygonTypes.ForType(pol.type))
      ++undrawn[pol.type];
    else if (!IsHostPolygonType(pol.type))
      ++unhandled[pol.type];
    return false;
  };
  if (!ExportObjFile(scene, path, error, shapeOf)) return false;
  for (const auto& [type, count] : undrawn)
    journal.Note("warning: " + std::to_string(count) + " " + CodeText(type) + " polygon" + (count == 1 ? "" : "s") +
                 " drew nothing; exported as " + (count == 1 ? "its vertex list" : "their vertex lists"));
  for (const auto& [type, count] : unhandled)
    journal.Note("warning: no polygon handler serves type " + CodeText(type) + "; " + std::to_string(count) +
                 (count == 1 ? " polygon is" : " polygons are") + " exported as " +
                 (count == 1 ? "its vertex list" : "their vertex lists"));
  journal.Note("exported scene " + path + " with its materials " + ObjMaterialPath(path));
  return true;
}

st_MeshEditOp* Host::BeginEdit(int selectionMode, EditKind kind) {
  if (openEdit) {
    journal.Note(Who() + " asked for a mesh edit while one is open: refused");
    return nullptr;
  }
  // The edit's earlier scene is what a failed edit or an undo brings back, so the surface name is
  // copied in first.
  SyncToScene();
  // Ended edits are not removed from this list, so a late call through an old operation record
  // still reaches a live object, and KnowsEdit can recognise it.
  edits.push_back(std::make_unique<MeshEdit>(*this, selectionMode, kind));
  openEdit = edits.back().get();
  editSet.insert(openEdit);
  return openEdit->Op();
}

void Host::StaleWrite(const char* call) {
  ++staleWrites;
  journal.Note("warning: " + Who() + " called " + std::string(call ? call : "?") + " through an ended mesh edit");
}

void Host::EditEnded(MeshEdit& edit, int error, int selm) {
  if (&edit == openEdit) openEdit = nullptr;
  // A failed edit is rolled back whole, leaving neither selection changes nor an undo step.
  if (error != EDERR_NONE) {
    ReplaceScene(edit.Before());
    journal.Note("mesh edit of " + Who() + " dropped (error " + std::to_string(error) + ")");
    return;
  }
  scene.Compact();
  // Clearing covers all layers of the current object and comes before the new elements are
  // selected; in the other order, new elements would lose their selection.
  if (selm & EDSELM_CLEARCURRENT) {
    Object& o = scene.CurrentObject();
    for (Layer& l : o.layers) {
      for (Point& p : l.points) p.selected = false;
      for (Polygon& p : l.polygons) p.selected = false;
    }
  }
  if (selm & EDSELM_SELECTNEW)
    for (Id id : edit.Added()) {
      // An id is looked up as both a point and a polygon. Either lookup may find nothing, for
      // instance when the element was deleted later in the same edit.
      if (Point* p = scene.FindPoint(id)) p->selected = true;
      if (Polygon* p = scene.FindPolygon(id)) p->selected = true;
    }
  // A nonzero selection mode counts as a change even if the geometry stayed as it was. Edits of
  // other kinds push no undo step here.
  if (edit.Kind() == EditKind::kCommand && (edit.Modified() || selm != 0))
    PushUndo(edit.Before());
}

void Host::PushUndo(const Scene& before) {
  undo.push_back(before);
  // At the 65th step the oldest one is dropped.
  if (undo.size() > kUndoDepth) undo.erase(undo.begin());
}

bool Host::Undo() {
  // Replacing the scene under an open edit or a running tool would pull away the elements they
  // work on.
  if (openEdit || tool || undo.empty()) return false;
  ReplaceScene(undo.back());
  undo.pop_back();
  return true;
}

int Host::Evaluate(const std::string& command) {
  std::string name;
  std::vector<std::string> args;
  int result = CMDERR_NONE;
  // Each return below goes through this, so refused commands are journalled with their code as
  // well.
  auto note = [&](int r) {
    journal.Note("evaluate " + command + " -> " + std::to_string(r));
    return r;
  };
  if (!SplitCommand(command, name, args)) return note(CMDERR_BADARGS);
  // While an edit is open even harmless commands are refused, since several of them change or
  // replace the scene the edit is working on.
  if (openEdit) return note(CMDERR_FAILED);
  Object& o = scene.CurrentObject();
  if (name == "NEW") {
    if (!args.empty()) return note(CMDERR_BADARGS);
    Object fresh;
    fresh.name = "Unnamed " + std::to_string(scene.objects.size() + 1);
    // Adding an object may move the others in memory and leave `o` dangling, so this branch does
    // not touch it again.
    scene.objects.push_back(std::move(fresh));
    scene.current = static_cast<int>(scene.objects.size()) - 1;
    scene.Reindex();
  } else if (name == "SETALAYER") {
    // One layer number, or several separated by blanks ("1 2 3 "): all of
    // them active, the first the primary one.
    std::vector<int> numbers;
    if (args.size() != 1 || !ParseLayerList(args[0], numbers)) return note(CMDERR_BADARGS);
    // For "2 5 2" the primary layer becomes 2 and the foreground 2, 5. Each of them is also taken
    // out of the background, so a layer is not in both lists.
    o.primary = numbers.front();
    o.foreground = numbers;
    for (int n : numbers) {
      o.background.erase(std::remove(o.background.begin(), o.background.end(), n),
                         o.background.end());
      o.LayerNumber(n);
    }
    scene.Reindex();
  } else if (name == "SETLAYERNAME") {
    if (args.size() != 1) return note(CMDERR_BADARGS);
    o.LayerNumber(o.primary).name = args[0];
    scene.Reindex();
  } else if (name == "SAVE") {
    if (args.size() != 1 || args[0].empty()) return note(CMDERR_BADARGS);
    SyncToScene();
    std::string why;
    // The check and the writing into a string both come before the file is opened, so a scene that
    // cannot be written leaves an existing file alone. Only the current object is saved.
    if (!SceneWritable(scene, scene.current, why)) {
      journal.Note("SAVE: cannot save \"" + args[0] + "\": " + why);
      return note(CMDERR_FAILED);
    }
    std::ostringstream out;
    SaveObject(scene, scene.current, out);
    if (!WriteFileText(args[0], out.str(), why)) {
      journal.Note("SAVE: " + why);
      return note(CMDERR_FAILED);
    }
  } else if (name == "SEL_POINT" || name == "SEL_POLYGON") {
    // CLEAR is the one argument accepted, and it affects the foreground layers only.
    if (args.size() != 1 || args[0] != "CLEAR") return note(CMDERR_BADARGS);
    for (int n : o.foreground)
      if (Layer* l = o.FindLayer(n)) {
        if (name == "SEL_POINT")
          for (Point& p : l->points) p.selected = false;
        else
          for (Polygon& p : l->polygons) p.selected = false;
      }
  } else if (name == "SURFACE") {
    // The surface new geometry takes, as the script's "surface NAME" sets it.
    if (args.size() != 1 || args[0].empty()) return note(CMDERR_BADARGS);
    SetCurrentSurface(args[0]);
  } else if (name == "UNDO") {
    if (!args.empty()) return note(CMDERR_BADARGS);
    result = Undo() ? CMDERR_NONE : CMDERR_FAILED;
  } else {
    result = CMDERR_UNKNOWN;
  }
  return note(result);
}

// A std::set does not move its elements on later inserts, so the pointer stays valid; an equal
// text finds the existing element.
const char* Host::Intern(const std::string& text) { return interned.insert(text).first->c_str(); }

const void* Host::VMapHandle(std::uint32_t type, const std::string& name) {
  return &*vmapKeys.insert({type, name}).first;
}

bool Host::VMapKey(const void* handle, std::uint32_t& type, std::string& name) const {
  // Handles are compared by address and not dereferenced, so a foreign or stale pointer is simply
  // not found. The cost is a walk over all keys.
  for (const auto& key : vmapKeys)
    if (&key == handle) {
      type = key.first;
      name = key.second;
      return true;
    }
  return false;
}

std::vector<int> Host::LayersOf(int selector) const {
  const Object& o = scene.CurrentObject();
  std::vector<int> out;
  switch (selector) {
    case OPLYR_PRIMARY:
      out = {o.primary};
      break;
    case OPLYR_FG:
      out = o.foreground;
      break;
    case OPLYR_BG:
      out = o.background;
      break;
    case OPLYR_SELECT:
      out = o.foreground;
      out.insert(out.end(), o.background.begin(), o.background.end());
      break;
    case OPLYR_ALL:
      for (const Layer& l : o.layers) out.push_back(l.number);
      break;
    default:
      break;
  }
  // Sorting also makes repeats adjacent for unique to drop: foreground 3, 1 with background 2, 1
  // gives 1, 2, 3. An unknown selector yields an empty list.
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return out;
}

}  // namespace modeler

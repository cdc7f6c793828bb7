#pragma once
// The scene's text file (see modeler/SCENE_FORMAT.md): a line-based format
// that keeps every object, layer, surface, point, polygon, tag, vertex map and
// the host state, so a test or a user can start from a file and diff what a
// command did. Saving then loading gives a scene that SameScene finds equal.

#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

#include "modeler/Scene.h"

namespace modeler {

// Writes the whole scene. Elements removed inside an open edit are written
// as if the edit had ended (removed polygons and unused removed points left out).
void SaveScene(const Scene& scene, std::ostream& out);
// Writes only object `object`, as a scene of one object.
void SaveObject(const Scene& scene, int object, std::ostream& out);
// Whether LoadScene would take back what SaveScene writes of the scene (or
// SaveObject of object `object`, when it is not negative): layer numbers in
// range and increasing, surfaces listed once and every polygon's listed,
// vertices in their own layer, map values of the map's dimension, and the
// rest of the reader's rules. False with a message naming what breaks one.
// The file savers call it first, so a save never writes an unreadable file.
bool SceneWritable(const Scene& scene, int object, std::string& error);

// Reads a scene. Every count, index, code and number is checked before it is
// used; on bad input `scene` is left unchanged and `error` holds a message
// naming the line ("line 12: ..."). Fresh handles come from `scene`'s counter.
bool LoadScene(std::istream& in, Scene& scene, std::string& error);

// The file forms. Saving refuses a scene the reader would refuse (writing
// nothing) and goes through the platform's FileSave (the old file stays whole
// when the save fails; folders, FIFOs, devices and read-only files are
// refused); loading reads regular files only. `error` names the
// path and the reason.
bool SaveSceneFile(const Scene& scene, const std::string& path, std::string& error);
bool LoadSceneFile(const std::string& path, Scene& scene, std::string& error);

// A whole regular file as bytes, and bytes as a whole file through FileSave;
// false with a message naming the path. The host's readers and writers of
// scripts, scenes and exports all go through these.
bool ReadFileText(const std::string& path, std::string& text, std::string& error);
bool WriteFileText(const std::string& path, const std::string& text, std::string& error);

// The number forms of the scene file, shared with the OBJ reader. A whole
// number: an optional sign and decimal digits, nothing else. A number:
// decimal digits with an optional sign, point and exponent, or one of the
// words "nan", "-nan", "inf", "-inf"; hex floats, "infinity", NaN payloads,
// spaces and NUL bytes are refused, though strtod takes them.
bool IsDecimalInteger(std::string_view s);
bool ParseDecimal(std::string_view s, double& out);

// Text escaping shared by the scene file and the host's scripts: a quoted
// text with \\, \", \n, \t and \xHH for other bytes outside 0x20 to 0x7E.
std::string QuoteText(const std::string& text);
// Splits a line into tokens: bare words, or quoted texts with the escapes
// above (the quotes removed). False with a message on a bad quote or escape.
bool SplitLine(const std::string& line, std::vector<std::string>& tokens, std::string& error);
// The same for a script line, where a '#' where a token would start (at the
// line's start or after a blank, outside a quoted text) starts a comment to
// the end of the line; inside a bare token ("Value#2") it is kept.
bool SplitScriptLine(const std::string& line, std::vector<std::string>& tokens, std::string& error);

}  // namespace modeler

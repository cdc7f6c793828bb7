#include "cells/gates/Arguments.h"

#include <cstring>
#include <type_traits>

#include "cells/gates/HddGate.h"
#include "foundation/platform/SysIO.h"

ZARVO_CELL_NO_FACTORY(Arg)
ZARVO_CELL_NO_FACTORY(AdminServiceArg)
ZARVO_CELL_NO_FACTORY(CellListArg)
ZARVO_CELL_NO_FACTORY(DebugArg)
ZARVO_CELL_NO_FACTORY(DropArg)
ZARVO_CELL_NO_FACTORY(ZarvoVerArg)
ZARVO_CELL_NO_FACTORY(PlatfArg)
ZARVO_CELL_NO_FACTORY(WindowPosArg)
ZARVO_CELL_NO_FACTORY(PathArg)
ZARVO_CELL_NO_FACTORY(ConfigPathArg)
ZARVO_CELL_NO_FACTORY(ScenePathArg)

namespace {

// The token's text escape-decoded; a malformed escape leaves it as it is.
void Decoded(DynamicString<char>& out, const DynamicString<char>& token) {
  out.SetString(token);
  out.DecodeCmdLine();
}

// The text escape-coded, as a new string.
DynamicString<char> Encoded(const DynamicString<char>& text) {
  DynamicString<char> e(text);
  e.EncodeCmdLine();
  return e;
}

int Room(const DynamicString<char>& s) { return static_cast<int>(std::strlen(s.Text())); }

}  // namespace

// -------------------------------------------------------------- the parser

template <class T>
bool Arg::CreateArgument(Container<Arg>& args, ArgTokens& tokens) {
  if (tokens.count < 1 || !tokens.items[0]) return false;
  if constexpr (std::is_base_of_v<PathArg, T>) {
    if (!PathArg::Qualifies(*tokens.items[0], T::kExtension)) return false;
  } else {
    if (std::strcmp(tokens.items[0]->Text(), T::kWord) != 0 || tokens.count < T::kTokens) return false;
    for (int i = 0; i < T::kTokens; ++i) {
      if (!tokens.items[i]) return false;
    }
  }
  auto* a = new T;
  a->Take(tokens);
  DeleteContInterval(tokens.items, tokens.count, 0, T::kTokens - 1);
  args.items = MoveItemToCont(args.items, args.count, args.capacity, static_cast<Arg*>(a), 4);
  return true;
}

void Arg::CreateArguments(Container<Arg>& args, ArgTokens& tokens) {
  const int n = tokens.count;
  for (int pass = 0; pass < n && tokens.count > 0; ++pass) {
    const int before = tokens.count;
    CreateArgument<AdminServiceArg>(args, tokens);
    CreateArgument<CellListArg>(args, tokens);
    CreateArgument<DebugArg>(args, tokens);
    CreateArgument<DropArg>(args, tokens);
    CreateArgument<ZarvoVerArg>(args, tokens);
    CreateArgument<PlatfArg>(args, tokens);
    CreateArgument<WindowPosArg>(args, tokens);
    CreateArgument<ConfigPathArg>(args, tokens);
    CreateArgument<ScenePathArg>(args, tokens);
    // An unknown word, or an option without its values, is dropped.
    if (tokens.count == before) DeleteContInterval(tokens.items, tokens.count, 0, 0);
  }
}

// ---------------------------------------------------------- the options

void AdminServiceArg::Take(const ArgTokens& tokens) {
  Decoded(text, *tokens.items[1]);
  number = tokens.items[2]->GetUInt();
}

void AdminServiceArg::Export(DynamicString<char>& out) const {
  const DynamicString<char> e = Encoded(text);
  out.PrintfAdd(Room(e) + 32, "%s %s %u", kWord, e.Text(), number);
}

void CellListArg::Export(DynamicString<char>& out) const { out.AddString(kWord); }

void DebugArg::Export(DynamicString<char>& out) const { out.AddString(kWord); }

void DropArg::Export(DynamicString<char>& out) const { out.AddString(kWord); }

void ZarvoVerArg::Take(const ArgTokens& tokens) {
  Decoded(version, *tokens.items[1]);
  for (int i = 0; i + 1 < version.Count(); ++i) {
    if (version.str.items[i] == ' ') version.str.items[i] = '_';
  }
}

void ZarvoVerArg::Export(DynamicString<char>& out) const {
  const DynamicString<char> e = Encoded(version);
  out.PrintfAdd(Room(e) + 16, "%s %s", kWord, e.Text());
}

void PlatfArg::Take(const ArgTokens& tokens) {
  for (int i = 0; i < 3; ++i) Decoded(names[i], *tokens.items[i + 1]);
}

void PlatfArg::Export(DynamicString<char>& out) const {
  const DynamicString<char> a = Encoded(names[0]);
  const DynamicString<char> b = Encoded(names[1]);
  const DynamicString<char> c = Encoded(names[2]);
  out.PrintfAdd(Room(a) + Room(b) + Room(c) + 16, "%s %s %s %s", kWord, a.Text(), b.Text(), c.Text());
}

void WindowPosArg::Take(const ArgTokens& tokens) {
  x = tokens.items[1]->GetInt();
  y = tokens.items[2]->GetInt();
}

void WindowPosArg::Export(DynamicString<char>& out) const { out.PrintfAdd(48, "%s %i %i", kWord, x, y); }

bool PathArg::Qualifies(const DynamicString<char>& token, const char* ext) {
  const char* t = token.Text();
  if (!HasFileExtension(t) || !SysIO::IsFile(t)) return false;
  const DynamicString<char> have(std::strrchr(t, '.') + 1);
  return have.ICmp(DynamicString<char>(ext)) == 0;
}

void PathArg::Take(const ArgTokens& tokens) { path.SetString(*tokens.items[0]); }

void PathArg::Export(DynamicString<char>& out) const { out.AddString(path); }

// -------------------------------------------------------------- the list

Arguments::Arguments(int /*count*/, const wchar_t* commandLine) {
  DynamicString<char> text;
  DynamicString<char>::UCS2_to_T(commandLine, text);
  Ini(text);
}

Arguments::Arguments(int argc, const char** argv) {
  DynamicString<char> joined;
  for (int i = 0; argv && i < argc; ++i) {
    if (!argv[i]) continue;
    if (!joined.IsEmpty()) joined.AddString(" ");
    joined.AddString(argv[i]);
  }
  Ini(joined);
}

void Arguments::Ini(const DynamicString<char>& commandLine) {
  ArgTokens tokens;
  commandLine.SeparateArguments(tokens);
  Arg::CreateArguments(*this, tokens);
}

void Arguments::Export(DynamicString<char>& text) const {
  bool first = true;
  for (int i = 0; i < count; ++i) {
    if (!items[i]) continue;
    if (!first) text.AddString(" ");
    items[i]->Export(text);
    first = false;
  }
}

#pragma once
// Argument cells: a command line of the system as a list of cells, one per
// option, each knowing its option word, the values that follow it and how
// to write itself back as text. Arguments parses a command line into such a
// list and writes the list back. Values that a command line would split or
// interpret are escape-coded (DynamicString::EncodeCmdLine); numbers and
// paths are not.
//
// Parsing never fails: unknown words and options without enough values are
// dropped one token per pass, unreadable numbers become 0, and a path that
// names no existing file of the expected extension is dropped. Argument
// cells are made only by the parser: their registered factories make
// nothing.

#include <cstdint>

#include "cells/Cell.h"
#include "foundation/containers/Container.h"
#include "foundation/text/DynamicString.h"
#include "foundation/text/Path.h"

using ArgTokens = Container<DynamicString<char>>;

class Arg : public Cell {
  ZARVO_CELL_CLASS(Arg, Cell)

 public:
  using Cell::Export;
  // Appends the option as command-line text.
  virtual void Export(DynamicString<char>& text) const = 0;

  // Consumes the tokens from the front and appends a cell per recognised
  // option, in command-line order (at most as many passes as tokens).
  static void CreateArguments(Container<Arg>& args, ArgTokens& tokens);
  // When the first token starts option T with enough values, removes its
  // tokens and appends a new T; answers whether it did.
  template <class T>
  static bool CreateArgument(Container<Arg>& args, ArgTokens& tokens);
};

// "-admin_service <text> <number>".
class AdminServiceArg : public Arg {
  ZARVO_CELL_CLASS(AdminServiceArg, Arg)

 public:
  static constexpr char kWord[] = "-admin_service";
  static constexpr int kTokens = 3;
  void Export(DynamicString<char>& text) const override;
  // From tokens[0..kTokens-1]; the caller has checked the word and count.
  void Take(const ArgTokens& tokens);

  DynamicString<char> text;
  std::uint32_t number = 0;
};

class CellListArg : public Arg {
  ZARVO_CELL_CLASS(CellListArg, Arg)

 public:
  static constexpr char kWord[] = "-cell_list";
  static constexpr int kTokens = 1;
  void Export(DynamicString<char>& text) const override;
  void Take(const ArgTokens&) {}
};

class DebugArg : public Arg {
  ZARVO_CELL_CLASS(DebugArg, Arg)

 public:
  static constexpr char kWord[] = "-debug";
  static constexpr int kTokens = 1;
  void Export(DynamicString<char>& text) const override;
  void Take(const ArgTokens&) {}
};

class DropArg : public Arg {
  ZARVO_CELL_CLASS(DropArg, Arg)

 public:
  static constexpr char kWord[] = "-drop";
  static constexpr int kTokens = 1;
  void Export(DynamicString<char>& text) const override;
  void Take(const ArgTokens&) {}
};

// "-zarvo_ver <text>"; every space of the decoded text becomes '_'.
class ZarvoVerArg : public Arg {
  ZARVO_CELL_CLASS(ZarvoVerArg, Arg)

 public:
  static constexpr char kWord[] = "-zarvo_ver";
  static constexpr int kTokens = 2;
  void Export(DynamicString<char>& text) const override;
  void Take(const ArgTokens& tokens);

  DynamicString<char> version;
};

// "-platf <text> <text> <text>".
class PlatfArg : public Arg {
  ZARVO_CELL_CLASS(PlatfArg, Arg)

 public:
  static constexpr char kWord[] = "-platf";
  static constexpr int kTokens = 4;
  void Export(DynamicString<char>& text) const override;
  void Take(const ArgTokens& tokens);

  DynamicString<char> names[3];
};

// "-window_pos <x> <y>".
class WindowPosArg : public Arg {
  ZARVO_CELL_CLASS(WindowPosArg, Arg)

 public:
  static constexpr char kWord[] = "-window_pos";
  static constexpr int kTokens = 3;
  void Export(DynamicString<char>& text) const override;
  void Take(const ArgTokens& tokens);

  std::int32_t x = 0;
  std::int32_t y = 0;
};

// A path to an existing file; the base of the two path options.
class PathArg : public Arg {
  ZARVO_CELL_CLASS(PathArg, Arg)

 public:
  static constexpr int kTokens = 1;
  // Whether the token names an existing file whose extension equals ext,
  // ignoring case.
  static bool Qualifies(const DynamicString<char>& token, const char* ext);
  void Export(DynamicString<char>& text) const override;
  void Take(const ArgTokens& tokens);

  Path<char> path;
};

// A path to an existing "*.zarvo_cfg" file.
class ConfigPathArg : public PathArg {
  ZARVO_CELL_CLASS(ConfigPathArg, PathArg)

 public:
  static constexpr char kExtension[] = "zarvo_cfg";
};

// A path to an existing "*.zarvo" file.
class ScenePathArg : public PathArg {
  ZARVO_CELL_CLASS(ScenePathArg, PathArg)

 public:
  static constexpr char kExtension[] = "zarvo";
};

// The argument cells of a command line, in command-line order; owns them.
class Arguments : public Container<Arg> {
 public:
  Arguments() = default;
  // The wide command line in the system's text (the count is not used).
  Arguments(int count, const wchar_t* commandLine);
  // argv[0..argc-1], the program included, joined with one space between.
  Arguments(int argc, const char** argv);

  // Splits the text into tokens (spaces separate; a token that starts with
  // '"' runs to the next '"' and loses both) and appends their cells.
  void Ini(const DynamicString<char>& commandLine);
  // Appends each cell's text, one space between consecutive cells.
  void Export(DynamicString<char>& text) const;
};

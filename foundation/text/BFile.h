#pragma once
// BFile: line-oriented text files of the shape libraries, shingle presets and
// tool lists: one number, vector or length-prefixed string per line.
//
// A plain record around a FILE* that its users open (binary mode) and close;
// BFile neither opens nor closes it. Every member answers false (or writes
// nothing) when no file is set.

#include <cstdio>

#include "foundation/text/DynamicString.h"

template <class T>
struct Vec2;
template <class T>
struct Vec3;

struct BFile {
  std::FILE* file = nullptr;

  // Line "%lf\n". True only when the number was read; at end of input or on
  // a malformed number false, and v keeps its value.
  bool ReadDBLuni(double& v);
  // Line "%lf %lf %lf\n" into x, y, z. True only when all three were read;
  // otherwise false and v unchanged.
  bool ReadVEC3Duni(Vec3<double>& v);
  // Line "%lf %lf\n" into x, y; as above.
  bool ReadVEC2D(Vec2<double>& v);

  // "%lf\n"; the printer's result (-1 without a file).
  int WriteDBLuni(double v);
  // "%lf %lf %lf\n" of x, y, z; the printer's result (-1 without a file).
  int WriteVEC3Duni(const Vec3<double>& v);

  // An unset or empty string as "0 \n", otherwise "%d %s\n" with the text's
  // length (strlen) and the text.
  void WriteSTR(const DynamicString<char>& s);
  // Reads a line of WriteSTR: the length, the one blank after it, that many
  // characters (white space included), then the line break. The characters
  // are appended to s, so callers pass an empty string. False, s unchanged,
  // when the length is missing or negative, when it is larger than what is
  // left of the file (checked before anything is allocated), or when the
  // file ends before the last character.
  bool ReadSTR(DynamicString<char>& s);

  // Bytes between the file position and the end of the file: what a count
  // read from the file can at most stand for. -1 without a file or when the
  // file cannot seek (a pipe).
  long long BytesLeft() const;
};

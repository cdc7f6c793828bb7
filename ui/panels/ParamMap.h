#pragma once
// The parameter map registry: stable item numbers for the items of
// generated panels. For one described class (its class key), one kind of
// item, one item position and one field path it hands out a block of
// consecutive numbers: the same block every time the same item is asked
// for, a new block from one global counter for an item never seen. Blocks
// never overlap, across all classes. Records are never removed, only
// marked obsolete.
//
// Nothing on this host asks for numbers (the host panel's
// ForceExportToParamMap is empty), so the registry stays empty; it lives
// from first use until the library is unloaded, on the host's thread only.

#include <cstdint>

#include "cells/TagPath.h"
#include "cells/values/EnumCells.h"
#include "foundation/containers/Container.h"
#include "foundation/containers/HashContainer.h"
#include "foundation/ownership/SMaster.h"

// One mapped item; observable through SSlave links.
class ParamMapItemRecord {
 public:
  // The file version records are made under.
  static constexpr double kVersion = 2020.01;

  // Stores the arguments; the path and the type's value are copied.
  ParamMapItemRecord(int id, int count, const ec_ParamMapItemType& type, int index, bool obsolete,
                     const TagPath& path, bool used, double version);
  ParamMapItemRecord(const ParamMapItemRecord&) = delete;
  ParamMapItemRecord& operator=(const ParamMapItemRecord&) = delete;
  virtual ~ParamMapItemRecord();

  virtual bool IsThisSM() const { return true; }
  virtual const SMaster<ParamMapItemRecord>* ThisSMC() const { return &master; }
  virtual const SSlave<ParamMapItemRecord>* ThisSLC() const { return &master; }
  virtual SMaster<ParamMapItemRecord>* ThisSM() { return &master; }
  virtual SSlave<ParamMapItemRecord>* ThisSL() { return &master; }

  SMaster<ParamMapItemRecord> master;
  std::int32_t id = 0;     // first item number of the block
  std::int32_t count = 0;  // numbers in the block
  ec_ParamMapItemType type;
  std::int32_t index = 0;  // the item's position in its panel
  bool obsolete = false;
  double version = kVersion;
  TagPath path;
  bool used = false;
};

class ParamMapGenerator;
using ParamMapRegistry = HashContainer<HashKeySimple<unsigned long long, unsigned long long>, ParamMapGenerator, 75>;

// The records of one described class; observable through SSlave links.
class ParamMapGenerator {
 public:
  ParamMapGenerator();
  ParamMapGenerator(const ParamMapGenerator&) = delete;
  ParamMapGenerator& operator=(const ParamMapGenerator&) = delete;
  virtual ~ParamMapGenerator();

  virtual bool IsThisSM() const { return true; }
  virtual const SMaster<ParamMapGenerator>* ThisSMC() const { return &master; }
  virtual const SSlave<ParamMapGenerator>* ThisSLC() const { return &master; }
  virtual SMaster<ParamMapGenerator>* ThisSM() { return &master; }
  virtual SSlave<ParamMapGenerator>* ThisSL() { return &master; }

  // The registry, class key to generator: 64 empty slots on first use.
  static ParamMapRegistry& ParamMapGeneratorsDefer();
  // The next free item number (0 at load; only grows).
  static std::int32_t& IdGeneratorDefer();
  // The highest number handed out plus one (0 at load).
  static std::int32_t s_max_id;

  // Appends `record` (ownership passes; null does nothing) to the
  // generator of `key`, which is made and registered first when the class
  // has none; the record list grows by `step` when full.
  static void Move(unsigned long long key, ParamMapItemRecord* record, int step);
  // The generator of `key`, or an empty link; creates nothing.
  static SSlave<ParamMapGenerator> FindParameterMap(unsigned long long key);
  // The first record of `key`'s generator, in insertion order, that is not
  // obsolete and has this count, type value, index and path text (exact);
  // an empty link when there is none.
  static SSlave<ParamMapItemRecord> FindParameterMapItem(unsigned long long key, int count,
                                                         const ec_ParamMapItemType& type, int index,
                                                         const TagPath& path);
  // The first number of the item's block. A known item is marked used and
  // keeps its block; a new one takes `count` numbers from the counter and
  // is recorded (used, version 2020.01). A count below 1, or one that would
  // carry the counter past the 32-bit range, answers -1 and records
  // nothing: such a block would overlap others.
  static int ObtainId(unsigned long long key, int count, const ec_ParamMapItemType& type, int index,
                      const TagPath& path);

  // Every record never asked for becomes obsolete.
  void MarkAllUnusedAsObsolete();

  // The source-file form of the registry is not kept: both do nothing and
  // succeed.
  static bool ImportFromCpp();
  static bool ExportToHAndCpp();

  SMaster<ParamMapGenerator> master;
  unsigned long long key = 0;
  Container<ParamMapItemRecord> records;
};

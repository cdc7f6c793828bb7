/*
 * Hands out blocks of item numbers and remembers them per class key. ObtainId first searches the
 * class's records and reuses a match; otherwise it advances the global counter and stores a new
 * record through Move. The registry and the counter are function-local statics shared by all
 * classes, and no locking protects them.
 */
#include "ui/panels/ParamMap.h"

#include <cstdint>

namespace {

ParamMapRegistry& GlobalParameterMapsM() {
  static ParamMapRegistry s_parameter_maps;
  return s_parameter_maps;
}

std::int32_t& GlobalIdGeneratorM() {
  static std::int32_t s_id_generator = 0;
  return s_id_generator;
}

// Gives a table without slots its first ones.
ParamMapRegistry& Registry() {
  // Code that inserts comes through here, so the table has slots by then; FindParameterMap uses
  // the bare table and allocates nothing.
  ParamMapRegistry& r = GlobalParameterMapsM();
  if (r.slots.count == 0) r.ResizeAndRehash(64);
  return r;
}

}  // namespace

std::int32_t ParamMapGenerator::s_max_id = 0;

ParamMapItemRecord::ParamMapItemRecord(int id, int count, const ec_ParamMapItemType& type, int index,
                                       bool obsolete, const TagPath& path, bool used, double version)
    : master(this), id(id), count(count), index(index), obsolete(obsolete), version(version), used(used) {
  // The parameters hide the members of the same name, hence this->.
  this->type.Copy(type);
  this->path.Copy(path);
}

ParamMapItemRecord::~ParamMapItemRecord() = default;

ParamMapGenerator::ParamMapGenerator() : master(this) {}

ParamMapGenerator::~ParamMapGenerator() = default;

ParamMapRegistry& ParamMapGenerator::ParamMapGeneratorsDefer() { return Registry(); }

std::int32_t& ParamMapGenerator::IdGeneratorDefer() { return GlobalIdGeneratorM(); }

void ParamMapGenerator::Move(unsigned long long key, ParamMapItemRecord* record, int step) {
  if (!record) return;
  ParamMapRegistry& reg = Registry();
  auto* pair = reg.FindP(key);
  if (!pair) {
    auto* fresh = new Pair<HashKeySimple<unsigned long long, unsigned long long>, ParamMapGenerator>;
    fresh->key = key;
    fresh->value.key = key;
    // If the table refuses the new pair, nothing has taken either object. The record is freed too,
    // since its ownership passed to this call.
    if (!reg.Move(fresh, 1)) {
      delete fresh;
      delete record;
      return;
    }
    pair = reg.FindP(key);
  }
  ParamMapGenerator& gen = pair->value;
  // Growing the list may move the array, so the returned pointer must be stored back.
  gen.records.items = MoveItemToCont(gen.records.items, gen.records.count, gen.records.capacity, record, step);
}

SSlave<ParamMapGenerator> ParamMapGenerator::FindParameterMap(unsigned long long key) {
  SSlave<ParamMapGenerator> out;
  if (auto* pair = GlobalParameterMapsM().FindP(key)) out = &pair->value;
  return out;
}

SSlave<ParamMapItemRecord> ParamMapGenerator::FindParameterMapItem(unsigned long long key, int count,
                                                                   const ec_ParamMapItemType& type, int index,
                                                                   const TagPath& path) {
  SSlave<ParamMapItemRecord> out;
  ParamMapGenerator* gen = FindParameterMap(key).Obj();
  if (!gen) return out;
  for (int i = 0; i < gen->records.count; ++i) {
    ParamMapItemRecord* r = gen->records.items[i];
    // Skipping obsolete records makes a retired item count as new, so its old numbers are not
    // given out again.
    if (!r || r->obsolete) continue;
    if (r->count != count || r->type.Int() != type.Int() || r->index != index) continue;
    if (r->path.text.Cmp(path.text) != 0) continue;
    out = r;
    return out;
  }
  return out;
}

int ParamMapGenerator::ObtainId(unsigned long long key, int count, const ec_ParamMapItemType& type, int index,
                                const TagPath& path) {
  if (ParamMapItemRecord* known = FindParameterMapItem(key, count, type, index, path).Obj()) {
    known->used = true;
    return known->id;
  }
  std::int32_t& next = IdGeneratorDefer();
  // The sum is made in 64 bits, as a 32-bit one could overflow before the test. With next at
  // 2147483645, a count of 2 passes and a count of 3 gives -1. The counter has not moved yet.
  if (count < 1 || static_cast<std::int64_t>(next) + count > INT32_MAX) return -1;
  const int id = next;
  next += count;
  Move(key, new ParamMapItemRecord(id, count, type, index, false, path, true, ParamMapItemRecord::kVersion), 64);
  if (id + count > s_max_id) s_max_id = id + count;
  return id;
}

void ParamMapGenerator::MarkAllUnusedAsObsolete() {
  for (int i = 0; i < records.count; ++i) {
    // Records made by ObtainId start as used, so this only hits records added through Move as
    // unused and not requested since.
    if (records.items[i] && !records.items[i]->used) records.items[i]->obsolete = true;
  }
}

bool ParamMapGenerator::ImportFromCpp() { return true; }

bool ParamMapGenerator::ExportToHAndCpp() { return true; }

#include "cells/values/EnumCells.h"

#include "cells/CellRegistry.h"

#define ZARVO_ENUM_ICELL_DEFINE(Class, N, ...)                                     \
  ZARVO_CELL_CREATE(Class)                                                         \
  int Class::Count() const { return N; }                                           \
  __VA_OPT__(const char* Class::ChoiceName() const {                               \
    static constexpr const char* kNames[] = {__VA_ARGS__};                         \
    static_assert(sizeof(kNames) / sizeof(kNames[0]) == N, "one name per value");  \
    return EnumChoiceName(kNames, N, value);                                       \
  })

#define ZARVO_PLAIN_ENUM_CELL_DEFINE(Class, N) ZARVO_CELL_CREATE(Class)

ZARVO_ENUM_ICELLS(ZARVO_ENUM_ICELL_DEFINE)
ZARVO_PLAIN_ENUM_CELLS(ZARVO_PLAIN_ENUM_CELL_DEFINE)

#define ZARVO_ENUM_CELL_ENTRY(Class, ...) ZARVO_CELL_DESC(Class),

void RegisterEnumCells() {
  static constexpr CellClassDesc kClasses[] = {
      ZARVO_ENUM_ICELLS(ZARVO_ENUM_CELL_ENTRY) ZARVO_PLAIN_ENUM_CELLS(ZARVO_ENUM_CELL_ENTRY)};
  RegisterCells(kClasses);
}

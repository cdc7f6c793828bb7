#pragma once
// The enumeration cells of the system (cells/values/EnumICell.h tells how a
// member is built). Their users are given beside each.

#include "cells/values/EnumICell.h"

// The value kind of a handle value: field "Type" of ValType (tool framework).
ZARVO_ENUM_CELL(ec_ValType, 3)
// Field "SetSuggest" of Choice (parametric objects base).
ZARVO_ENUM_CELL(ec_SetSuggest, 4)

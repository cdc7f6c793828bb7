/*
 * Declares High and includes low/A.h, so includers also see Low.
 */
#pragma once
#include "low/A.h"
int High();

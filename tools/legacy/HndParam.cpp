/*
 * Keeps the edge's own pointer, not a clone, beside its distance.
 */
#include "tools/legacy/HndParam.h"

HndParam::HndParam(GeomPick<double>* p, double v) : value(v) { pick.MoveObj(p); }

HndParam::~HndParam() = default;

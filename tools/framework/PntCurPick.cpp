/*
 * Instantiates both pick templates once, for double and float.
 */
#include "tools/framework/PntCurPick.h"

template class PntCurPick<double>;
template class PntCurPick<float>;
template class PntSurPick<double>;
template class PntSurPick<float>;

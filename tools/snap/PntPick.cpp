/*
 * Instantiates PntPick for double and float, matching the header's extern declarations.
 */
#include "tools/snap/PntPick.h"

template class PntPick<double>;
template class PntPick<float>;

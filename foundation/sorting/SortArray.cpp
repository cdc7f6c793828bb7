#include "foundation/sorting/SortArray.h"

template void SortArray<int>(int*, int, int);
template void SortArray<float>(float*, int, int);
template void SortArray<double>(double*, int, int);

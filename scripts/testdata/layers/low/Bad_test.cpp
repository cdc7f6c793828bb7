#include "high/B.h"
#include "tool/T.h"

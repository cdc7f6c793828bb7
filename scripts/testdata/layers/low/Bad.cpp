#include "low/A.h"
#include <vector>
#include "high/B.h"
#include "tool/T.h"
#include "gtest/gtest.h"

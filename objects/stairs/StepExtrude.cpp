// The surfaces of a stair's step records.

#include "objects/stairs/Step.h"

void Step::ExtrudeToPolys(Polys&, const Container<Step>&, StepsOpt&, const CSys<double>&, double, e_CwAcw, double) {}

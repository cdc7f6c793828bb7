/*
 * Gives Cmd its cell support without a factory, since an abstract class cannot be instantiated.
 */
#include "tools/framework/Cmd.h"

ZARVO_CELL_NO_FACTORY(Cmd)

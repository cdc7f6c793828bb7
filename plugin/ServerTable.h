#pragma once
// The plug-in's server table: one record per server, ended by an empty
// record, each with its tag list (user name, command group, button name and
// an optional enable condition; polygon handlers carry the user name only).

#include "sdk/Module.h"

extern const st_ServerRecord server_table[];

/*
 * Declares Low and includes nothing, so it compiles on its own.
 */
#pragma once
int Low();

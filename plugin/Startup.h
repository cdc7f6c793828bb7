#pragma once
// The module's start-up and shutdown, named by the module descriptor. Both
// are host entries: nothing thrown below them escapes.

// Prepares the module-wide objects; answers the token 4, or null when
// something failed (the host then refuses the module).
void* Startup();
// Releases what Startup made; the token is not used.
void Shutdown(void* token);

#pragma once
// Questions about the host's surfaces, UV maps and layers that the tools'
// panels and builds ask, and the colouring of the sketch-colour surfaces.
// Every host service is fetched through globalm at each call; a missing
// service gives the stated fallback.

// The host's current surface name (a host buffer), or null without the state
// query.
const char* get_active_surface_name();
// Makes the surface `name` the host's current one for new geometry, through
// the host's command evaluation ("SURFACE"); false for a null or empty name,
// a name holding a double quote, a name longer than SURFACE_NAME_BUFFER - 1
// (the host's buffer of the current name), or a host without the service.
bool set_active_surface_name(const char* name);
// The name of the host's current texture (UV) map, or null when there is none.
const char* get_active_UVmap_name();
// The number of surfaces of the current object, 1 when it has none. The
// argument (a panel's data) is not read.
int get_surfcount(void* data);
// The name of surface i of the current object, "Default" when there is none
// at i.
const char* get_surfname(void* data, int i);
// The address of a static int holding the position of the first surface of
// the current object named `name` (compared over at most 1,024 characters),
// 0 when none matches.
int* get_surfindex(const char* name);
// True when exactly one foreground layer is active: the state query's list of
// foreground layers holds no space. Without the state query: true.
bool isPrimaryLyrOnlySelcted();
bool isPrimaryLyrOnlySelcted_LEGACY();
// Gives every existing sketch-colour surface of the current object its colour;
// creates no surface. Does nothing without "Surface Functions 3".
void setSketchSurfacesColor();

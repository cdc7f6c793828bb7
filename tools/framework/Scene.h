#pragma once
// Scene: the live modelling state that tools and commands act on. Only the
// name exists so far; the tool framework gives it its content.

class Scene {};

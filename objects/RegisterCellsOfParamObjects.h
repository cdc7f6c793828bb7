#pragma once
// The class registrations of the parametric objects.

void RegisterCellsOfParamObjects();

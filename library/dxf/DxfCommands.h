#pragma once
// The one-shot host commands "DXF import" and "DXF export". Both load the
// options, ask for a file with the host's requester (starting in the DXF
// folder of the legacy options block, which the requester updates, so the
// two commands remember the last folder), and save the options when they
// end normally. They keep no state between runs and throw nothing.

#include <string>

#include "sdk/MeshEdit.h"
#include "sdk/Module.h"

class GObj;
class LwElements;

// A version other than 3 answers 1 and does nothing; without "File Request
// 2" the answer is 2; otherwise 0, also when the user cancels (the options
// are saved then) or the file cannot be read or written (an error message,
// the options not saved).
//
// Import: a new host object ("NEW"), one host layer per DXF layer named
// after it (quotes and control characters of the name become "_"), holding
// the layer's curves and polygons; the sketch-colour surfaces coloured;
// every imported layer active at the end. A file dxflib cannot read gives
// "DXF import failed!" and leaves the new object empty.
int Activate_q_DXFimport(int version, GlobalFunc* global, void* local, void* serverData);
// Export: every point and polygon of the host's selected layers, as an
// AC1015 DXF file (library/dxf/DxfExport.h). A file that cannot be written
// gives "DXF export failed!" and keeps the old file.
int Activate_q_DXFexport(int version, GlobalFunc* global, void* local, void* serverData);

// Writes the object of one DXF layer into the layer that edit edits: its
// curves get their points (RefreshDxfCurvePoints), then the curves and the
// polygons are written through lw, which reads that (empty) layer first.
void WriteDxfObject(LwElements& lw, GObj& obj, st_MeshEditOp* edit);

// The text of the host command that names the current layer: SETLAYERNAME
// with the name in double quotes, its quotes and control characters made
// "_" (a quote would end the argument early).
std::string DxfLayerNameCommand(const std::string& name);

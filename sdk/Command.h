#pragma once
/* The record a CommandSequence server gets at activation: its argument, the
   host's command evaluation and the mesh-edit begin. Plain C. */

#include "sdk/MeshEdit.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Begins a mesh edit of the current object; the buffer sizes are hints.
   Answers null while another edit is open. */
typedef st_MeshEditOp* MeshEditBeginFunc(int pointBuffer, int polyBuffer, int selectionMode);

/* Runs a host command such as "NEW", "SETALAYER \"2\"", "SETLAYERNAME \"a\"",
   "SAVE\"file\"", "SEL_POINT CLEAR", "SEL_POLYGON CLEAR", "SURFACE \"name\"" (the
   surface new geometry takes) or "UNDO". Answers
   CMDERR_NONE when it ran. */
typedef int CommandEvalFunc(void* data, const char* command);
enum { CMDERR_NONE = 0, CMDERR_UNKNOWN = 1, CMDERR_BADARGS = 2, CMDERR_FAILED = 3 };

typedef struct st_LWModCommand {
  void* data;
  const char* argument;
  CommandEvalFunc* evaluate;
  MeshEditBeginFunc* editBegin;
} st_LWModCommand;

#ifdef __cplusplus
}
#endif

#pragma once
/* The host services a plug-in fetches by name through the global-lookup
   function, and the records they answer. Plain C. */

#include "sdk/MeshEdit.h"

#ifdef __cplusplus
extern "C" {
#endif

#define GLOBAL_STATE_QUERY "LWM: State Query 3"
#define GLOBAL_SURFACE_FUNCS "Surface Functions 3"
#define GLOBAL_SCENE_OBJECTS "Scene Objects 6"
#define GLOBAL_INFO_MESSAGES "Info Messages 2"
#define GLOBAL_FILE_REQUEST "File Request 2"
#define GLOBAL_COLOR_PICKER "Color Picker"
#define GLOBAL_XPANEL "LWXPanel"
#define GLOBAL_PANEL_SERVICES "LWPanelServices"
#define GLOBAL_DIRECTORY_INFO "Directory Info"
/* These three answer their value itself, cast to a pointer. */
#define GLOBAL_PRODUCT_INFO "Product Info"
#define GLOBAL_LOCALE_INFO "Locale Info"
#define GLOBAL_SYSTEM_ID "System ID"

/* "LWM: State Query 3". Texts stay valid until the state changes. */
typedef struct st_LWStateQueryFuncs {
  /* Name of the current object. */
  const char* (*object)(void);
  /* The current surface name, in a host buffer of SURFACE_NAME_BUFFER
     characters that stays valid for the session. */
  const char* (*surface)(void);
  /* Name of the current vertex map of a kind (0 weight, 1 texture, 2 morph),
     null when none; its type goes to `type` when that is not null. */
  const char* (*vmap)(int kind, unsigned int* type);
  /* The 1-based numbers of the layers a selector (EltOpLayer) covers,
     separated by single spaces. `object` null means the current object. */
  const char* (*layerList)(int selector, const char* object);
} st_LWStateQueryFuncs;
#define SURFACE_NAME_BUFFER 1024

/* "Surface Functions 3". */
typedef struct st_LWSurface st_LWSurface; /* opaque surface handle */
typedef struct st_LWSurfaceFuncs {
  /* The first surface of that name in an object (null: the current one). */
  st_LWSurface* (*byName)(const char* name, const char* object);
  /* The object's surfaces in order, ended by null; valid until the next call. */
  st_LWSurface** (*byObject)(const char* object);
  const char* (*name)(st_LWSurface* surface);
  /* The storage of a channel's values ("BaseColor": three doubles). A null
     surface answers one shared storage that belongs to no surface. */
  double* (*getFlt)(st_LWSurface* surface, const char* channel);
} st_LWSurfaceFuncs;

/* "Scene Objects 6": the vertex maps of the current object. Type 0 means
   every type; indices run over the maps of the given type. */
typedef struct st_LWObjectFuncs {
  int (*numVMaps)(unsigned int type);
  const char* (*vmapName)(unsigned int type, int index);
  int (*vmapDim)(unsigned int type, int index);
  unsigned int (*vmapType)(int index);
} st_LWObjectFuncs;

/* "Info Messages 2". okCancel answers non-zero for OK. */
typedef struct st_LWMessageFuncs {
  void (*info)(const char* line1, const char* line2);
  void (*error)(const char* line1, const char* line2);
  void (*warning)(const char* line1, const char* line2);
  int (*okCancel)(const char* title, const char* line1, const char* line2);
} st_LWMessageFuncs;

/* "File Request 2": the service is the activation function itself, to be
   called with version 3. It answers ACTIVATE_OK when it ran,
   ACTIVATE_BAD_VERSION for another version and -1 for a null request; when it
   ran, the request's `result` is positive when the user chose, 0 when
   cancelled and negative on failure (such as a name longer than the buffers). */
enum { FREQ_LOAD = 1, FREQ_SAVE = 2, FREQ_DIRECTORY = 3 };
enum { FILE_REQUEST_VERSION = 3 };
typedef struct st_LWFileReqLocal {
  int kind;
  int result;
  const char* title;
  const char* fileType;
  char* folder;   /* in: start folder; out: the chosen folder */
  char* baseName; /* in: file mask or name; out: the chosen file's name */
  char* fullName; /* out: folder and name */
  int bufferLength;
  int (*nameCallback)(void);
} st_LWFileReqLocal;
typedef int st_LWFileActivateFunc(int version, st_LWFileReqLocal* request);

/* "Color Picker": like the file requester, called with version 4. */
enum { COLOR_PICKER_VERSION = 4 };
typedef struct st_LWColorPickLocal {
  int result;
  const char* title;
  float red, green, blue;
  void* userData;
  void (*onChange)(void* userData, float red, float green, float blue);
} st_LWColorPickLocal;
typedef int st_LWColorActivateFunc(int version, st_LWColorPickLocal* request);

/* "Directory Info": the folder of a kind such as "Content" or "Settings",
   null when the host knows none. */
typedef const char* st_LWDirInfoFunc(const char* kind);

/* "Key State": whether a modifier key is held now (0 Shift, 1 Control,
   2 Alt/Option). Only the stand-in host offers it, for the Linux build, whose
   platform services have no keyboard of their own; where the lookup answers
   null, no key counts as held. */
#define GLOBAL_KEY_STATE "Key State"
typedef int st_LWKeyStateFunc(int key);

/* "Command Evaluate": runs a host command from any server, as a command's
   own evaluate does (CMDERR_* answers). A tool makes a surface current for
   its new geometry with "SURFACE name". Where the lookup answers null, the
   command cannot be run. */
#define GLOBAL_COMMAND_EVALUATE "Command Evaluate"
typedef int st_LWCommandEvaluateFunc(const char* command);

#ifdef __cplusplus
}
#endif

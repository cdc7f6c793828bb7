#pragma once
/* "LWXPanel": panels built from a control list. View panels (type 1) read and
   write values through the get and set functions of their owner; form panels
   (type 2) keep the values and report changes. Plain C. */

#ifdef __cplusplus
extern "C" {
#endif

typedef struct st_LWXPanel st_LWXPanel; /* opaque panel handle */

enum { LWXP_VIEW = 1, LWXP_FORM = 2 };

/* A control list ends with a record whose cid is 0. */
typedef struct st_LWXPanelControl {
  unsigned long cid;
  const char* label;
  const char* ctrlClass; /* "integer", "distance", "iChoice", "vButton", ... */
} st_LWXPanelControl;

/* A data list ends with a record whose cid is 0. */
typedef struct st_LWXPanelDataDesc {
  unsigned long cid;
  const char* name;
  const char* dataType; /* "integer", "distance", "distance3", "string", ... */
} st_LWXPanelDataDesc;

/* Values travel as pointers to their storage: int for integer kinds, double
   for "float", "distance", "angle", "percent", three doubles for the "...3"
   kinds, a NUL-terminated text for "string" and "sFileName". */

/* View panels: `get` answers the storage of a control's value, null for none;
   `set` takes a new value and answers XPSET_*. `instance` is the owner's
   instance (for a tool's panel, the tool record's instance). */
typedef void* st_LWXPanelGetFunc(void* instance, unsigned long cid);
typedef int st_LWXPanelSetFunc(void* instance, unsigned long cid, void* value);
enum { XPSET_NOTHING = 0, XPSET_DONE = 1, XPSET_REDRAW = 2 };

typedef void st_LWXPanelBtnClickFunc(st_LWXPanel* panel, int cid);
/* `event` carries XPEVENT_TRACK while the user drags a value and
   XPEVENT_VALUE when a value changed. */
typedef void st_LWXPanelChangeFunc(st_LWXPanel* panel, unsigned long cid, unsigned long vid,
                                    int event);
#define XPEVENT_TRACK 1
#define XPEVENT_VALUE 2
typedef int st_LWXPanelPopCntFunc(void* data);
typedef const char* st_LWXPanelPopNameFunc(void* data, int index);
typedef void st_LWXPanelDrawFunc(st_LWXPanel* panel, unsigned long cid, void* region, int width,
                                 int height);
typedef int st_LWXPanelZoomFunc(st_LWXPanel* panel, unsigned long cid, int x, int y,
                                void* region, int clicks);

/* Hint lists: a run of entries, each a code followed by its arguments, ended
   by a 0 entry. The low seven bits of a code give its argument count; a code
   with bit 0x80 takes further arguments up to and including a 0 entry.
   Integers, texts and functions are all passed cast to void*. */
typedef void* LWXPanelHint;
#define XPH_TITLE 0x3D000B03         /* 0, title text, 0 */
#define XPH_CHANGE_NOTIFY 0x3D000F01 /* change function */
#define XPH_CHOICE_OPTION 0x3D00CB02 /* cid, value */
#define XPH_MIN 0x3D014002           /* cid, minimum */
#define XPH_STRING_LIST 0x3D014503   /* cid, NULL-terminated list of texts, 0 */
#define XPH_BUTTON_CLICK 0x3D015F02  /* cid, click function */
#define XPH_POPUP_FUNCS 0x3D016203   /* cid, count function, name function */
#define XPH_DRAW_FUNC 0x3D016502     /* cid, draw function */
#define XPH_ZOOM_FUNC 0x3D016603     /* cid, zoom function, 0 */
#define XPH_AREA_CONFIG 0x3D017403   /* cid, two values */
#define XPH_DIVIDER 0x3D021481       /* cid ..., 0 */
#define XPH_FOLDER_REQUEST 0x3D017902 /* cid, title: the file-name control asks for a folder */
#define XPH_ORIENT 0x3D00C502        /* cid, 0 across or 1 down: how a choice lays out its items */

/* Drawing into a drawing control's region; colours are palette indices. */
typedef struct st_LWXPDrawFuncs {
  void (*drawRGBBox)(void* region, int red, int green, int blue, int x, int y, int width,
                     int height);
  void (*drawBox)(void* region, int colour, int x, int y, int width, int height);
  void (*drawBorder)(void* region, int indent, int x, int y, int width, int height);
  void (*drawLine)(void* region, int colour, int x1, int y1, int x2, int y2);
  void (*drawText)(void* region, int colour, int x, int y, const char* text);
} st_LWXPDrawFuncs;

typedef struct st_LWXPanelFuncs {
  st_LWXPDrawFuncs* drawf;
  /* Null when the panel cannot be made. The control list is copied. */
  st_LWXPanel* (*create)(int type, const st_LWXPanelControl* controls);
  void (*destroy)(st_LWXPanel* panel);
  void (*describe)(st_LWXPanel* panel, const st_LWXPanelDataDesc* data, st_LWXPanelGetFunc* get,
                   st_LWXPanelSetFunc* set);
  /* Applies a hint list; `cid` 0 addresses the whole panel. */
  void (*hint)(st_LWXPanel* panel, unsigned long cid, const LWXPanelHint* hints);
  /* A control's user data. */
  void* (*getData)(st_LWXPanel* panel, unsigned long cid);
  void (*setData)(st_LWXPanel* panel, unsigned long cid, void* data);
  /* A control's value in the panel (the storage, valid until the value changes). */
  void* (*formGet)(st_LWXPanel* panel, unsigned long cid);
  void (*formSet)(st_LWXPanel* panel, unsigned long cid, void* value);
  void (*viewRefresh)(st_LWXPanel* panel);
  /* Shows the panel modally; answers 1 for OK, 0 for cancel. */
  int (*post)(st_LWXPanel* panel);
  /* Shows the panel without waiting; answers 1 when it is shown. */
  int (*open)(st_LWXPanel* panel);
} st_LWXPanelFuncs;

#ifdef __cplusplus
}
#endif

#pragma once
/* "LWPanelServices": the host's classic panels, built control by control,
   with an event callback per control and a close callback. Plain C. */

#ifdef __cplusplus
extern "C" {
#endif

typedef struct st_LWPanel st_LWPanel; /* opaque panel handle */
typedef struct st_LWControl st_LWControl;

/* A control value: `kind` says which member holds it. */
enum { PANVAL_NONE = 0, PANVAL_INT = 1, PANVAL_FLOAT = 2, PANVAL_TEXT = 3, PANVAL_POINTER = 4 };
typedef struct st_LWPanValue {
  int kind;
  int intv;
  double flt;
  const char* text;
  void* pointer;
} st_LWPanValue;

/* Control attributes for get and set. */
enum {
  CTL_X = 0,
  CTL_Y = 1,
  CTL_W = 2,
  CTL_H = 3,
  CTL_VALUE = 4,
  CTL_USERDATA = 5,
  CTL_USEREVENT = 6 /* pointer: st_LWPanEventFunc */
};
/* Draw modes. */
enum { DR_RENDER = 0, DR_GHOST = 1 };

struct st_LWControl {
  void (*draw)(st_LWControl* control, int mode);
  void (*get)(st_LWControl* control, int attribute, st_LWPanValue* value);
  void (*set)(st_LWControl* control, int attribute, const st_LWPanValue* value);
  void* priv1;
  void* priv2;
};

typedef void st_LWPanEventFunc(st_LWControl* control, void* data);
typedef void st_LWPanCloseFunc(st_LWPanel* panel, void* data);

/* What a control is made of: its width, a NULL-terminated item list for
   choices and pop-ups, a range for numbers, the height of a canvas and, for
   a choice, whether its items run in a row (non-zero) or in a column. */
typedef struct st_LWPanControlDesc {
  int width;
  const char* const* items;
  double min, max;
  int height;
  int horizontal;
} st_LWPanControlDesc;

/* Panel attributes for setPanel. */
enum { PAN_USERDATA = 1, PAN_USERCLOSE = 2 /* value: st_LWPanCloseFunc */ };
/* Open flags: a blocking open waits for the user and answers 1 for OK; other
   bits only affect the host's window. */
#define PANF_BLOCKING 0x01

typedef struct st_LWPanelFuncs {
  st_LWPanel* (*create)(const char* title);
  void (*destroy)(st_LWPanel* panel);
  int (*open)(st_LWPanel* panel, int flags);
  void (*close)(st_LWPanel* panel);
  void (*setPanel)(st_LWPanel* panel, int attribute, void* value);
  /* `type` names the control kind ("BoolButtonControl", "ChoiceControl",
     "FloatControl", ...). A new control goes at x 4 below the control added
     before it (the first at y 4); controls are 20 pixels high (a canvas as
     high as its description says) with one pixel between rows, so 21 pixels
     below a control is the next row. */
  st_LWControl* (*addControl)(st_LWPanel* panel, const char* type,
                              const st_LWPanControlDesc* desc, const char* label);
} st_LWPanelFuncs;

#ifdef __cplusplus
}
#endif

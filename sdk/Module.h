#pragma once
/* The module a host loads: the exported descriptor, server records with their
   tag lists, activation functions and the global-lookup function. Plain C. */

#ifdef __cplusplus
extern "C" {
#endif

/* A host four-character code: the first letter in the most significant byte. */
#define SDK_ID4(a, b, c, d)                                              \
  ((((unsigned int)(unsigned char)(a)) << 24) |                          \
   (((unsigned int)(unsigned char)(b)) << 16) |                          \
   (((unsigned int)(unsigned char)(c)) << 8) | ((unsigned int)(unsigned char)(d)))

/* Values the descriptor must carry for this host to take the module. */
#define MODULE_SYNC_WORD 0x04121994u
#define MODULE_DESCRIPTOR_VERSION 3u
#define MODULE_MACHINE_TYPE 0x400u

/* Name under which the descriptor is exported. */
#define MODULE_DESCRIPTOR_SYMBOL "_mod_descrip"

/* The host's service lookup: answers the service of that name, or null when
   the host has none. `use` is one of GLOBAL_USE_*; plug-ins pass 0. */
typedef void* GlobalFunc(const char* name, int use);
enum { GLOBAL_USE_TRANSIENT = 0, GLOBAL_USE_ACQUIRE = 1, GLOBAL_USE_RELEASE = 2 };

/* Called each time the user picks a server. `local` is the class's record
   (a tool record, a command record or the instance functions of a polygon
   handler); answers ACTIVATE_OK, or ACTIVATE_BAD_VERSION for an interface
   version the server does not speak. */
typedef int ActivateFunc(int version, GlobalFunc* global, void* local, void* serverData);
enum { ACTIVATE_OK = 0, ACTIVATE_BAD_VERSION = 1 };

/* Server classes and the interface version each is activated with. */
#define SERVER_CLASS_TOOL "MeshEditTool"
#define SERVER_CLASS_COMMAND "CommandSequence"
#define SERVER_CLASS_POLYGON_HANDLER "PolygonHandler"
enum { TOOL_INTERFACE_VERSION = 4, COMMAND_INTERFACE_VERSION = 3, POLYGON_HANDLER_VERSION = 5 };

/* One {text, tag} pair of a server's tag list. A list ends with a null text,
   or an empty text with tag 0. */
typedef struct st_ServerTagInfo {
  const char* text;
  unsigned int tag;
} st_ServerTagInfo;

#define SRVTAG_USERNAME 0x00000u
#define SRVTAG_BUTTONNAME 0x10000u
#define SRVTAG_CMDGROUP 0x20000u
#define SRVTAG_ENABLE 0x50000u

/* One server; a table ends with a record whose class name is null. */
typedef struct st_ServerRecord {
  const char* className;
  const char* name;
  ActivateFunc* activate;
  const st_ServerTagInfo* tags;
} st_ServerRecord;

/* The exported descriptor. Start-up runs once after loading and answers a
   non-null token (null refuses the module); shutdown gets that token back
   before the file is unloaded. */
typedef struct st_ModuleDescriptor {
  unsigned int syncWord;
  unsigned int version;
  unsigned int machine;
  void* (*startup)(void);
  void (*shutdown)(void* token);
  const st_ServerRecord* servers;
} st_ModuleDescriptor;

#ifdef __cplusplus
}
#endif

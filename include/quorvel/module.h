/* Quorvel external modules: the binary interface between the engine and a module library.
 *
 * A module library is a shared object with the extension ".qvp" that a patch carries. It
 * exports one C function named "main" (declare it with QVP_ENTRY below): the engine calls it
 * once for every unit it creates, each voice clone included, and gets back a module instance
 * (a QvpModuleInstance that the library allocates and keeps). The engine then talks to the
 * instance through its dispatcher and its subProcess function; the instance talks back through
 * the host callback that "main" received.
 *
 * This header is the whole contract: it needs nothing but the C standard library's headers, and
 * compiles as C (C11) and as C++. Every record's layout is fixed by the assertions at the end;
 * a library built against one version of it keeps working with the next.
 *
 * Sizes: every field that holds an address, and every argument or answer that can carry one
 * (the dispatcher's and the callback's answers, their index and value), is pointer-sized.
 */
#ifndef QUORVEL_MODULE_H
#define QUORVEL_MODULE_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* ---- Identification ------------------------------------------------------------------- */

/* An instance starts with one of these two values; the engine refuses any other. */
#define QVP_MAGIC ((int32_t)0x5156507B)     /* the characters "QVP{", 'Q' the most significant */
#define QVP_MAGIC_OLD ((int32_t)0x4C504582) /* the value older libraries use */

typedef struct QvpModuleInstance QvpModuleInstance;

/* Engine -> library: one of the QVP_OP_ opcodes below. */
typedef intptr_t (*QvpDispatcher)(QvpModuleInstance* instance, int32_t opcode, intptr_t index,
                                  intptr_t value, void* ptr, float opt);
/* Library -> engine: one of the QVP_HOST_ opcodes below. */
typedef intptr_t (*QvpHostCallback)(QvpModuleInstance* instance, int32_t opcode, intptr_t index,
                                    intptr_t value, void* ptr, float opt);
/* Computes sampleFrames samples of every buffer, starting at bufferOffset into each. */
typedef void (*QvpSubProcess)(QvpModuleInstance* instance, int32_t bufferOffset, int32_t sampleFrames);
/* The library's entry, exported as "main". */
typedef QvpModuleInstance* (*QvpEntry)(QvpHostCallback hostCallback);

/* The module instance. The library owns its memory; the engine reads magic, dispatcher and
 * subProcess, and writes hostData once "main" has returned. The engine never touches the
 * library's own fields. */
struct QvpModuleInstance {
    int32_t magic;
    QvpDispatcher dispatcher;
    intptr_t libraryData[4]; /* the library's own */
    void* hostData;          /* the engine's: pass the instance back unchanged in every callback */
    intptr_t libraryData2[4]; /* the library's own */
    QvpSubProcess subProcess;
};

/* ---- Engine -> library (dispatcher opcodes) ----------------------------------------------- */

enum {
    QVP_OP_START = 0,           /* value 1; sent last when the unit opens */
    QVP_OP_CLOSE = 1,           /* the unit closes; text pointers are already withdrawn */
    QVP_OP_SET_SAMPLE_RATE = 2, /* opt: the sample rate; sent first when the unit opens */
    QVP_OP_SET_BLOCK_SIZE = 3,  /* value: the length of every buffer */
    QVP_OP_GET_IDENTIFIER = 4,  /* ptr: zeroed 100-byte buffer for the identifier text */
    QVP_OP_GET_NAME = 5,        /* ptr: zeroed 100-byte buffer for the name */
    QVP_OP_DESCRIBE_PLUG = 6,   /* index: plug; ptr: zeroed QvpPlugProperties; answer 0: no such plug */
    QVP_OP_EVENT = 7,           /* ptr: a QvpEvent, valid during the call */
    QVP_OP_WOKEN = 8,           /* the unit was woken or resumed */
    QVP_OP_GET_MODULE_INFO = 9, /* ptr: zeroed QvpModuleInfo */
    QVP_OP_CAN_SLEEP = 10       /* answer 1 when the unit may sleep */
};

/* The text buffer of QVP_OP_GET_IDENTIFIER and QVP_OP_GET_NAME. */
#define QVP_TEXT_BUFFER_SIZE 100

/* ---- Library -> engine (host callback opcodes) -------------------------------------------- */

enum {
    QVP_HOST_SET_STATE = 0,          /* index: output plug; value: QVP_ST_; ptr: sample time. Ignored
                                        for a time earlier than the unit's clock. */
    QVP_HOST_IS_CONNECTED = 1,       /* index: plug; answer 0 when nothing but a stored value feeds it */
    QVP_HOST_SET_TEXT = 2,           /* index: text plug; value: the text. The plug's char pointer is
                                        pointed at the engine's copy (QVP_MAX_TEXT characters at most). */
    QVP_HOST_GET_CLOCK = 3,          /* answer: the unit's sample clock */
    QVP_HOST_SEND_MIDI = 4,          /* index: MIDI output plug; value: packed message; ptr: sample time */
    QVP_HOST_AUDIO_INPUT_COUNT = 5,  /* answer: number of audio input plugs */
    QVP_HOST_AUDIO_OUTPUT_COUNT = 6, /* answer: number of audio output plugs */
    QVP_HOST_GET_BUFFER = 7,         /* index: audio plug; answer: its sample buffer (float*) */
    QVP_HOST_GET_BLOCK_START = 8,    /* answer: the sample time of the current block's start */
    QVP_HOST_GET_TIME_INFO = 9,      /* value: flags; answer: the host's VST 2 time information, or 0 */
    QVP_HOST_SLEEP = 10,             /* puts the unit to sleep now when no event waits; answer 1 */
    QVP_HOST_RESOLVE_FILE_NAME = 11, /* index: file name (const char*); value: default extension
                                        (const char*); ptr: result buffer of QVP_FILE_NAME_SIZE bytes;
                                        answer 1 */
    QVP_HOST_GET_MASTER = 12,        /* ptr: QvpModuleInstance**, receives the master unit's instance */
    QVP_HOST_GET_NEXT_CLONE = 13,    /* ptr: QvpModuleInstance**, receives the next voice clone's
                                        instance (for the master: its first clone), or null */
    QVP_HOST_PLUG_COUNT = 14         /* answer: the unit's number of plugs */
};

/* A text plug's text as the library sees it: at most this many characters and a zero. */
#define QVP_MAX_TEXT 999
/* The result buffer of QVP_HOST_RESOLVE_FILE_NAME: 49 characters and a zero at most. */
#define QVP_FILE_NAME_SIZE 50

/* ---- Plugs --------------------------------------------------------------------------------- */

/* Directions. */
enum { QVP_DR_IN = 0, QVP_DR_OUT = 1, QVP_DR_CONTAINER_IO = 2, QVP_DR_PARAMETER = 3 };

/* Data types, with the type of the member a plug is bound to. */
enum {
    QVP_DT_ENUM = 0,   /* int16_t: a list choice or small integer */
    QVP_DT_TEXT = 1,   /* char*: the engine points it at the plug's text (QVP_HOST_SET_TEXT) */
    QVP_DT_MIDI = 2,   /* no member: input messages arrive as events, output through QVP_HOST_SEND_MIDI */
    QVP_DT_DOUBLE = 3, /* double */
    QVP_DT_BOOL = 4,   /* bool (one byte) */
    QVP_DT_AUDIO = 5,  /* float*: the engine points it at the plug's buffer when the unit opens;
                          1.0 stands for 10 V */
    QVP_DT_FLOAT = 6   /* float */
};

/* Description flags. */
enum {
    QVP_IO_POLYPHONIC_INPUT = 0x001, /* added by the engine to audio plugs without 0x200 */
    QVP_IO_NAMEABLE = 0x004,
    QVP_IO_LIST_AS_CHOICES = 0x010,
    QVP_IO_HIDE_UNCONNECTED = 0x100,
    QVP_IO_NOT_POLYPHONIC = 0x200
};

/* Stream states (QVP_HOST_SET_STATE, state-change events). */
enum { QVP_ST_STOP = 0, QVP_ST_ONE_OFF = 1, QVP_ST_RUN = 2 };

/* Unit flags a library may report in QvpModuleInfo.flags. */
enum {
    QVP_UNIT_NEVER_POLYPHONIC = 0x0040,
    QVP_UNIT_NOT_SUSPENDABLE = 0x0200, /* keeps running while its voice is suspended */
    QVP_UNIT_SORT_EARLY = 0x2000       /* runs before the units around it */
};

/* Filled by the library for QVP_OP_DESCRIBE_PLUG. Texts must stay valid while the library is
 * loaded. */
typedef struct QvpPlugProperties {
    void* member;            /* the library's member for the plug (see the data types) */
    int32_t direction;       /* QVP_DR_ */
    int32_t datatype;        /* QVP_DT_ */
    const char* name;
    const char* defaultValue;
    const char* range;       /* list choices "A,B,C" or a range "-10,10" */
    int32_t flags;           /* QVP_IO_ */
    int32_t reserved;        /* zero */
} QvpPlugProperties;

/* Filled by the library for QVP_OP_GET_MODULE_INFO. A library that leaves identifier null is
 * asked QVP_OP_GET_NAME and QVP_OP_GET_IDENTIFIER instead. */
typedef struct QvpModuleInfo {
    const char* name;
    const char* identifier;  /* the type's identity in patches: keep it unique and unchanged */
    const char* description;
    int32_t flags;           /* QVP_UNIT_ */
    int32_t reserved;
} QvpModuleInfo;

/* ---- Events -------------------------------------------------------------------------------- */

/* Event types. */
enum {
    QVP_EVENT_STATE_CHANGE = 0, /* parm1: QVP_ST_; parm2: the value's bits (int16, bool, float);
                                   extra: the receiving plug's index */
    QVP_EVENT_MIDI = 2,         /* parm1: packed message (status | data1 << 8 | data2 << 16);
                                   parm2: which MIDI input (0 for the first, in plug order) */
    QVP_EVENT_PROGRAM_CHANGE = 6 /* parm1: program */
};

/* Handed with QVP_OP_EVENT. All events of a stretch arrive in time order before subProcess
 * computes the stretch; the library places each within the stretch by its time. */
typedef struct QvpEvent {
    uint32_t time;  /* absolute sample time */
    int32_t type;   /* QVP_EVENT_ */
    int32_t parm1;
    uint32_t parm2;
    intptr_t extra;
} QvpEvent;

/* ---- The entry ----------------------------------------------------------------------------- */

/* Declares the library's entry function under the exported name "main":
 *     QVP_ENTRY(MyModuleMain);
 *     QvpModuleInstance* MyModuleMain(QvpHostCallback host) { ... }
 */
#define QVP_ENTRY(function) \
    __attribute__((visibility("default"))) QvpModuleInstance* function(QvpHostCallback hostCallback) __asm__("main")

/* ---- Layout -------------------------------------------------------------------------------- */

#ifdef __cplusplus
#define QVP_STATIC_ASSERT(condition, message) static_assert(condition, message)
#else
#define QVP_STATIC_ASSERT(condition, message) _Static_assert(condition, message)
#endif

#if UINTPTR_MAX == 0xFFFFFFFFFFFFFFFFu
QVP_STATIC_ASSERT(offsetof(QvpModuleInstance, magic) == 0, "instance layout");
QVP_STATIC_ASSERT(offsetof(QvpModuleInstance, dispatcher) == 8, "instance layout");
QVP_STATIC_ASSERT(offsetof(QvpModuleInstance, libraryData) == 16, "instance layout");
QVP_STATIC_ASSERT(offsetof(QvpModuleInstance, hostData) == 48, "instance layout");
QVP_STATIC_ASSERT(offsetof(QvpModuleInstance, libraryData2) == 56, "instance layout");
QVP_STATIC_ASSERT(offsetof(QvpModuleInstance, subProcess) == 88, "instance layout");
QVP_STATIC_ASSERT(sizeof(QvpModuleInstance) == 96, "instance layout");

QVP_STATIC_ASSERT(offsetof(QvpPlugProperties, member) == 0, "plug properties layout");
QVP_STATIC_ASSERT(offsetof(QvpPlugProperties, direction) == 8, "plug properties layout");
QVP_STATIC_ASSERT(offsetof(QvpPlugProperties, datatype) == 12, "plug properties layout");
QVP_STATIC_ASSERT(offsetof(QvpPlugProperties, name) == 16, "plug properties layout");
QVP_STATIC_ASSERT(offsetof(QvpPlugProperties, defaultValue) == 24, "plug properties layout");
QVP_STATIC_ASSERT(offsetof(QvpPlugProperties, range) == 32, "plug properties layout");
QVP_STATIC_ASSERT(offsetof(QvpPlugProperties, flags) == 40, "plug properties layout");
QVP_STATIC_ASSERT(offsetof(QvpPlugProperties, reserved) == 44, "plug properties layout");
QVP_STATIC_ASSERT(sizeof(QvpPlugProperties) == 48, "plug properties layout");

QVP_STATIC_ASSERT(offsetof(QvpModuleInfo, name) == 0, "module info layout");
QVP_STATIC_ASSERT(offsetof(QvpModuleInfo, identifier) == 8, "module info layout");
QVP_STATIC_ASSERT(offsetof(QvpModuleInfo, description) == 16, "module info layout");
QVP_STATIC_ASSERT(offsetof(QvpModuleInfo, flags) == 24, "module info layout");
QVP_STATIC_ASSERT(offsetof(QvpModuleInfo, reserved) == 28, "module info layout");
QVP_STATIC_ASSERT(sizeof(QvpModuleInfo) == 32, "module info layout");

QVP_STATIC_ASSERT(offsetof(QvpEvent, time) == 0, "event layout");
QVP_STATIC_ASSERT(offsetof(QvpEvent, type) == 4, "event layout");
QVP_STATIC_ASSERT(offsetof(QvpEvent, parm1) == 8, "event layout");
QVP_STATIC_ASSERT(offsetof(QvpEvent, parm2) == 12, "event layout");
QVP_STATIC_ASSERT(offsetof(QvpEvent, extra) == 16, "event layout");
QVP_STATIC_ASSERT(sizeof(QvpEvent) == 24, "event layout");
#else
#error "this interface is defined for 64-bit targets"
#endif

#undef QVP_STATIC_ASSERT

#ifdef __cplusplus
}
#endif

#endif

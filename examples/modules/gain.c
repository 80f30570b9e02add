/* Gain: an external module in plain C. Its output is its audio input times the value of its
 * "Gain" plug. It shows the smallest complete module: the entry, the module information, plug
 * descriptions, a value read from state-change events, and the output's stream state. */
#include <stdatomic.h>
#include <stdlib.h>
#include <string.h>

#include "quorvel/module.h"

typedef struct Gain {
    QvpModuleInstance instance; /* first: the engine sees only this part */
    QvpHostCallback host;
    float* in;
    float* out;
    float gain;
    struct Gain* next; /* every instance, freed when the library is unloaded */
} Gain;

static _Atomic(Gain*) everyGain;

static intptr_t Call(Gain* self, int32_t opcode, intptr_t index, intptr_t value, void* ptr) {
    return self->host(&self->instance, opcode, index, value, ptr, 0.0f);
}

/* The output changes from sample to sample while the unit runs. */
static void Start(Gain* self) {
    const intptr_t now = Call(self, QVP_HOST_GET_CLOCK, 0, 0, NULL);
    Call(self, QVP_HOST_SET_STATE, 2, QVP_ST_RUN, (void*)now);
}

static intptr_t Describe(Gain* self, intptr_t index, QvpPlugProperties* plug) {
    switch (index) {
    case 0:
        plug->member = &self->in;
        plug->direction = QVP_DR_IN;
        plug->datatype = QVP_DT_AUDIO;
        plug->name = "In";
        plug->defaultValue = "0";
        return 1;
    case 1:
        plug->member = &self->gain;
        plug->direction = QVP_DR_IN;
        plug->datatype = QVP_DT_FLOAT;
        plug->name = "Gain";
        plug->defaultValue = "1";
        plug->range = "0,4";
        return 1;
    case 2:
        plug->member = &self->out;
        plug->direction = QVP_DR_OUT;
        plug->datatype = QVP_DT_AUDIO;
        plug->name = "Out";
        plug->defaultValue = "0";
        return 1;
    default:
        return 0;
    }
}

static intptr_t Dispatch(QvpModuleInstance* instance, int32_t opcode, intptr_t index, intptr_t value, void* ptr,
                         float opt) {
    Gain* self = (Gain*)instance;
    switch (opcode) {
    case QVP_OP_GET_MODULE_INFO: {
        QvpModuleInfo* info = (QvpModuleInfo*)ptr;
        info->name = "Gain (C)";
        info->identifier = "QvExampleGainC";
        info->description = "Multiplies its input by its gain.";
        return 1;
    }
    case QVP_OP_DESCRIBE_PLUG:
        return Describe(self, index, (QvpPlugProperties*)ptr);
    case QVP_OP_START:
        Start(self);
        return 0;
    case QVP_OP_EVENT: {
        const QvpEvent* event = (const QvpEvent*)ptr;
        if (event->type == QVP_EVENT_STATE_CHANGE && event->extra == 1) {
            /* The value travels in the event's bits; the member is not written for us. */
            memcpy(&self->gain, &event->parm2, sizeof self->gain);
        }
        return 0;
    }
    default:
        return 0;
    }
}

static void SubProcess(QvpModuleInstance* instance, int32_t offset, int32_t count) {
    Gain* self = (Gain*)instance;
    for (int32_t i = offset; i < offset + count; ++i) self->out[i] = self->in[i] * self->gain;
}

QVP_ENTRY(GainMain);

QvpModuleInstance* GainMain(QvpHostCallback hostCallback) {
    Gain* self = (Gain*)calloc(1, sizeof(Gain));
    if (self == NULL) return NULL;
    self->instance.magic = QVP_MAGIC;
    self->instance.dispatcher = Dispatch;
    self->instance.subProcess = SubProcess;
    self->host = hostCallback;
    self->gain = 1.0f;
    self->next = atomic_load(&everyGain);
    while (!atomic_compare_exchange_weak(&everyGain, &self->next, self)) {
    }
    return &self->instance;
}

__attribute__((destructor)) static void FreeEveryGain(void) {
    Gain* self = atomic_exchange(&everyGain, NULL);
    while (self != NULL) {
        Gain* next = self->next;
        free(self);
        self = next;
    }
}

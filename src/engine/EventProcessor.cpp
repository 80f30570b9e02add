/*
 * Starts the processor's clock at the master's present time, or at 0 without a master.
 */
#include "engine/EventProcessor.h"

#include "engine/QvAudioMaster.h"

EventProcessor::EventProcessor(QvAudioMaster* master)
    : clock(master ? master->Now() : 0), master(master) {}

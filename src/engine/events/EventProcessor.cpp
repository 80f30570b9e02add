/*
 * Starts the clock at the master's current time, or at 0 without a master.
 */
#include "engine/events/EventProcessor.h"

#include "engine/core/QvAudioMaster.h"

EventProcessor::EventProcessor(QvAudioMaster* master)
    : clock(master ? master->Now() : 0), master(master) {}

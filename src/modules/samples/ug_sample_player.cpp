#include "modules/samples/ug_sample_player.h"

void ug_sample_player::ListInterface(InterfaceObjectArray& list) {
    list.Add(fileName_, "File Name", DR_PARAMETER, "SoundFont", "sf2", IO_LIST_AS_CHOICES);
    list.Add(left_, "Left Out", DR_OUT);
    list.Add(right_, "Right Out", DR_OUT);
}

void ug_sample_player::Open() {
    ug_base::Open();
    // Its outputs keep the silence they were built with.
    SetProcess(&ug_sample_player::SleepIfIdle);
}

/*
 * Lists the module's plugs and installs an idling process on opening; no code here reads the input
 * or writes an output.
 */
#include "modules/analysis/UFreqResp.h"

void UFreqResp::ListInterface(InterfaceObjectArray& list) {
    list.Add(signal_, "Signal in", DR_IN, "0", "", IO_NOT_POLYPHONIC);
    list.Add(oscFrequency_, "Osc Freq", DR_OUT);
    list.Add(filterFrequency_, "Flt Freq", DR_OUT);
    list.Add(testPoints_, "Number of test points", DR_PARAMETER, "20");
}

void UFreqResp::Open() {
    ug_base::Open();
    SetProcess(&UFreqResp::SleepIfIdle);
}

#include "shell/CQuorvelAppBase.h"

std::atomic<float> CQuorvelAppBase::globalSampleRate{44100.0f};

void CQuorvelAppBase::SetSampleRate(float rate) { globalSampleRate.store(rate, std::memory_order_relaxed); }

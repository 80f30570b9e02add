#include "shell/CQuorvelAppBase.h"

#include "engine/QvEngine.h"
#include "platform/os/MessageSink.h"

std::atomic<float> CQuorvelAppBase::globalSampleRate{44100.0f};

CQuorvelAppBase::CQuorvelAppBase() = default;
CQuorvelAppBase::~CQuorvelAppBase() = default;

void CQuorvelAppBase::SetSampleRate(float rate) { globalSampleRate.store(rate, std::memory_order_relaxed); }

void CQuorvelAppBase::QueueMessage(const std::string& text) {
    std::lock_guard lock(messageMutex_);
    messageQueue_.push_back(text);
}

void CQuorvelAppBase::ShowQueuedMessages() {
    std::vector<std::string> texts;
    {
        std::lock_guard lock(messageMutex_);
        texts.swap(messageQueue_);
    }
    for (const std::string& text : texts) {
        MessageSink::Current().Show(text, MessageIcon::Information);
    }
}

/*
 * Passes message texts between threads through a locked queue; Idle does not show them, so
 * ShowQueuedMessages needs its own call.
 */
#include "shell/CQuorvelAppBase.h"

#include "engine/core/QvEngine.h"
#include "platform/os/MessageSink.h"

CQuorvelAppBase::CQuorvelAppBase() = default;
// Defined here because deleting `engine` needs the complete QvEngine type.
CQuorvelAppBase::~CQuorvelAppBase() = default;

void CQuorvelAppBase::QueueMessage(const std::string& text) {
    std::lock_guard lock(messageMutex_);
    messageQueue_.push_back(text);
}

void CQuorvelAppBase::ShowQueuedMessages() {
    std::vector<std::string> texts;
    {
        std::lock_guard lock(messageMutex_);
        // Emptying the queue by swap releases the lock before Show runs, so QueueMessage need not
        // wait for a reader.
        texts.swap(messageQueue_);
    }
    for (const std::string& text : texts) {
        MessageSink::Current().Show(text, MessageIcon::Information);
    }
}

void CQuorvelAppBase::Idle() {
    refreshQueue.Drain();
    idleList.RunPass();
}

#pragma once
#include <string>
#include <vector>

#include "platform/os/MessageSink.h"

/// Catches the messages the code under test shows, instead of printing them, for as long as it
/// lives.
class CapturedMessages : public MessageSink {
public:
    CapturedMessages() { previous_ = MessageSink::Install(this); }
    ~CapturedMessages() override { MessageSink::Install(previous_); }

    void Show(const std::string& text, MessageIcon) override { texts.push_back(text); }

    std::vector<std::string> texts;

private:
    MessageSink* previous_;
};

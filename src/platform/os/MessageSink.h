#pragma once
#include <mutex>
#include <string>
#include <vector>

/// What a message box would have shown as its icon.
enum class MessageIcon { Information, Warning, Error };

/// Where user-facing messages go. A plug-in on Linux has no message boxes of its own: every
/// message is one call here, with its exact text. The default sink prints to standard error and
/// keeps the texts so that tests and the command-line tool can see them; the editor may install
/// one that also shows them. Only the user-interface thread calls it; the audio thread queues
/// its texts with the application instead.
class MessageSink {
public:
    virtual ~MessageSink() = default;
    virtual void Show(const std::string& text, MessageIcon icon);

    /// The texts shown so far, oldest first.
    std::vector<std::string> Texts() const;
    void Clear();

    /// The process-wide sink; never null.
    static MessageSink& Current();
    /// Installs another sink (null restores the default) and answers the previous one.
    static MessageSink* Install(MessageSink* sink);

private:
    mutable std::mutex mutex_;
    std::vector<std::string> texts_;
};

/// Catches the messages shown while it lives instead of passing them on, for code that reports
/// them its own way (the command-line tool) and for tests.
class CapturedMessages : public MessageSink {
public:
    CapturedMessages() : previous_(MessageSink::Install(this)) {}
    ~CapturedMessages() override { MessageSink::Install(previous_); }
    CapturedMessages(const CapturedMessages&) = delete;
    CapturedMessages& operator=(const CapturedMessages&) = delete;

    void Show(const std::string& text, MessageIcon) override { texts.push_back(text); }

    std::vector<std::string> texts;

private:
    MessageSink* previous_;
};

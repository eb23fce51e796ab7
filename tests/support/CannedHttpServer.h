#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <optional>
#include <string>

// A tiny HTTP server on 127.0.0.1 for the test's own requests: it records every request line and
// answers each with the reply the test gives for it, or never answers (nullopt) until it stops.
namespace testsupport
{
class CannedHttpServer : private juce::Thread
{
public:
    /** Given the request line ("GET /path HTTP/1.1"), the whole raw reply, or nullopt to hang. */
    using Replier = std::function<std::optional<std::string> (const juce::String& requestLine)>;

    explicit CannedHttpServer (Replier replier);
    ~CannedHttpServer() override;

    /** "http://127.0.0.1:<port>" */
    juce::String address() const;
    juce::StringArray requests() const;

    /** A 200 reply with the body. */
    static std::string ok (const std::string& body);
    /** A 302 reply that points at the location. */
    static std::string redirect (const std::string& location);

private:
    void run() override;

    Replier reply;
    juce::StreamingSocket listener;
    mutable juce::CriticalSection lock;
    juce::StringArray seen;
};
} // namespace testsupport

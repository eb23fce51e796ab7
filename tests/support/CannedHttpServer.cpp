/*
 * Serves HTTP on a loopback port from one background thread, one connection at a time. For each
 * connection run reads up to the blank line that ends the headers, stores the request line under
 * the lock, and asks the test's replier for the raw answer. An answered connection closes at the
 * end of its round; one without an answer is kept open until the thread ends.
 */
#include "support/CannedHttpServer.h"

#include <memory>
#include <vector>

namespace testsupport
{
CannedHttpServer::CannedHttpServer (Replier replier) : juce::Thread ("test http server"), reply (std::move (replier))
{
    // Port 0 lets the system pick a free one, which address reads back; listening starts before
    // the thread that accepts.
    listener.createListener (0, "127.0.0.1");
    startThread();
}

CannedHttpServer::~CannedHttpServer()
{
    // The waits in run last at most 50 ms each, so the loop soon sees this flag.
    signalThreadShouldExit();
    listener.close();
    stopThread (10000);
}

juce::String CannedHttpServer::address() const
{
    return "http://127.0.0.1:" + juce::String (listener.getBoundPort());
}

juce::StringArray CannedHttpServer::requests() const
{
    const juce::ScopedLock sl (lock);
    return seen;
}

std::string CannedHttpServer::ok (const std::string& body)
{
    return "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: " + std::to_string (body.size())
           + "\r\nConnection: close\r\n\r\n" + body;
}

std::string CannedHttpServer::redirect (const std::string& location)
{
    return "HTTP/1.1 302 Found\r\nLocation: " + location + "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
}

void CannedHttpServer::run()
{
    std::vector<std::unique_ptr<juce::StreamingSocket>> held; // connections that are never answered
    while (! threadShouldExit())
    {
        if (listener.waitUntilReady (true, 50) != 1)
            continue;
        std::unique_ptr<juce::StreamingSocket> client (listener.waitForNextConnection());
        if (client == nullptr)
            continue;

        std::string request;
        char buffer[1024];
        while (request.find ("\r\n\r\n") == std::string::npos && ! threadShouldExit())
        {
            if (client->waitUntilReady (true, 50) != 1)
                continue;
            // Takes whatever has arrived instead of waiting for a full buffer; headers may come in
            // several pieces.
            const int got = client->read (buffer, (int) sizeof (buffer), false);
            if (got <= 0)
                break;
            request.append (buffer, (size_t) got);
        }
        const auto requestLine = juce::String (request).upToFirstOccurrenceOf ("\r\n", false, false);
        {
            // Released before the replier runs on this thread, so a replier may itself call
            // requests. Storing first means a client holding its answer finds its request listed.
            const juce::ScopedLock sl (lock);
            seen.add (requestLine);
        }
        if (const auto answer = reply (requestLine))
            client->write (answer->data(), (int) answer->size());
        else
            held.push_back (std::move (client));
    }
}
} // namespace testsupport

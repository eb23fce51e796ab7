/*
 * Asks the update service for the newest version on a worker thread and turns the reply into a
 * Result. start checks the address and launches a Worker, which fetches the reply, has readReply
 * interpret it and posts the Result to the message thread. There a weak reference decides whether
 * the owner still exists to receive it. The stream is the state shared between threads: the worker
 * creates and drops it under a lock, and the owner's destructor cancels it under the same lock.
 * Version texts are compared part by part or packed into one int that keeps their order.
 */
#include "panels/VhUpdateCheck.h"

#include "core/VhThreadStop.h"

#include <juce_events/juce_events.h>

#include <array>
#include <cmath>

namespace
{
// A version number keeps each part in a field of its own, so that parts compare one by one
// (1.10.0 is newer than 1.9.9 and older than 2.0.0).
constexpr int versionFieldSize = 1000;
// The cap keeps a packed number inside an int: 2000.999.999 becomes 2000999999, below the limit of
// 2147483647.
constexpr int largestMajorVersion = 2000;

std::array<int, 3> versionParts (const juce::String& text)
{
    std::array<int, 3> parts { 0, 0, 0 };
    const auto pieces = juce::StringArray::fromTokens (text, ".", {});
    for (int i = 0; i < std::min (3, pieces.size()); ++i)
    {
        // Only leading digits count, so "3-beta" gives 3 and "v1" gives 0. Six digits at most are
        // read, which keeps getIntValue from overflowing before the cap applies: "5000" as a minor
        // part becomes 999.
        const auto digits = pieces[i].initialSectionContainingOnly ("0123456789").substring (0, 6);
        parts[(size_t) i] = std::min (digits.getIntValue(), i == 0 ? largestMajorVersion : versionFieldSize - 1);
    }
    return parts;
}

bool isLoopbackHost (const juce::String& host)
{
    return host == "127.0.0.1" || host == "localhost" || host == "[::1]" || host == "::1";
}

/** The host of an address, without user, port or path. */
juce::String hostOf (const juce::String& address)
{
    auto rest = address.fromFirstOccurrenceOf ("://", false, false).upToFirstOccurrenceOf ("/", false, false);
    rest = rest.fromLastOccurrenceOf ("@", false, false);
    if (rest.startsWith ("["))
        return rest.upToFirstOccurrenceOf ("]", true, false);
    return rest.upToFirstOccurrenceOf (":", false, false).toLowerCase();
}

} // namespace

int parseVersionNumber (const juce::String& text)
{
    // 1.10.0 becomes 1010000 and 1.9.9 becomes 1009009, so plain int comparison follows the
    // version order.
    const auto p = versionParts (text);
    return (p[0] * versionFieldSize + p[1]) * versionFieldSize + p[2];
}

juce::String formatVersionText (int number)
{
    return juce::String (number / (versionFieldSize * versionFieldSize)) + "." + juce::String ((number / versionFieldSize) % versionFieldSize)
           + "." + juce::String (number % versionFieldSize);
}

int versionNumberFromSetting (int stored)
{
    // Below the first field's step a number was written as a x 100 + b x 10 + c, one digit a part.
    if (stored > 0 && stored < versionFieldSize)
        return parseVersionNumber (juce::String (stored / 100) + "." + juce::String ((stored / 10) % 10) + "." + juce::String (stored % 10));
    // Packed numbers pass through, and so does 0, the value used when no version was skipped. An
    // old 131 has become 1003001 above.
    return stored;
}

bool isOlderVersion (const juce::String& a, const juce::String& b)
{
    return versionParts (a) < versionParts (b);
}

bool VhUpdateCheck::isAcceptedAddress (const juce::String& address)
{
    const auto lower = address.trim().toLowerCase();
    return lower.startsWith ("https://") && hostOf (lower).isNotEmpty();
}

bool VhUpdateCheck::isLocalTestAddress (const juce::String& address)
{
    const auto lower = address.trim().toLowerCase();
    return lower.startsWith ("http://") && isLoopbackHost (hostOf (lower));
}

VhUpdateCheck::Result VhUpdateCheck::forcedResult (const juce::String& versionText)
{
    // replied stays false and the download address empty, so downloadTarget falls back to the home
    // page.
    Result result;
    result.updateAvailable = true;
    result.latest = parseVersionNumber (versionText);
    result.latestText = versionText;
    return result;
}

VhUpdateCheck::Result VhUpdateCheck::readReply (const juce::String& replyText, const juce::String& currentVersion)
{
    const auto reply = juce::JSON::parse (replyText);
    const auto version = reply.getProperty ("version", {});
    if (! reply.isObject() || ! (version.isDouble() || version.isInt() || version.isInt64()))
        return {};

    // The reply names a version as a number with two decimals: 1.31 is version 1.3.1.
    const auto hundredths = std::lround ((double) version * 100.0);
    if (hundredths < 1 || hundredths >= 100L * largestMajorVersion)
        return {};
    Result result;
    result.replied = true;
    result.latestText = juce::String (hundredths / 100) + "." + juce::String ((hundredths / 10) % 10) + "." + juce::String (hundredths % 10);
    // The packed form, 1003001 for 1.3.1, is what a stored skipped version is compared with.
    result.latest = parseVersionNumber (result.latestText);
    result.updateAvailable = isOlderVersion (currentVersion, result.latestText);
    const auto win = reply.getProperty ("win", {});
    if (win.isObject())
        result.downloadUrl = win.getProperty ("zip", {}).toString();
    return result;
}

juce::URL VhUpdateCheck::downloadTarget (const Result& result)
{
    const juce::URL url (result.downloadUrl);
    const bool https = result.downloadUrl.startsWithIgnoreCase ("https://") && url.isWellFormed()
                       && url.getDomain().isNotEmpty();
    return https ? url : juce::URL (homePage);
}

//==============================================================================
class VhUpdateCheck::Worker : public juce::Thread
{
public:
    Worker (juce::String firstAddress, juce::String version, juce::WeakReference<VhUpdateCheck> checkOwner,
            std::function<void (Result)> callback)
        : juce::Thread ("KELDARA update check"),
          address (std::move (firstAddress)),
          currentVersion (std::move (version)),
          owner (std::move (checkOwner)),
          onResult (std::move (callback))
    {
    }

    ~Worker() override { stopThread (0); }

    /** Makes a request in flight give up; callable from any thread. */
    void cancelRequest()
    {
        // The worker thread replaces and deletes the stream, so the pointer may only be tested and
        // used under the lock.
        const juce::ScopedLock sl (streamLock);
        if (stream != nullptr)
            stream->cancel();
    }

    void run() override
    {
        auto result = fetch();
        if (threadShouldExit())
            return;
        // The lambda copies what it needs, because the Worker may be gone when the message thread
        // runs it. The owner is checked there rather than here, right before the callback.
        juce::MessageManager::callAsync ([checkOwner = owner, callback = onResult, result]
        {
            if (checkOwner != nullptr && callback != nullptr)
                callback (result);
        });
    }

private:
    // Redirects are not followed: the request stays on the configured address, so it can never
    // be led off HTTPS (a 3xx reply counts as no answer).
    Result fetch()
    {
        {
            // The lock covers only creation and setup. Held during connect, it would make
            // cancelRequest wait for the very request it is meant to end.
            const juce::ScopedLock sl (streamLock);
            stream = std::make_unique<juce::WebInputStream> (juce::URL (address), false);
            stream->withConnectionTimeout (connectionTimeoutMs).withNumRedirectsToFollow (0);
        }
        // The first exit test catches a stop that came before the stream existed, when
        // cancelRequest had nothing to cancel; the second catches one that came during connect.
        if (threadShouldExit() || ! stream->connect (nullptr) || threadShouldExit() || stream->getStatusCode() != 200)
            return dropStream();

        // A version answer is a few lines: a longer reply is no answer, and is not read further.
        juce::MemoryBlock reply;
        // Reading one byte past the limit tells a reply of exactly 65536 bytes, which is accepted,
        // from a longer one, which is not.
        stream->readIntoMemoryBlock (reply, largestReplyBytes + 1);
        dropStream();
        if (threadShouldExit() || reply.getSize() > (size_t) largestReplyBytes)
            return {};
        return readReply (reply.toString(), currentVersion);
    }

    Result dropStream()
    {
        const juce::ScopedLock sl (streamLock);
        stream.reset();
        return {};
    }

    const juce::String address, currentVersion;
    const juce::WeakReference<VhUpdateCheck> owner;
    const std::function<void (Result)> onResult;
    juce::CriticalSection streamLock;
    std::unique_ptr<juce::WebInputStream> stream;
};

//==============================================================================
VhUpdateCheck::VhUpdateCheck (Service s) : service (s) {}

VhUpdateCheck::~VhUpdateCheck()
{
    if (worker != nullptr)
    {
        // The exit signal must come before the cancel: a worker that creates its stream just after
        // the cancel then still sees the signal and does not connect.
        worker->signalThreadShouldExit();
        worker->cancelRequest();
        vhEndOrLeave (worker, 3000);
    }
}

bool VhUpdateCheck::isRunning() const
{
    return worker != nullptr && worker->isThreadRunning();
}

bool VhUpdateCheck::start (const juce::String& endpoint, const juce::String& currentVersion,
                           std::function<void (Result)> onResult)
{
    const auto base = endpoint.trim();
    const bool asked = isAcceptedAddress (base) || (service == Service::localTestService && isLocalTestAddress (base));
    if (base.isEmpty() || ! asked || isRunning())
        return false;

    const auto address = juce::URL (base).getChildURL ("getProductLinks").withParameter ("productName", "KELDARA");
    // Replaces the previous Worker, which the isRunning test above has shown to be finished.
    worker = std::make_unique<Worker> (address.toString (true), currentVersion, this, std::move (onResult));
    return worker->startThread();
}

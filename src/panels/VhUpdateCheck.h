#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <memory>

/** Asks the update service configured under "update.endpoint" for the newest version of the
    program, on a thread of its own, and hands the answer to the message thread. An empty endpoint
    means no request at all; only https addresses are asked (a check made for a local test service
    also asks plain http on a loopback host, which no setting can reach); redirects are not
    followed. The owner's destructor cancels a
    request in flight and waits a bounded time; an answer that arrives after the owner is gone is
    dropped. */
class VhUpdateCheck
{
public:
    struct Result
    {
        /** A reply was received and understood; only then does "no update" mean up to date. */
        bool replied = false;
        bool updateAvailable = false;
        /** The service's version times 100, 0 when there is none (kept as the settings store it). */
        int latest = 0;
        juce::String latestText;
        juce::String downloadUrl;
    };

    /** The settings key of the service's address; empty (the default) means no check. */
    static constexpr const char* endpointKey = "update.endpoint";
    static constexpr int connectionTimeoutMs = 12000;
    /** The longest reply read; a longer one (a wrong or hostile server) counts as no answer. */
    static constexpr int largestReplyBytes = 64 * 1024;
    /** Where DOWNLOAD leads when the reply names no usable https address. */
    static constexpr const char* homePage = "https://keldara.invalid/";

    /** Which addresses a check asks: the settings' endpoint is only ever asked over https; a local
        test service (tests only) answers plain http on 127.0.0.1, ::1 or localhost. */
    enum class Service
    {
        httpsOnly,
        localTestService
    };

    explicit VhUpdateCheck (Service service = Service::httpsOnly);
    ~VhUpdateCheck();

    VhUpdateCheck (const VhUpdateCheck&) = delete;
    VhUpdateCheck& operator= (const VhUpdateCheck&) = delete;

    /** Starts one check against the endpoint. onResult is called once on the message thread with
        the answer (a default Result when the request failed). Returns false, and calls nothing,
        when the endpoint is empty or refused or a check is still running. */
    bool start (const juce::String& endpoint, const juce::String& currentVersion, std::function<void (Result)> onResult);

    bool isRunning() const;

    /** An https address with a host. */
    static bool isAcceptedAddress (const juce::String& address);

    /** Plain http on 127.0.0.1, ::1 or localhost: what a local test service answers on. */
    static bool isLocalTestAddress (const juce::String& address);

    /** The answer that KELDARA_FORCE_UPDATE stands for: that version, with no download address. */
    static Result forcedResult (const juce::String& versionText);

    /** Reads the service's reply text for the running version. */
    static Result readReply (const juce::String& replyText, const juce::String& currentVersion);

    /** What DOWNLOAD opens: the reply's address when it is an https URL, else the home page. */
    static juce::URL downloadTarget (const Result& result);

private:
    class Worker;
    const Service service;
    std::unique_ptr<Worker> worker;
    JUCE_DECLARE_WEAK_REFERENCEABLE (VhUpdateCheck)
};

/** The number of the version text a.b.c, (a x 1000 + b) x 1000 + c, so that numbers order as the
    versions do part by part (missing or non-numeric parts count 0; b and c count at most 999). */
int parseVersionNumber (const juce::String& text);
/** The text a.b.c of a version number. */
juce::String formatVersionText (int number);
/** The version number of a stored "update.skippedVersion": a value below 1000 was stored as
    a x 100 + b x 10 + c by earlier versions and is read that way. */
int versionNumberFromSetting (int stored);
/** True when version text a is older than b, comparing (major, minor, patch) in order. */
bool isOlderVersion (const juce::String& a, const juce::String& b);

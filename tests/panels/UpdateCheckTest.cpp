/*
 * Checks how version texts become comparable numbers, which addresses may be asked or opened, and
 * what the update checker reports for a range of server replies. The network cases run a real
 * request against a canned server on this machine: checkAgainst() starts the server, then the
 * checker, and waits for the callback's result. Those checkers are built for the local test
 * service, since an ordinary one refuses plain http. Results reach the tests through queued
 * messages, so a test that expects no callback first delivers the queue. The update banner's
 * layout and clicks are tested at the end.
 */
#include <gtest/gtest.h>

#include "panels/VhUpdateCheck.h"
#include "support/CannedHttpServer.h"
#include "support/WaitUntil.h"

#include <optional>

using testsupport::CannedHttpServer;

TEST (UpdateVersions, TextsAndNumbersAndTheirOrder)
{
    // Each part has three decimal digits: 1 * 1000000 + 3 * 1000 + 0 = 1003000. Missing parts
    // count as 0, a fourth part is dropped, and a text without a number gives 0.
    EXPECT_EQ (parseVersionNumber ("1.3.0"), 1003000);
    EXPECT_EQ (parseVersionNumber ("1.3"), 1003000);
    EXPECT_EQ (parseVersionNumber ("1.3.1.7"), 1003001);
    EXPECT_EQ (parseVersionNumber ("x"), 0);
    EXPECT_EQ (formatVersionText (1003001), "1.3.1");
    EXPECT_EQ (formatVersionText (1012000), "1.12.0");
    // The round trip covers parts of two and three digits, such as 12.345.678 as 12345678.
    for (const auto* text : { "0.0.1", "1.10.0", "2.0.0", "12.345.678" })
        EXPECT_EQ (formatVersionText (parseVersionNumber (text)), text);

    // A number written by earlier versions (one digit a part) reads as the version it named.
    EXPECT_EQ (versionNumberFromSetting (140), parseVersionNumber ("1.4.0"));
    // The digits 9, 9, 9 become 9009009 in the present form.
    EXPECT_EQ (versionNumberFromSetting (999), parseVersionNumber ("9.9.9"));
    EXPECT_EQ (versionNumberFromSetting (0), 0);
    // A number already in the present form, here 1010000, must pass through unchanged.
    EXPECT_EQ (versionNumberFromSetting (parseVersionNumber ("1.10.0")), parseVersionNumber ("1.10.0"));

    struct Case
    {
        const char *older, *newer;
    };
    // In 1.9.9 against 1.10.0 a comparison as text would put 1.10.0 first; by parts, 9 is less
    // than 10.
    for (const auto& c : { Case { "1.9.9", "1.10.0" }, Case { "1.10.0", "2.0.0" }, Case { "1.3.0", "1.3.1" },
                           Case { "1.3", "1.4.0" }, Case { "0.9.9", "1.0" } })
    {
        EXPECT_TRUE (isOlderVersion (c.older, c.newer)) << c.older << " < " << c.newer;
        // The reverse is asked too, so a function that always answered true would fail.
        EXPECT_FALSE (isOlderVersion (c.newer, c.older)) << c.newer;
        EXPECT_LT (parseVersionNumber (c.older), parseVersionNumber (c.newer)) << c.older << " < " << c.newer;
    }
    // A missing last part equals 0, so neither text is older than the other.
    EXPECT_FALSE (isOlderVersion ("1.3.0", "1.3"));
    EXPECT_FALSE (isOlderVersion ("1.3", "1.3.0"));
}

// The endpoint a setting names is asked only over https, as the README promises; plain http on a
// loopback host is for the local test service these tests run, which no setting reaches.
TEST (UpdateVersions, OnlyHttpsAddressesAreAskedAndLoopbackHttpOnlyByTheTestService)
{
    // The upper-case entry shows that the scheme is matched without regard to case.
    for (const auto* accepted : { "https://updates.example.org", "https://h.example/x", "HTTPS://UP.EXAMPLE" })
        EXPECT_TRUE (VhUpdateCheck::isAcceptedAddress (accepted)) << accepted;
    for (const auto* refused : { "", "http://updates.example.org", "ftp://127.0.0.1", "file:///etc/passwd", "http://127.0.0.1:8080",
                                 "http://localhost/x", "http://127.0.0.1.example.org/", "http://user@evil.example/", "https://" })
        EXPECT_FALSE (VhUpdateCheck::isAcceptedAddress (refused)) << refused;
    for (const auto* local : { "http://127.0.0.1:8080", "http://localhost/x", "http://[::1]:80/" })
        EXPECT_TRUE (VhUpdateCheck::isLocalTestAddress (local)) << local;
    // Both halves of the rule count: https on localhost fails by its scheme, the example.org hosts
    // by their name.
    for (const auto* remote : { "http://updates.example.org", "http://127.0.0.1.example.org/", "https://localhost/", "ftp://127.0.0.1" })
        EXPECT_FALSE (VhUpdateCheck::isLocalTestAddress (remote)) << remote;
}

TEST (UpdateVersions, DownloadOpensOnlyHttpsAddresses)
{
    VhUpdateCheck::Result result;
    // Passed through juce::URL like the target itself, so both texts are written the same way.
    const auto home = juce::URL (VhUpdateCheck::homePage).toString (false);
    // For each of these the target falls back to the home page, and the test goes on to show that
    // https is kept as given.
    for (const auto* other : { "", "file:///tmp/KELDARA.zip", "http://downloads.example/KELDARA.zip", "javascript:alert(1)" })
    {
        result.downloadUrl = other;
        EXPECT_EQ (VhUpdateCheck::downloadTarget (result).toString (false), home) << other;
    }
    result.downloadUrl = "https://downloads.example/KELDARA-1.3.1.zip";
    EXPECT_EQ (VhUpdateCheck::downloadTarget (result).toString (false), result.downloadUrl);

    // A forced result offers an update without a server having been asked; its download leads to
    // the home page.
    const auto forced = VhUpdateCheck::forcedResult ("9.9.9");
    EXPECT_TRUE (forced.updateAvailable);
    EXPECT_EQ (forced.latest, parseVersionNumber ("9.9.9"));
    EXPECT_EQ (VhUpdateCheck::downloadTarget (forced).toString (false), home);
}

namespace
{
// Empty if no answer came in time, so callers assert has_value() before they look inside. The
// checks here are EXPECTs because an ASSERT cannot be used in a function that returns a value.
std::optional<VhUpdateCheck::Result> checkAgainst (const std::string& reply, juce::StringArray* requests = nullptr)
{
    CannedHttpServer server ([&] (const juce::String&) { return std::optional<std::string> (reply); });
    std::optional<VhUpdateCheck::Result> received;
    {
        // The inner block destroys the checker before the server and before the result is
        // returned, so its callback cannot touch either afterwards.
        VhUpdateCheck check (VhUpdateCheck::Service::localTestService);
        EXPECT_TRUE (check.start (server.address(), "1.3.0", [&] (VhUpdateCheck::Result r) { received = r; }));
        EXPECT_TRUE (testsupport::waitUntil ("the update answer", [&] { return received.has_value(); }));
    }
    if (requests != nullptr)
        *requests = server.requests();
    return received;
}
} // namespace

TEST (UpdateCheck, EachCannedReplyGivesItsResult)
{
    juce::StringArray requests;
    // The version is a JSON number: 1.3 reads as 1.3.0, the same as the running version, so no
    // update is offered.
    auto same = checkAgainst (CannedHttpServer::ok (R"({"version": 1.3, "win": {"zip": "https://d.example/a.zip"}})"),
                              &requests);
    ASSERT_TRUE (same.has_value());
    EXPECT_TRUE (same->replied);
    EXPECT_FALSE (same->updateAvailable);
    EXPECT_EQ (same->latest, parseVersionNumber ("1.3.0"));
    ASSERT_EQ (requests.size(), 1);
    EXPECT_EQ (requests[0], "GET /getProductLinks?productName=KELDARA HTTP/1.1");

    // The digits after the point are split into parts: 1.31 reads as 1.3.1, or 1003001, which is
    // above 1003000.
    auto newer = checkAgainst (CannedHttpServer::ok (R"({"version": 1.31, "win": {"zip": "https://d.example/b.zip"}})"));
    ASSERT_TRUE (newer.has_value());
    EXPECT_TRUE (newer->replied);
    EXPECT_TRUE (newer->updateAvailable);
    EXPECT_EQ (newer->latest, parseVersionNumber ("1.3.1"));
    EXPECT_EQ (newer->latestText, "1.3.1");
    EXPECT_EQ (newer->downloadUrl, "https://d.example/b.zip");

    // The HTTP status is good here, so it is the unreadable body alone that makes replied false.
    auto garbage = checkAgainst (CannedHttpServer::ok ("<html>not json</html>"));
    ASSERT_TRUE (garbage.has_value());
    EXPECT_FALSE (garbage->replied) << "a reply that was not understood never reads as up to date";
    EXPECT_FALSE (garbage->updateAvailable);
    EXPECT_EQ (garbage->latest, 0);

    // An update can be offered without a download address; the button then leads to the home page.
    auto noWin = checkAgainst (CannedHttpServer::ok (R"({"version": 2})"));
    ASSERT_TRUE (noWin.has_value());
    EXPECT_TRUE (noWin->updateAvailable);
    EXPECT_EQ (noWin->downloadUrl, "");
    EXPECT_EQ (VhUpdateCheck::downloadTarget (*noWin).toString (false), juce::URL (VhUpdateCheck::homePage).toString (false));

    // The result keeps the address as the server sent it. The https rule is applied in
    // downloadTarget(), so an opener must go through that and not use downloadUrl directly.
    auto fileZip = checkAgainst (CannedHttpServer::ok (R"({"version": 1.4, "win": {"zip": "file:///tmp/x.zip"}})"));
    ASSERT_TRUE (fileZip.has_value());
    EXPECT_EQ (fileZip->downloadUrl, "file:///tmp/x.zip");
    EXPECT_EQ (VhUpdateCheck::downloadTarget (*fileZip).toString (false), juce::URL (VhUpdateCheck::homePage).toString (false));

    auto notFound = checkAgainst ("HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
    ASSERT_TRUE (notFound.has_value());
    EXPECT_FALSE (notFound->replied);

    // The same good answer, padded to just within and just beyond the longest reply read.
    const auto padded = [] (int bytes)
    {
        std::string body = R"({"version": 1.31})";
        // The spaces go in before the closing brace, so the body stays valid JSON and is exactly
        // the given number of bytes. The answer itself has 17, so a limit of N adds N - 17 spaces;
        // a smaller argument than 17 would wrap around.
        body.insert (body.size() - 1, static_cast<size_t> (bytes) - body.size(), ' ');
        return CannedHttpServer::ok (body);
    };
    auto longest = checkAgainst (padded (VhUpdateCheck::largestReplyBytes));
    ASSERT_TRUE (longest.has_value());
    EXPECT_TRUE (longest->replied);
    // One byte more than the case above, so the two pin the limit exactly.
    auto tooLong = checkAgainst (padded (VhUpdateCheck::largestReplyBytes + 1));
    ASSERT_TRUE (tooLong.has_value());
    EXPECT_FALSE (tooLong->replied) << "a reply longer than any version answer is not read";
}

TEST (UpdateCheck, RedirectsAreNotFollowed)
{
    // Following one could lead the request off HTTPS; a redirect is no answer.
    juce::StringArray requests;
    auto away = checkAgainst (CannedHttpServer::redirect ("http://updates.example.org/getProductLinks"), &requests);
    ASSERT_TRUE (away.has_value());
    EXPECT_FALSE (away->replied);
    EXPECT_EQ (requests.size(), 1);
}

TEST (UpdateCheck, AnEmptyEndpointSendsNothing)
{
    // A working server stands ready, so a request sent by mistake would be recorded.
    CannedHttpServer server ([] (const juce::String&) { return std::optional<std::string> (CannedHttpServer::ok ("{}")); });
    bool called = false;
    // Built without the test service, so the server's own plain-http address is refused as well.
    VhUpdateCheck check;
    EXPECT_FALSE (check.start ("", "1.3.0", [&] (VhUpdateCheck::Result) { called = true; }));
    EXPECT_FALSE (check.start ("http://updates.example.org", "1.3.0", [&] (VhUpdateCheck::Result) { called = true; }));
    EXPECT_FALSE (check.start (server.address(), "1.3.0", [&] (VhUpdateCheck::Result) { called = true; }))
        << "a plain-http endpoint in the settings is not asked, even on this machine";
    // A callback posted by mistake would still be in the queue; delivering it first gives the
    // check below its meaning.
    ASSERT_TRUE (testsupport::deliverQueuedMessages());
    EXPECT_FALSE (called);
    EXPECT_TRUE (server.requests().isEmpty());
}

TEST (UpdateCheck, DestroyingTheCheckerDuringASilentRequestDeliversNothing)
{
    // An empty optional makes the server send no reply, so the request stays open.
    CannedHttpServer server ([] (const juce::String&) { return std::optional<std::string>(); });
    bool called = false;
    {
        VhUpdateCheck check (VhUpdateCheck::Service::localTestService);
        ASSERT_TRUE (check.start (server.address(), "1.3.0", [&] (VhUpdateCheck::Result) { called = true; }));
        // Without this wait the checker could be destroyed before its request was under way, and
        // the cancelling would go untested.
        ASSERT_TRUE (testsupport::waitUntil ("the request to arrive", [&] { return server.requests().size() == 1; }));
    } // cancels the request and joins its thread
    // called is declared outside the block, so a late callback would still have a living variable
    // to set.
    ASSERT_TRUE (testsupport::deliverQueuedMessages());
    EXPECT_FALSE (called);
}

#include "panels/VhUpdateBanner.h"
#include "support/MouseEvents.h"

TEST (UpdateBanner, ItsButtonsCallTheirActions)
{
    VhUpdateBanner banner ("1.3.1", "1.3.0", "https://d.example/b.zip");
    banner.setSize (480, 96);
    int downloads = 0, dismissals = 0;
    banner.onDownload = [&] { ++downloads; };
    banner.onDismiss = [&] { ++dismissals; };

    // Both buttons are centred on the banner's middle, 96 / 2 = 48: 30 + 36 / 2 and 37 + 22 / 2.
    // The gap between them is 436 - (306 + 118) = 12.
    EXPECT_EQ (banner.downloadBounds(), juce::Rectangle<float> (306.0f, 30.0f, 118.0f, 36.0f));
    EXPECT_EQ (banner.closeBounds(), juce::Rectangle<float> (436.0f, 37.0f, 22.0f, 22.0f));
    testsupport::clickAt (banner, banner.downloadBounds().getCentre());
    testsupport::clickAt (banner, banner.closeBounds().getCentre());
    // This point lies left of both buttons, so neither count may rise.
    testsupport::clickAt (banner, { 60.0f, 48.0f });
    EXPECT_EQ (downloads, 1);
    EXPECT_EQ (dismissals, 1);

    // The banner fades in over time; the clicks above are counted without waiting for it to
    // finish.
    ASSERT_TRUE (testsupport::waitUntil ("the banner to appear", [&] { return banner.appearance() >= 1.0f; }));
}

// The update manager against the fake update server: the server address from the installation
// state, which items are offered, the rows and the summary, Space on a package, the transfer
// failures, the state that run as root must be protected, and the update-setup mode with its
// reinstall question.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "UpdateTestSupport.h"
#include "controls/YPanel.h"
#include "controls/YStatic.h"
#include "core/YFormatter.h"
#include "core/YSettings.h"
#include "installer_ui/InstallerUiTexts.h"
#include "io/IoTexts.h"
#include "io/YMemoryStream.h"
#include "io/YSocket.h"
#include "support/TabWalk.h"
#include "widgets/YButton.h"
#include "windowing/YKeyCodes.h"
#include "windowing/YWindowSystem.h"

namespace {

namespace fs = std::filesystem;
namespace T = InstallerUiTexts;
using updatetest::Index;
using updatetest::Item;
using updatetest::RecordingUpdateWindow;
using updatetest::S;
using updatetest::UpdateTest;
using updatetest::Y;

// The installation time that the offer rules are measured against. An update stamped with exactly
// this text is not offered, while one stamped 07:05:04 is. Tests that call WriteServedState rely
// on the served state carrying this same moment.
constexpr const char* Installed = "2013-09-16 07:05:03";

// Adds nothing to UpdateTest. It gives the tests of the list mode a suite name apart from
// UpdateSetupMode.
class UpdateExchange : public UpdateTest
{
};

// The window reads the state in its constructor, so each case writes its state first and then
// builds a new window. RequestIndex must then send exactly one request with the expected target.
TEST_F(UpdateExchange, TheStateNamesTheServerAndThePathOfEveryRequest)
{
    // One index serves all the cases. None of their states has a time, so the item counts as newer
    // and is offered. An empty offer would raise a box here, and no step is scripted to answer it.
    server.SetIndex(updatetest::Ok(Index({Item("Fix", "2014-01-01 00:00:00")})));
    struct Case
    {
        const char* name;
        std::string attributes;
        std::string target;
    };
    // The closing quote is left out on purpose: a case appends its path and then closes the
    // attribute itself.
    const std::string address = "updateaddress=\"" + server.HostPort();
    // The path from the state gets one slash before the query, whether or not it ends with one.
    // The product id is percent-encoded: in "Demo Synth&op=x" the space becomes %20, the ampersand
    // %26 and the equals sign %3D, so the id cannot smuggle in a second op parameter.
    const Case cases[] = {
        {"a host alone", address + "\"", "/?op=getindex"},
        {"a host and a path", address + "/updates/demo\"", "/updates/demo/?op=getindex"},
        {"a host and a path ending with a slash", address + "/updates/\"", "/updates/?op=getindex"},
        {"a host and a slash", address + "/\"", "/?op=getindex"},
        {"the default host with the product id", "id=\"Demo Synth&op=x\"",
         "/downloadupdate/?name=Demo%20Synth%26op%3Dx&op=getindex"},
        {"an address wins over the id", address + "/u\" id=\"Demo\"", "/u/?op=getindex"},
    };
    // The server keeps its targets over all the cases, so the expected count grows by one per
    // case. A window that asked twice, or not at all, stops the test before back() reads a target
    // of another case.
    size_t requests = 0;
    for (const Case& c : cases) {
        WriteState(c.attributes);
        RecordingUpdateWindow window;
        window.OpenWindow();
        window.RequestIndex();
        const std::vector<std::string> targets = server.Targets();
        ASSERT_EQ(targets.size(), ++requests) << c.name;
        EXPECT_EQ(targets.back(), c.target) << c.name;
        // This also holds for the case that uses the default host, so under the fixture that host
        // has to lead to the fake server as well.
        EXPECT_EQ(S(window.GetServerHost()), "127.0.0.1") << c.name;
        EXPECT_EQ(window.GetServerPort(), server.Port()) << c.name;
        EXPECT_EQ(Names(window.GetOfferedUpdates()), std::vector<std::string>{"Fix"}) << c.name;
    }
}

// RunListMode gives up before it talks to any server: the box is shown, the result is 1 and the
// server has seen no request.
TEST_F(UpdateExchange, WithoutAddressAndIdTheBoxSaysSoAndTheWindowCloses)
{
    // Only a time is given. With neither updateaddress nor id there is nothing to build a request
    // from.
    WriteState("time=\"2013-09-16 07:05:03\"");
    RecordingUpdateWindow window;
    // The answers are queued before RunListMode, because that call does not return until its boxes
    // are answered. The number is the button to press, counted from 0.
    Steps({Answer(T::NoAutomaticUpdates, 0)});
    window.RunListMode();
    EXPECT_EQ(boxes, std::vector<std::string>{T::NoAutomaticUpdates});
    EXPECT_EQ(window.GetModalResult(), 1);
    EXPECT_FALSE(window.IsWindowVisible());
    EXPECT_TRUE(server.Targets().empty());
}

// Updates and packages follow different rules. An update is offered when its time is later than
// that of the installation; a package is offered unless the state already lists one with the same
// time text, however old it is.
TEST_F(UpdateExchange, UpdatesNewerThanTheInstallationAndPackagesNotInstalledAreOffered)
{
    struct Case
    {
        const char* name;
        // An empty text leaves the attribute out altogether, which is a different case from a text
        // that cannot be read as a time.
        std::string stateTime; // empty: the state has none
        std::string stateBody;
        std::vector<std::string> items;
        std::vector<std::string> updates;
        std::vector<std::string> packages;
    };
    // The name differs from that of the offered "Pack", so a match can come only from the time.
    const std::string installedPackage = "<package time=\"2013-05-01 10:00:00\" name=\"Old name\"/>";
    // Packages are matched by text, not by moment: "2013-05-01 10:00:00" is known to the state,
    // but the same moment written with ".000000" is offered again. A state time that is missing or
    // unreadable lets every update in its case through. Updates and packages keep the document's
    // order within their own lists.
    const Case cases[] = {
        {"the same time", Installed, "", {Item("Same", Installed)}, {}, {}},
        {"one second later", Installed, "", {Item("Later", "2013-09-16 07:05:04")}, {"Later"}, {}},
        {"earlier", Installed, "", {Item("Earlier", "2012-01-01 00:00:00")}, {}, {}},
        {"a package known by its time text",
         Installed,
         installedPackage,
         {Item("Pack", "2013-05-01 10:00:00", "package=\"1\" size=\"7\"")},
         {},
         {}},
        {"the same moment written otherwise",
         Installed,
         installedPackage,
         {Item("Pack", "2013-05-01 10:00:00.000000", "package=\"1\"")},
         {},
         {"Pack"}},
        {"a package older than the installation",
         Installed,
         "",
         {Item("Pack", "2001-01-01 00:00:00", "package=\"2\"")},
         {},
         {"Pack"}},
        {"no time in the state", "", "", {Item("Any", "1990-01-01 00:00:00")}, {"Any"}, {}},
        {"a time that is no time", "soon", "", {Item("Any", "1990-01-01 00:00:00")}, {"Any"}, {}},
        {"in document order, other elements passed over",
         Installed,
         "",
         {Item("B", "2014-02-01 00:00:00"), "<note time=\"2020-01-01 00:00:00\"/>",
          Item("P", "2014-01-01 00:00:00", "package=\"1\""), Item("A", "2014-01-01 00:00:00")},
         {"B", "A"},
         {"P"}},
    };
    for (const Case& c : cases) {
        // The time attribute is written only when the case has one.
        WriteState("updateaddress=\"" + server.HostPort() + "\"" +
                       (c.stateTime.empty() ? "" : " time=\"" + c.stateTime + "\""),
                   c.stateBody);
        server.SetIndex(updatetest::Ok(Index(c.items)));
        RecordingUpdateWindow window;
        window.OpenWindow();
        const bool nothing = c.updates.empty() && c.packages.empty();
        // RequestIndex itself shows the box when both lists are empty, so the answer has to be
        // queued before the call. It is queued only then, since with an offer no box comes to use
        // it up.
        if (nothing)
            Steps({Answer(T::NothingOffered, 0)});
        window.RequestIndex();
        EXPECT_EQ(Names(window.GetOfferedUpdates()), c.updates) << c.name;
        EXPECT_EQ(Names(window.GetOfferedPackages()), c.packages) << c.name;
        // The window closes itself when there is nothing to offer and stays open otherwise.
        EXPECT_EQ(window.IsWindowVisible(), !nothing) << c.name;
    }
}

// The same outcome as an empty offer in RequestIndex, but through the whole of RunListMode: one
// box, the result 1, and no step that has to press Exit to get out.
TEST_F(UpdateExchange, NothingOfferedEndsWithTheBoxAndNoModalRun)
{
    WriteServedState();
    server.SetIndex(updatetest::Ok(Index({Item("Same", Installed)})));
    RecordingUpdateWindow window;
    Steps({Answer(T::NothingOffered, 0)});
    window.RunListMode();
    EXPECT_EQ(boxes, std::vector<std::string>{T::NothingOffered});
    EXPECT_EQ(window.GetModalResult(), 1);
    EXPECT_FALSE(window.IsWindowVisible());
}

// Transfer failures come out of RequestIndex as exceptions, not as boxes, so no steps are scripted
// here. Failure turns the exception into its message and gives an empty text when nothing was
// thrown.
TEST_F(UpdateExchange, TransferFailuresLeaveTheIndexRequestWithTheirMessages)
{
    const std::string index = Index({Item("Fix", "2014-01-01 00:00:00")});
    const int64_t cap = YSettings::MaxReplyBodyBytes;
    const std::string tooLarge =
        "The HTTP reply body exceeds the limit of " + std::to_string(cap) + " bytes.";
    // Starts from a good answer and changes only what the case is about, so the failure can be put
    // down to that one change.
    auto answer = [&](auto change) {
        updatetest::Answer a = updatetest::Ok(index);
        change(a);
        return a;
    };
    struct Case
    {
        const char* name;
        updatetest::Answer answer;
        int redirects;
        std::string message; // empty: the index is read
    };
    // Five redirects are followed and the sixth is a failure. A bad status and a bad body have
    // different messages: 404 and 500 give DownloadFailed, while a body that arrives whole but is
    // not a readable index gives IndexUnreadable. A body shorter than its announced length is
    // reported as not downloaded correctly, but one without any length is accepted as it came.
    const Case cases[] = {
        {"five redirects", updatetest::Ok(index), 5, ""},
        {"six redirects", updatetest::Ok(index), 6, T::DownloadFailed},
        {"404", updatetest::Status(404), 0, T::DownloadFailed},
        {"500", answer([](updatetest::Answer& a) { a.status = 500; }), 0, T::DownloadFailed},
        {"not XML", updatetest::Ok("Service temporarily unavailable"), 0, T::IndexUnreadable},
        {"broken XML", updatetest::Ok("<index><update name=\"x\"></index>"), 0, T::IndexUnreadable},
        {"empty", updatetest::Ok(""), 0, T::IndexUnreadable},
        {"announced above the cap", answer([&](updatetest::Answer& a) { a.fillBytes = cap; }), 0, tooLarge},
        {"above the cap without a length", answer([&](updatetest::Answer& a) {
             // The size is the same as in the case before. Without an announced length the limit
             // can be noticed only while the body is arriving, so this covers a second check.
             a.fillBytes = cap;
             a.noLength = true;
         }),
         0, tooLarge},
        {"truncated", answer([](updatetest::Answer& a) { a.lengthDelta = 10; }), 0,
         T::NotDownloadedCorrectly},
        {"no length", answer([](updatetest::Answer& a) { a.noLength = true; }), 0, ""},
    };
    WriteServedState();
    for (const Case& c : cases) {
        server.SetIndex(c.answer);
        server.SetRedirects(c.redirects);
        // A new window for each case, so that no offers are left over from the case before.
        RecordingUpdateWindow window;
        window.OpenWindow();
        EXPECT_EQ(Failure([&] { window.RequestIndex(); }), c.message) << c.name;
        // A failed request leaves the list empty; a good one offers the single update of the
        // index.
        EXPECT_EQ(window.GetOfferedUpdates().size(), c.message.empty() ? 1u : 0u) << c.name;
    }
}

// The index is taken whole or not at all: one bad time, one repeated file or one item too many
// refuses everything, including the good items before it.
TEST_F(UpdateExchange, AnIndexWithTimesOutOfRangeOrOffersRepeatedIsRefused)
{
    // Fills the name into {0} and the time into {1}. The lambda's return type is deduced as a
    // plain std::string, so the result is a copy, although replace returns a reference to the
    // local text.
    const auto badTime = [](const std::string& name, const std::string& time) {
        std::string message = T::IndexTimeInvalid;
        message.replace(message.find("{0}"), 3, name);
        return message.replace(message.find("{1}"), 3, time);
    };
    const auto filled = [](std::string pattern, const std::string& value) {
        return pattern.replace(pattern.find("{0}"), 3, value);
    };
    std::vector<std::string> many;
    // The loop runs up to and including the cap, which makes one item more than allowed. The last
    // case takes all but the final item to test the cap itself.
    for (int i = 0; i <= YSettings::MaxIndexItems; ++i)
        many.push_back(Item("U" + std::to_string(i), "2014-01-01 00:00:00"));
    struct Case
    {
        const char* name;
        std::vector<std::string> items;
        std::string message; // empty: offered
    };
    // Times are checked against the calendar: 2023-02-29 is refused and 2024-02-29 accepted, and
    // 24:00:00 is no hour. Six digits of fraction are accepted, nine are not. In the repeated
    // offer the name, size and time all differ and only the file name is shared, so the file name
    // is what makes two items the same.
    const Case cases[] = {
        {"month and day out of range",
         {Item("Fix", "2027-13-45 99:99:99")},
         badTime("Fix", "2027-13-45 99:99:99")},
        {"a negative year", {Item("Fix", "-2027-01-01 00:00:00")}, badTime("Fix", "-2027-01-01 00:00:00")},
        {"nanoseconds",
         {Item("Fix", "9999-12-31 23:59:59.999999999")},
         badTime("Fix", "9999-12-31 23:59:59.999999999")},
        {"no leap day", {Item("Fix", "2023-02-29 00:00:00")}, badTime("Fix", "2023-02-29 00:00:00")},
        {"a bad time after good items",
         {Item("A", "2014-01-01 00:00:00"), Item("B", "2014-01-01 24:00:00")},
         badTime("B", "2014-01-01 24:00:00")},
        {"a leap day and microseconds", {Item("Fix", "2024-02-29 23:59:59.999999")}, ""},
        {"the same file twice",
         {Item("Fix", "2014-01-01 00:00:00"),
          "<update name=\"Again\" size=\"1\" time=\"2014-01-02 00:00:00\" filename=\"Fix.zip\"/>"},
         filled(T::IndexItemRepeated, "Fix.zip")},
        {"more items than the cap", many, filled(T::IndexTooLarge, std::to_string(YSettings::MaxIndexItems))},
        {"as many items as the cap",
         std::vector<std::string>(many.begin(), many.begin() + YSettings::MaxIndexItems), ""},
    };
    WriteServedState();
    for (const Case& c : cases) {
        server.SetIndex(updatetest::Ok(Index(c.items)));
        RecordingUpdateWindow window;
        window.OpenWindow();
        EXPECT_EQ(Failure([&] { window.RequestIndex(); }), c.message) << c.name;
        // The list is empty exactly when a message is expected. With a bad "B" after a good "A",
        // even "A" is not offered.
        EXPECT_EQ(window.GetOfferedUpdates().empty(), !c.message.empty()) << c.name;
    }
}

// When the state names a server on this computer and nothing listens there, the message names that
// address instead of blaming the connection.
TEST_F(UpdateExchange, AServerOnThisComputerThatIsDownIsNamedNotTheInternet)
{
    uint16_t port = 0;
    {
        // The server lives only inside this block. It is started to get a port number and is gone
        // before the window connects, so the connection finds nobody listening.
        loopback::HttpServer closed(loopback::Always({}));
        port = closed.Port();
    }
    const std::string address = "127.0.0.1:" + std::to_string(port);
    WriteState("updateaddress=\"" + address + "/updates\"");
    RecordingUpdateWindow window;
    window.OpenWindow();
    // A std::string copy, because the placeholder is replaced in place. The message carries host
    // and port only; the "/updates" path of the state is not part of it.
    std::string message = T::NoLocalUpdateServer;
    EXPECT_EQ(Failure([&] { window.RequestIndex(); }), message.replace(message.find("{0}"), 3, address));
}

TEST_F(UpdateExchange, ASlowBodyEndsAtTheSocketTimeOut)
{
    // The time-outs are defaults shared by all socket streams, so both are kept here and put back
    // below. Otherwise later tests would run with 100 ms.
    const int32_t connect = YSocketStream::GetDefaultConnectTimeout();
    const int32_t io = YSocketStream::GetDefaultIoTimeout();
    YSocketStream::SetDefaultTimeouts(connect, 100);
    updatetest::Answer slow = updatetest::Ok(Index({Item("Fix", "2014-01-01 00:00:00")}));
    // The pause of 2000 ms is far longer than the time-out of 100 ms, so a read has to give up
    // while it waits for the body.
    slow.dripMilliseconds = 2000;
    server.SetIndex(slow);
    WriteServedState();
    RecordingUpdateWindow window;
    window.OpenWindow();
    const std::string message = Failure([&] { window.RequestIndex(); });
    // Put back before the first expectation. This line is reached even when the request fails,
    // since Failure hands back the message instead of letting the exception through.
    YSocketStream::SetDefaultTimeouts(connect, io);
    // Only the fact of a failure is checked, not its wording.
    EXPECT_FALSE(message.empty());
    EXPECT_TRUE(window.GetOfferedUpdates().empty());
}

TEST_F(UpdateExchange, RowsAndSummaryShowTheOffers)
{
    WriteServedState();
    // The sizes sit on the edges where the unit changes: 10239 stays in bytes, 10240 becomes 10
    // kB, 10485760 is 10 MB and 10737418240 is 10 GB. "12ab" is read up to its first letter, as
    // 12. The line breaks in the text, one of them a CR LF pair, must each come out as one space.
    server.SetIndex(updatetest::Ok(Index({
        "<update name=\"Small\" size=\"10239\" time=\"2013-09-16 07:05:04\">Fixes\nthe\r\nfilter.</update>",
        "<update name=\"Medium\" size=\"10240\" time=\"2014-10-02 17:45:09.5\"/>",
        "<update name=\"Big\" size=\"10485760\" time=\"2015-12-31 23:59:59\" package=\"1\"/>",
        "<update name=\"Huge\" size=\"10737418240\" time=\"2016-01-01 00:00:00\" package=\"1\"/>",
        "<update name=\"Odd\" size=\"12ab\" time=\"2016-01-02 00:00:00\" package=\"1\"/>",
    })));
    RecordingUpdateWindow window;
    // The desktop names the window as its header does, and finds it by the product.
    EXPECT_EQ(S(window.GetCaption()), "Demo update manager");
    EXPECT_EQ(S(YWindowSystem::GetApplicationClass()), "Demo");
    window.OpenWindow();
    window.RequestIndex();
    struct Row
    {
        YUpdateInstallerWindow::ListBoxType* list;
        int32_t index;
        std::string markup;
    };
    // The date is written day first. Day, month and hour have no leading zero, while minutes and
    // seconds keep theirs, and the half second of "Medium" is dropped. An item without text ends
    // right after its bold name.
    const Row rows[] = {
        {window.GetUpdatesList(), 0,
         "<tr><td valign=center width=140><center>10239 B<center><i>16.9.2013 7:05:04</i></td><td>"
         "<justify><b>Small</b></justify>Fixes the filter.</td></tr>"},
        {window.GetUpdatesList(), 1,
         "<tr><td valign=center width=140><center>10 kB<center><i>2.10.2014 17:45:09</i></td><td>"
         "<justify><b>Medium</b></justify></td></tr>"},
        {window.GetPackagesList(), 0,
         "<tr><td valign=center width=140><center>10 MB<center><i>31.12.2015 23:59:59</i></td><td>"
         "<justify><b>Big</b></justify></td></tr>"},
        {window.GetPackagesList(), 1,
         "<tr><td valign=center width=140><center>10 GB<center><i>1.1.2016 0:00:00</i></td><td>"
         "<justify><b>Huge</b></justify></td></tr>"},
        {window.GetPackagesList(), 2,
         "<tr><td valign=center width=140><center>12 B<center><i>2.1.2016 0:00:00</i></td><td>"
         "<justify><b>Odd</b></justify></td></tr>"},
    };
    for (const Row& row : rows) {
        const YContent content = row.list->GetItemContent(row.index, 0);
        EXPECT_EQ(S(content->GetMarkup()), row.markup);
        EXPECT_NE(content->textFormat & 0x10, 0);
        // No row starts out ticked, the updates included. They count as work without a tick, as
        // the number below shows.
        EXPECT_FALSE(row.list->IsRowChecked(row.index));
        EXPECT_EQ(row.list->GetItemFlags(row.index), 0x24);
    }
    // The two updates are counted; the three packages are not, because a package counts only once
    // it is ticked.
    EXPECT_EQ(window.GetItemsToProcess(), 2);
    // Sizes are added up first and rounded down afterwards: 10239 + 10240 = 20479 bytes, which is
    // just under 20 kB and shows as 19 kB.
    EXPECT_EQ(S(window.GetSummaryText()),
              "<tr><td><p>Number of updates: 2<p>Size: 19 kB</td><td><p>Number of packages: 0 of 3<p>Size: 0 "
              "B</td><td valign=center><p><b>To download: <cred>19 kB</cred></b>");
    EXPECT_TRUE(window.GetProcessButton()->IsEnabled());
}

// The index holds packages only, so the number of items to process comes from the ticks alone and
// can go from 0 to 1 and back.
TEST_F(UpdateExchange, ProcessIsEnabledOnlyWithWork)
{
    WriteServedState();
    server.SetIndex(updatetest::Ok(Index({Item("Big", "2015-12-31 23:59:59", "package=\"1\""),
                                          Item("Small", "2015-12-30 00:00:00", "package=\"1\"")})));
    RecordingUpdateWindow window;
    // Before the index nothing is offered.
    EXPECT_FALSE(window.GetProcessButton()->IsEnabled());
    EXPECT_EQ(S(window.GetSummaryText()),
              "<tr><td><p>Number of updates: 0<p>Size: 0 B</td><td><p>Number of packages: 0 of 0<p>Size: 0 "
              "B</td><td valign=center><p><b>To download: <cred>0 B</cred></b>");
    std::vector<bool> enabled;
    std::vector<std::string> summaries;
    // Keeps the button's state and the summary for the moment at which a step runs. They are
    // compared only after the modal run has ended.
    auto seen = [&] {
        enabled.push_back(window.GetProcessButton()->IsEnabled());
        summaries.push_back(S(window.GetSummaryText()));
    };
    // Builds the condition of a step. The count is captured by value because the returned lambda
    // outlives this call; the window is captured by reference and lives until the end of the test.
    auto checks = [&](int32_t count) {
        return [&window, count] { return window.GetItemsToProcess() == count; };
    };
    YUpdateInstallerWindow::ListBoxType* packages = nullptr;
    // The steps run while RunListMode is waiting. Each one waits for its condition, takes its
    // snapshot and then makes the change that the next condition waits for, so the order of seen()
    // and the toggle matters: the snapshots are 0, 1 and 0 ticks.
    Steps({When(
               "offered", [&] { return Find<RecordingUpdateWindow>() != nullptr; },
               [&] {
                   packages = window.GetPackagesList();
                   seen();
                   packages->ToggleItemCheck(1, true);
               }),
           When("one checked", checks(1),
                [&] {
                    seen();
                    // The same call as before, with the same true, takes the tick away again. The
                    // second argument is therefore not the new state of the box.
                    packages->ToggleItemCheck(1, true);
                }),
           When("none checked", checks(0),
                [&] {
                    seen();
                    Click(window.GetExitButton());
                }),
           Answer(T::CloseQuestion, 0)});
    window.RunListMode();
    EXPECT_EQ(enabled, (std::vector<bool>{false, true, false}));
    // An ASSERT, because the lines below index into the vector and would read past its end if a
    // step had not run.
    ASSERT_EQ(summaries.size(), 3u);
    EXPECT_NE(summaries[1].find("Number of packages: 1 of 2<p>Size: 1000 B"), std::string::npos)
        << summaries[1];
    EXPECT_NE(summaries[1].find("To download: <cred>1000 B</cred>"), std::string::npos) << summaries[1];
    // Unticking brings the summary back to exactly what it was before the first tick.
    EXPECT_EQ(summaries[2], summaries[0]);
    EXPECT_EQ(window.GetModalResult(), 1);
}

// Drives the tick through the real click and key path, unlike the test above, which calls
// ToggleItemCheck directly.
TEST_F(UpdateExchange, SpaceTicksAndUnticksTheSelectedPackage)
{
    WriteServedState();
    server.SetIndex(updatetest::Ok(Index({Item("Big", "2015-12-31 23:59:59", "package=\"1\""),
                                          Item("Small", "2015-12-30 00:00:00", "package=\"1\"")})));
    RecordingUpdateWindow window;
    YUpdateInstallerWindow::ListBoxType* packages = nullptr;
    std::vector<bool> ticked;
    auto processing = [&](int32_t count) {
        return [&window, count] { return window.GetItemsToProcess() == count; };
    };
    // Notes the state before the key is pressed. Two presses therefore record false and then true,
    // and the final unticked state is seen by the step that waits for 0 items.
    auto space = [&] {
        ticked.push_back(packages->IsRowChecked(1));
        Key(YKeyCodes::Space, u' ');
    };
    Steps({When(
               "offered", [&] { return Find<RecordingUpdateWindow>() != nullptr; },
               [&] {
                   packages = window.GetPackagesList();
                   // A click on the second row's text, away from its box, selects it.
                   const YRect row = packages->GetItemRectangle(1);
                   // The row's rectangle is relative to the list, while ClickAt takes a point on
                   // the screen, so the list's own position is added.
                   const YPoint origin = packages->GetScreenPosition();
                   ClickAt(
                       YPoint{origin.x + (row.left + row.right) / 2, origin.y + (row.top + row.bottom) / 2});
               }),
           When(
               "selected", [&] { return packages->GetCurrentIndex() == 1 && packages->HasFocus(); }, space),
           When("ticked", processing(1), space),
           When("unticked", processing(0), [&] { Click(window.GetExitButton()); }),
           Answer(T::CloseQuestion, 0)});
    window.RunListMode();
    EXPECT_EQ(ticked, (std::vector<bool>{false, true}));
    // The key acts on the selected row only; the first row keeps its state.
    EXPECT_FALSE(packages->IsRowChecked(0));
}

// Return in a list normally reaches for the download button. With nothing to process the button is
// greyed, and the key must not start a run.
TEST_F(UpdateExchange, ReturnDoesNotPressTheGreyedDownloadButton)
{
    WriteServedState();
    server.SetIndex(updatetest::Ok(Index({Item("Big", "2015-12-31 23:59:59", "package=\"1\"")})));
    RecordingUpdateWindow window;
    YUpdateInstallerWindow::ListBoxType* updates = nullptr;
    bool greyed = false;
    // Every update installed: the updates list is empty, the package unchecked.
    Steps({When(
               "offered", [&] { return Find<RecordingUpdateWindow>() != nullptr; },
               [&] {
                   updates = window.GetUpdatesList();
                   // The click is there to give the list the focus. The list has no rows, so there
                   // is nothing in it to select.
                   Click(updates);
               }),
           When(
               "in the empty list, nothing checked", [&] { return updates->HasFocus(); },
               [&] {
                   // Read during the modal run, right before the key, so that it describes the
                   // state in which Return was pressed.
                   greyed = !window.GetProcessButton()->IsEnabled();
                   Key(YKeyCodes::Return, u'\r');
               }),
           // Nothing was installed: the next box is the one that Exit asks.
           When(
               "still listing", [&] { return Find<YMessageDialogWindow>() == nullptr; },
               [&] { Click(window.GetExitButton()); }),
           Answer(T::CloseQuestion, 0)});
    window.RunListMode();
    EXPECT_TRUE(greyed);
    EXPECT_EQ(window.GetModalResult(), 1);
}

// Every edge and the grip resize the window, and the lists take the new height.
TEST_F(UpdateExchange, TheWindowResizesFromItsEdgesAndTheListsTakeTheHeight)
{
    WriteServedState();
    server.SetIndex(updatetest::Ok(
        Index({Item("Small", "2015-12-30 00:00:00"), Item("Big", "2015-12-31 23:59:59", "package=\"1\"")})));
    RecordingUpdateWindow window;
    Open(window);
    window.RequestIndex();
    // The layout has to be finished before the sizes are read, since the points to grab and the
    // expected heights are worked out from them.
    Settle();
    const int32_t w = window.GetEffectiveWidth();
    const int32_t h = window.GetEffectiveHeight();
    // Points in the window's own coordinates. The last column and row are w - 1 and h - 1; the
    // grip is probed a little inside the lower right corner.
    const std::pair<std::string, YPoint> places[] = {{"the grip", {w - 4, h - 4}},
                                                     {"the left edge", {0, h / 2}},
                                                     {"the right edge", {w - 1, h / 2}},
                                                     {"the top edge", {w / 2, 0}},
                                                     {"the bottom edge", {w / 2, h - 1}}};
    std::vector<std::pair<std::string, uint8_t>> grabbed;
    for (const auto& [name, at] : places) {
        // Set to zero for each place, so that a border which is missed shows as 0 and not as the
        // edge found before.
        uint8_t edges = 0;
        window.HitTestBorder(edges, at.x, at.y);
        grabbed.emplace_back(name, edges);
    }
    // The edges are bits that can be combined: 1 left, 2 right, 4 top and 8 bottom. The grip pulls
    // the right and the bottom edge together, which makes 10.
    const std::vector<std::pair<std::string, uint8_t>> expected = {{"the grip", 2 | 8},
                                                                   {"the left edge", 1},
                                                                   {"the right edge", 2},
                                                                   {"the top edge", 4},
                                                                   {"the bottom edge", 8}};
    EXPECT_EQ(grabbed, expected);

    // Dragged down by its bottom edge: the edge follows the pointer.
    const int32_t updatesHeight = window.GetUpdatesList()->GetEffectiveHeight();
    const int32_t packagesHeight = window.GetPackagesList()->GetEffectiveHeight();
    // The display works in screen coordinates, so the window's position is added to the points
    // used for the drag.
    const YPoint origin = window.GetScreenPosition();
    const YPoint edge{origin.x + w / 2, origin.y + h - 1};
    const YPoint below{edge.x, edge.y + 100};
    display.MovePointer(edge);
    display.PressButton(YOffscreenDisplay::Button::Left, edge);
    // Events are worked off after each action. The press must have taken hold of the edge before
    // the pointer moves, and the move must have resized the window before the button is let go.
    Settle();
    display.MovePointer(below);
    Settle();
    display.ReleaseButton(YOffscreenDisplay::Button::Left, below);
    Settle();
    // The new height is the pointer's distance from the top, not the old height plus the way
    // dragged. With a height of 500 the press is at 499, the release at 599, and the window ends
    // up 599 high.
    EXPECT_EQ(window.GetEffectiveHeight(), h + 99);
    EXPECT_GT(window.GetUpdatesList()->GetEffectiveHeight(), updatesHeight);
    EXPECT_GT(window.GetPackagesList()->GetEffectiveHeight(), packagesHeight);
    // The two lists share out the whole 99 pixels between them, so no other part of the window
    // grows.
    EXPECT_EQ(window.GetUpdatesList()->GetEffectiveHeight() + window.GetPackagesList()->GetEffectiveHeight(),
              updatesHeight + packagesHeight + 99);
}

// Walks once round the tab ring and checks two things: that the stops are the two lists and the
// two buttons, and that each of them looks different when it has the focus.
TEST_F(UpdateExchange, EveryTabStopShowsThatItHasTheFocus)
{
    WriteServedState();
    // One update is offered so that the download button is enabled during the walk.
    server.SetIndex(updatetest::Ok(
        Index({Item("Small", "2015-12-30 00:00:00"), Item("Big", "2015-12-31 23:59:59", "package=\"1\"")})));
    RecordingUpdateWindow window;
    Open(window);
    window.RequestIndex();
    // The pointer stays in the corner of the display for the whole walk, so the focus is what
    // changes from one picture to the next.
    display.MovePointer(YPoint{0, 0});
    Settle();
    ASSERT_NE(window.GetFocusedControl(), nullptr);
    // The walk is given two actions: one moves the focus on and lets the window redraw, the other
    // takes a picture of the window. Without the Settle a picture could still show the stop
    // before.
    const tabwalk::TabWalk walk = tabwalk::WalkTabRing(
        window,
        [this] {
            Key(YKeyCodes::Tab, u'\t');
            Settle();
        },
        [this, &window] {
            YBitmap picture;
            EXPECT_TRUE(system->CaptureWindowImage(&window, picture));
            return picture;
        });
    std::vector<YControl*> stops = walk.stops;
    // Both lists are sorted by address, so they can be compared as sets. The order of the stops is
    // not tested here.
    std::sort(stops.begin(), stops.end());
    std::vector<YControl*> expected = {window.GetUpdatesList(), window.GetPackagesList(),
                                       window.GetProcessButton(), window.GetExitButton()};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(stops, expected);
    EXPECT_TRUE(walk.unmarked.empty()) << "no focus shows on" << tabwalk::Listed(walk.unmarked);
}

// Refused for the uninstaller's reason, not as missing: a reinstall would be refused as well.
TEST_F(UpdateExchange, RunAsRootAStateThatOthersMayWriteIsRefusedForThatReason)
{
    struct Case
    {
        const char* name;
        bool root;
        fs::perms folder;
        fs::perms state;
        bool accepted;
        // Stays null in the accepted cases. The check below builds the text only for a refused
        // case, so the null never reaches YString.
        const char* refusal = nullptr; // its text, filled with the folder
    };
    const fs::perms protectedFolder = fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                      fs::perms::others_read | fs::perms::others_exec;
    const fs::perms protectedState =
        fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read;
    // Write access for the group is as bad as write access for all, and the folder counts as well
    // as the file, with a message of its own. An ordinary user is not held to this: the same open
    // state is accepted there.
    const Case cases[] = {
        {"root, both protected", true, protectedFolder, protectedState, true},
        {"root, the state writable by all", true, protectedFolder, protectedState | fs::perms::others_write,
         false, InstallerTexts::UntrustedState},
        {"root, the state writable by the group", true, protectedFolder,
         protectedState | fs::perms::group_write, false, InstallerTexts::UntrustedState},
        {"root, the folder writable by all", true, protectedFolder | fs::perms::others_write, protectedState,
         false, InstallerTexts::UntrustedFolder},
        {"a user, the state writable by all", false, protectedFolder,
         protectedState | fs::perms::others_write, true},
    };
    for (const Case& c : cases) {
        // The state is written anew for each case and its permissions are set afterwards, so
        // nothing is carried over from the case before.
        WriteServedState();
        fs::permissions(folder + "/setup.state", c.state);
        fs::permissions(folder, c.folder);
        // Decides whether the program takes itself for root, without the test having to run as
        // root: 0 stands for root and 1000 for an ordinary user.
        YFile::ResetRootDecision(c.root ? 0 : 1000);
        const std::string failure = Failure([] { RecordingUpdateWindow window; });
        EXPECT_EQ(failure, c.accepted ? "" : S((YFormatter(YString(c.refusal)) << Y(folder)).ToString()))
            << c.name;
        // Takes write access for others away from the folder again, before the next case writes
        // into it.
        fs::permissions(folder, protectedFolder);
    }
    // The decision outlives this test. Left at 0, later tests would be run as if by root.
    YFile::ResetRootDecision(1000);
}

TEST_F(UpdateExchange, AStateWithoutMainPathOrNameIsRefused)
{
    struct Case
    {
        const char* name;
        std::string state; // empty: no file
        std::string failure;
    };
    // Failures to find a usable state share one message, whether the file is missing, is not XML
    // or has no main path. A missing name is reported by the attribute's name instead. The last
    // text is only the beginning of its message.
    const Case cases[] = {
        {"no state", "", T::StateNotFound},
        {"not XML", "setup", T::StateNotFound},
        {"no main path", "<install name=\"Demo\"/>", T::StateNotFound},
        {"no name", "<install mainpath=\"/opt/demo\"/>", "Could not find required attribute (name)."},
        // The uninstaller's reason: a reinstall over it is refused too.
        {"cut short", "<install name=\"Demo\" mainpath=\"/opt/demo\"><files>",
         "The installation state \"" + folder +
             "/setup.state\" is incomplete: it ends before its last element, so it does not name "},
    };
    for (const Case& c : cases) {
        // Removed first, so that the case without a file does not find the one written by the
        // fixture or by an earlier case. Removing a file that is not there is no error.
        fs::remove(folder + "/setup.state");
        if (!c.state.empty())
            updatetest::WriteText(folder + "/setup.state", c.state);
        // Only the beginning of the message is compared, up to the length of the expected text. An
        // expected text must therefore not be empty, or the case would pass whatever happens.
        EXPECT_EQ(Failure([] { RecordingUpdateWindow window; }).substr(0, c.failure.size()), c.failure)
            << c.name;
    }
}

// The update-setup mode: the definition is shown and installed from the archive, after the reinstall
// question when it is not newer.
class UpdateSetupMode : public UpdateTest
{
protected:
    // The update's information element read from its text.
    static void Load(YXmlItem& definition, const std::string& text)
    {
        YMemoryStream source;
        source.Write(text.data(), static_cast<int32_t>(text.size()));
        // The write has moved the stream's position, so it is set back to let the element be read
        // from its first byte.
        source.Seek(0, YStream::FromStart);
        definition.LoadFromStream(source);
    }
};

// Runs the setup mode once per case, with the steps put together to match: a click on Install, the
// reinstall question if the case has one, and the closing box if something was installed.
TEST_F(UpdateSetupMode, TheDefinitionIsDescribedAndInstalledFromTheArchive)
{
    struct Case
    {
        const char* name;
        std::string definition;
        std::vector<std::string> script; // the boxes' answers: "yes", "no"
        std::string introduction;
        bool installed;
        int32_t result;
    };
    const std::string package = std::string(T::PackageIntroduction);
    const std::string update = std::string(T::UpdateIntroduction);
    // The question comes only for an update whose time is not newer than the installation's. A
    // package from 2000 is installed without it, although it is far older, and so is an update
    // without a time. Declining gives the result 2 and installs nothing.
    const Case cases[] = {
        {"a package",
         "<updateinformation name=\"Presets\" package=\"1\" time=\"2000-01-01 "
         "00:00:00\">More.</updateinformation>",
         {},
         package,
         true,
         1},
        {"a newer update",
         "<updateinformation name=\"Fix\" time=\"2014-01-01 00:00:00\">Better.</updateinformation>",
         {},
         update,
         true,
         1},
        {"the same update, reinstalled",
         "<updateinformation name=\"Fix\" time=\"2013-09-16 07:05:03\"/>",
         {"yes"},
         update,
         true,
         1},
        {"the same update, declined",
         "<updateinformation name=\"Fix\" time=\"2013-09-16 07:05:03\"/>",
         {"no"},
         update,
         false,
         2},
        {"an update without time", "<updateinformation name=\"Fix\"/>", {}, update, true, 1},
    };
    WriteServedState();
    for (const Case& c : cases) {
        YXmlItem definition;
        Load(definition, c.definition);
        YMemoryStream archive;
        archive.Write("archive", 7);
        // Handing over a definition switches the window to the setup mode: the button says
        // "Install" and there is no summary. The definition is declared before the window, so it
        // is still there when the window goes.
        RecordingUpdateWindow window(&definition);
        // The fixture collects the boxes over the whole test, so they are cleared for each case.
        boxes.clear();
        EXPECT_EQ(S(window.GetProcessButton()->GetContent().GetText()), "Install") << c.name;
        EXPECT_EQ(window.GetSummary(), nullptr) << c.name;
        std::vector<YStepEngine::Step> steps;
        std::string shown;
        steps.push_back(When(
            "shown", [&] { return Find<RecordingUpdateWindow>() != nullptr; },
            [&] {
                // If the panel holds something other than a static text, the text stays empty and
                // the expectations below fail, rather than the step crashing on a null pointer.
                auto* info = dynamic_cast<YStatic*>(window.GetSettingsPanel()->GetClientControl());
                shown = info != nullptr ? S(info->GetContent()->GetMarkup()) : "";
                Click(window.GetProcessButton());
            }));
        for (const std::string& answer : c.script)
            steps.push_back(Answer(T::ReinstallQuestion, answer == "yes" ? 0 : 1));
        if (c.installed)
            steps.push_back(Answer(T::UpdatesInstalled, 0));
        Steps(std::move(steps));
        EXPECT_EQ(window.RunSetupMode(archive), c.result) << c.name;
        // rfind with position 0 looks only at the very beginning, so this says that the text
        // starts with the introduction.
        EXPECT_EQ(shown.rfind(c.introduction, 0), 0u) << c.name << ": " << shown;
        EXPECT_NE(shown.find("<b>" + S(definition.GetAttribute(Y("name"), YString())) + "</b>"),
                  std::string::npos)
            << c.name;
        // What was installed is recorded as the name from the definition and the content of the
        // archive. Declining leaves the record empty.
        const std::vector<updatetest::Installed> expected =
            c.installed
                ? std::vector<updatetest::Installed>{{S(definition.GetAttribute(Y("name"), YString())),
                                                      "archive"}}
                : std::vector<updatetest::Installed>{};
        EXPECT_EQ(window.GetInstalled(), expected) << c.name;
        // The exit button is greyed after the run in the declined case too.
        EXPECT_FALSE(window.GetExitButton()->IsEnabled()) << c.name;
    }
}

// The update's note says it is done: it comes once the setup program is in place, and not at all
// when that fails; the box of that failure says that the update's files are in and recorded.
TEST_F(UpdateSetupMode, TheNoteComesOnceTheSetupProgramIsInPlace)
{
    WriteServedState();
    // Not the text of a real box. The callback puts it among the boxes, so that its place in their
    // order can be compared.
    const std::string replaced = "the setup program replaced";
    const std::string failed = "The setup program could not be replaced.";
    const std::string failedBox =
        S((YFormatter(YString(T::UpdateInstalledButLastWriteFailed)) << Y(failed)).ToString());
    for (const bool replacing : {true, false}) {
        SCOPED_TRACE(replacing ? "replaced" : "not replaced");
        YXmlItem definition;
        Load(definition,
             "<updateinformation name=\"Fix\" time=\"2014-01-01 00:00:00\" showinfo=\"Start again.\"/>");
        YMemoryStream archive;
        archive.Write("archive", 7);
        RecordingUpdateWindow window(&definition);
        boxes.clear();
        std::vector<YStepEngine::Step> steps;
        steps.push_back(When(
            "shown", [&] { return Find<RecordingUpdateWindow>() != nullptr; },
            [&] { Click(window.GetProcessButton()); }));
        // The note is answered on the processing side, the closing box by an ordinary step. When
        // the replacement fails neither of them comes, and the single box to answer carries the
        // failure's text.
        if (replacing) {
            steps.push_back(OnProcessing({Answer("Start again.", 0)}));
            steps.push_back(Answer(T::UpdatesInstalled, 0));
        } else {
            steps.push_back(Answer(failedBox, 0));
        }
        Steps(std::move(steps));
        // RunSetupMode calls this once the update's files are in. The marker is recorded before
        // the exception, so the order can be checked in both runs.
        window.RunSetupMode(archive, [&] {
            KeepBox(replaced);
            if (!replacing)
                throw YException(YString(), Y(failed), 0);
        });
        // The marker comes first in both lists: no box may appear before the setup program has
        // been dealt with.
        const std::vector<std::string> expected =
            replacing ? std::vector<std::string>{replaced, "Start again.", T::UpdatesInstalled}
                      : std::vector<std::string>{replaced, failedBox};
        EXPECT_EQ(boxes, expected);
        // Either way the update was installed.
        EXPECT_EQ(window.GetInstalled().size(), 1u);
    }
}

// Each box of the update installer stays above its window, the note of the processing thread too.
TEST_F(UpdateSetupMode, EachBoxStaysAboveTheWindow)
{
    WriteServedState();
    YXmlItem definition;
    // The time equals the installation's, which brings up the reinstall question, and showinfo
    // brings up the note. Together with the closing box that makes three boxes in one run.
    Load(definition,
         "<updateinformation name=\"Fix\" time=\"2013-09-16 07:05:03\" showinfo=\"Start again.\"/>");
    YMemoryStream archive;
    archive.Write("archive", 7);
    RecordingUpdateWindow window(&definition);
    Steps({When(
               "shown", [&] { return Find<RecordingUpdateWindow>() != nullptr; },
               [&] { Click(window.GetProcessButton()); }),
           Answer(T::ReinstallQuestion, 0), OnProcessing({Answer("Start again.", 0)}),
           Answer(T::UpdatesInstalled, 0)});
    window.RunSetupMode(archive);
    EXPECT_EQ(boxes, (std::vector<std::string>{T::ReinstallQuestion, "Start again.", T::UpdatesInstalled}));
    const std::string caption = S(window.GetCaption());
    // For each box the fixture notes the caption of the window it stays above. Three times the
    // same caption means that the box of the processing thread has the same owner as the other
    // two.
    EXPECT_EQ(boxesAbove, (std::vector<std::string>{caption, caption, caption}));
}

} // namespace

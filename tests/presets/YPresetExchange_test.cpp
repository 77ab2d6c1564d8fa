// The online preset exchange against a loopback server: when the preset window runs it, what is
// received and merged, what is sent and marked, the bookkeeping in the file, every way a server can
// fail, cancelling between the steps, and the replay of the malformed replies kept under fixtures.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "PresetWindowTestSupport.h"
#include "audio/YSignalGenerator.h"
#include "core/YDateTime.h"
#include "core/YSettings.h"
#include "io/YFile.h"
#include "io/YSocket.h"
#include "io/YZLibStream.h"
#include "presets/YPresetExchange.h"
#include "presets/YPresetMerge.h"
#include "support/LoopbackHttpServer.h"
#include "support/PostedForm.h"

namespace {

namespace fs = std::filesystem;
using namespace presetwindowtest;
using loopback::HttpServer;
using loopback::Reply;

using NamedManager = YPresetManagerT<NamedTarget>;

// Run gives back this text in place of a count when the exchange throws. A failed receive and a
// refused send share it, so tests tell the two apart by the number of requests and by whether the
// file was stamped.
const char* const Failed = "Could not access the preset exchange server.";

// Content-Length is taken from the body, so Http("OK") announces 2 bytes. A test that cuts the
// returned text short therefore gets a reply that promises more than it delivers.
std::string Http(const std::string& body, const char* status = "200 OK")
{
    return std::string("HTTP/1.0 ") + status + "\nContent-Length: " + std::to_string(body.size()) + "\n\n" + body;
}

std::string Zlib(const std::string& bytes)
{
    YMemoryStream packed;
    {
        // The compressing stream lives in its own scope: Finish writes the end of the compressed
        // data, and the stream is gone before packed is read below.
        YZLibStream zlib(&packed, true, 100);
        zlib.Write(bytes.data(), static_cast<int32_t>(bytes.size()));
        zlib.Finish();
    }
    // The length is passed explicitly because compressed data may contain zero bytes, at which a
    // plain C string would end.
    return std::string(reinterpret_cast<const char*>(packed.GetSharedBlock().GetData()),
                       static_cast<size_t>(packed.GetSize()));
}

// The value of a form field of a posted request, decoded; "-" when the request has none.
std::string Field(const std::string& request, const std::string& name)
{
    // The first field of that name wins. Answering "-" keeps a missing field apart from one that
    // was sent empty.
    for (const auto& [key, value] : postedform::PostedFields(request)) {
        if (key == name)
            return value;
    }
    return "-";
}

// The names of a request's fields in their order, as "id,cmd".
std::string FieldNames(const std::string& request)
{
    std::string names;
    for (const auto& field : postedform::PostedFields(request))
        names += (names.empty() ? "" : ",") + field.first;
    return names;
}

// The presets below the element in preset order, each as "folder/name:ExchangeIndex" ("-" for none),
// expanded when compressed, with "+path" when the expanded preset holds a SampleFilePath.
std::string Presets(YXmlItem& document)
{
    // ExchangeIndex is read from the stored element, since compression leaves it there, while the
    // path is looked for in the expanded copy, where a compressed preset shows its contents. A
    // marked preset at the top that holds a path reads "/Pad:0+path".
    return ListPresets(document, "?", [](YXmlItem& stored, YXmlItem& plain) {
        bool path = false;
        YXmlTreeIterator walk(&plain);
        // The walk starts at the preset element itself and goes down through its children, because
        // the path can sit on either: Saw below carries it on the preset, Pad on its Harmonics
        // child.
        for (YXmlItem* item = walk.Current(); item != nullptr; item = walk.Next())
            path = path || item->HasAttribute(YString("SampleFilePath"));
        return ":" + S(stored.GetAttribute("ExchangeIndex", YString("-"))) + (path ? "+path" : "");
    });
}

// The folders below the element, depth-first, as "A(B) C".
std::string Folders(const YXmlItem& item)
{
    // Presets are skipped and the recursion puts subfolders in brackets, so a folder Leads holding
    // Empty, followed by Given, gives "Leads(Empty) Given". An empty folder appears without
    // brackets.
    std::string text;
    for (const YXmlItem* child : item.GetSubItems()) {
        if (YString::CompareNoCase(child->name, YString("Directory")) != 0)
            continue;
        const std::string inner = Folders(*child);
        text += (text.empty() ? "" : " ") + S(child->GetAttribute("Name", YString())) +
                (inner.empty() ? "" : "(" + inner + ")");
    }
    return text;
}

// The document that a "data" field carries: hexadecimal text of zlib-compressed XML.
void DecodeData(const std::string& data, YXmlItem& document)
{
    // The helper returns void because the ASSERT macros need that. A failed ASSERT leaves this
    // function alone; the calling test goes on with whatever the document holds by then.
    YMemoryStream bytes;
    bytes.WriteFromHexText(Y(data));
    // Writing leaves the position at the end, so the stream is rewound before it is inflated.
    bytes.Seek(0, YStream::FromStart);
    ASSERT_EQ(data.substr(0, 4), "78DA");
    YZLibStream inflated(&bytes, false, 100);
    ASSERT_TRUE(document.LoadFromStream(inflated));
}

// Answers "receive" and "send" requests each with their own reply.
Reply Answer(const std::string& request, const Reply& receive, const Reply& send)
{
    // Whatever is not "send" gets the receive reply, a request without a cmd field included, so
    // the number of requests has to be checked separately.
    return Field(request, "cmd") == "send" ? send : receive;
}

// Gives each test a manager bound to a target under the id "YNamed", a fixed time and longer
// socket timeouts. The id shows up again in the posted "id" field and in the root element
// "YNamedpresets" of the files the tests write.
class PresetExchange : public PresetWindowTest
{
protected:
    PresetExchange()
    {
        Bind(manager, target, "YNamed");
        // These defaults are static and outlast the test, which is why the destructor puts the
        // configured ones back.
        YSocketStream::SetDefaultTimeouts(5000, 5000);
    }
    ~PresetExchange() override
    {
        // This also undoes the 300 ms that one test sets in its body, even when a failed ASSERT
        // has left that test early.
        YSocketStream::SetDefaultTimeouts(YSettings::SocketConnectTimeoutMilliseconds,
                                          YSettings::SocketIoTimeoutMilliseconds);
    }

    std::string Path() { return FilePath(manager); }
    // Runs one exchange with the server; the message of the exception it threw, else its result.
    std::string Run(const std::string& address)
    {
        // Turning the count into text lets a test compare one string for both outcomes: "3" for
        // three merged presets, or the message of the exception. Exceptions other than YException
        // pass through and fail the test.
        try {
            return std::to_string(manager.RunOnlineExchange(Y(address), &owner));
        } catch (const YException& error) {
            return S(error.GetMessage());
        }
    }
    std::string Run(const HttpServer& server) { return Run(server.HostPort() + "/exchange"); }
    YXmlItem& Load()
    {
        // The member is replaced by a fresh item first, so nothing of an earlier load remains. The
        // returned reference is to that same member, and the next call, also one made through
        // Root, changes what it shows.
        file = YXmlItem();
        file.LoadFromFile(Y(Path()));
        return file;
    }
    // Reads the file anew at each call, so it shows what has been saved, not what the manager or a
    // window holds in memory.
    std::string Root(const char* attribute) { return S(Load().GetAttribute(attribute, YString("-"))); }
    // The progress reports, as "position/range text".
    std::vector<std::string> Reports() const
    {
        // Other kinds of request, such as the begin and end of the progress or a message box, are
        // passed over here and counted by the tests that need them.
        std::vector<std::string> reports;
        for (const YMessageRequest& request : responder.GetRequests()) {
            if (request.type == YMessageRequestType::Progress)
                reports.push_back(std::to_string(static_cast<int>(request.position)) + "/" +
                                  std::to_string(static_cast<int>(request.range)) + " " + S(request.text));
        }
        return reports;
    }

    // Members are constructed in the order they are declared, and the clock is built from
    // fixedClock, which is built from now. Moving one of these three lines above the one it uses
    // would read an object that does not exist yet.
    const YDateTime now = YDateTime(int64_t{63'900'000'000});
    const YFixedClock fixedClock{now, now};
    YScopedClock clock{fixedClock};
    NamedTarget target;
    NamedManager manager;
    YXmlItem file;
};

// Opening the window is what starts the exchange here. It needs an address, and a stamp that is
// missing, unreadable or more than seven days old; otherwise no request goes out and the file
// keeps its stamp.
TEST_F(PresetExchange, TheWindowExchangesOnlyWithAnAddressAndOnceTheIntervalHasPassed)
{
    const std::string received = R"(<presets><preset name="Gift" value="5" ExchangeIndex="1"/></presets>)";
    struct Case
    {
        const char* name;
        bool address;
        // Three meanings in one pointer: null writes no attribute, an empty text asks for a stamp
        // computed from age, and other text is written as it stands.
        const char* stamp; // the file's "LastOnlineExchange": seconds before now, or none
        int64_t age;
        bool runs;
    };
    // The limit is strict. With 7 * 86400 = 604800 seconds since the last exchange the window
    // stays offline, with 604801 it runs.
    const Case cases[] = {
        {"no address", false, nullptr, 0, false},
        {"no stamp", true, nullptr, 0, true},
        {"exactly the interval", true, "", 7 * 86400, false},
        {"one second more", true, "", 7 * 86400 + 1, true},
        {"an unreadable stamp", true, "yesterday", 0, true},
    };
    for (const Case& c : cases) {
        std::string stamp;
        if (c.stamp != nullptr)
            stamp = *c.stamp != 0 ? c.stamp : S(YDateTime(static_cast<int64_t>(now.ToSeconds()) - c.age).ToText());
        // Ash already carries ExchangeIndex 0, so it has taken part and is not offered again. That
        // is why a single request is expected below.
        const std::string before = std::string("<YNamedpresets") +
                                   (c.stamp != nullptr ? " LastOnlineExchange=\"" + stamp + "\"" : "") +
                                   "><preset name=\"Ash\" value=\"1\" ExchangeIndex=\"0\"/></YNamedpresets>";
        WriteText(Path(), before);
        HttpServer server([&](size_t, const std::string& request) {
            return Answer(request, {Http(received)}, {Http("OK\n")});
        });
        // The manager is shared by the cases, so the address is set each time, to an empty one
        // where the case has none.
        manager.exchangeAddress = c.address ? Y(server.HostPort()) : YString();
        // The exchange is over when Open returns, since the requests and the file are examined
        // straight afterwards.
        auto& window = Open(manager);
        if (!c.runs) {
            EXPECT_TRUE(server.Requests().empty()) << c.name;
            EXPECT_EQ(Root("LastOnlineExchange"), c.stamp != nullptr ? stamp : "-") << c.name;
            EXPECT_EQ(Presets(window.GetDocument()), "/Ash:0") << c.name;
            continue;
        }
        ASSERT_EQ(server.Requests().size(), 1u) << c.name << ": nothing to send";
        EXPECT_EQ(Root("LastOnlineExchange"), S(now.ToText())) << c.name;
        EXPECT_EQ(Presets(Load()), "/Ash:0 /Gift:1") << c.name;
        // The window's own document is compared as well as the file: the merge is done on the
        // file, and a window still holding its earlier copy would show Ash alone.
        EXPECT_EQ(Presets(window.GetDocument()), "/Ash:0 /Gift:1") << c.name << ": the window read the file again";
        EXPECT_EQ(Rows(window), "Ash|Gift") << c.name;
    }
}

// The local index 4 is the lower bound: a received preset with 4 or more is a candidate, a lower
// or missing index drops it. Candidates are then compared by name within their folder, and the
// ones added take the highest index received.
TEST_F(PresetExchange, ReceivedPresetsBelowTheLocalIndexAreDroppedAndTheRestMergedByName)
{
    WriteText(Path(), R"(<YNamedpresets ExchangeIndex="4"><preset name="Ash" value="1" ExchangeIndex="4"/>)"
                      R"(<Directory Name="Fir"><preset name="Oak" value="2" ExchangeIndex="2"/></Directory>)"
                      R"(</YNamedpresets>)");
    // Traced against index 4: Three (3) and NoIndex are dropped, Ash is already there and keeps
    // its 4, FiveA and FiveB are added with 5. Four passes because 4 is not below 4, and is stored
    // with 5, the highest of the reply.
    const std::string reply = R"(<presets><preset name="Three" ExchangeIndex="3"/>)"
                              R"(<preset name="FiveA" ExchangeIndex="5"/><preset name="Ash" ExchangeIndex="5"/>)"
                              R"(<preset name="NoIndex"/><Directory Name="Fir"><preset name="FiveB" ExchangeIndex="5"/>)"
                              R"(<preset name="Four" ExchangeIndex="4"/></Directory></presets>)";
    // This reply is compressed while other tests send plain XML; the exchange takes both forms.
    HttpServer server(loopback::Always({Http(Zlib(reply))}));
    EXPECT_EQ(Run(server), "3") << "FiveA, FiveB and Four: Ash is known, Three and NoIndex were seen before";
    EXPECT_EQ(Presets(Load()), "/Ash:4 /FiveA:5 Fir/Oak:2 Fir/FiveB:5 Fir/Four:5");
    EXPECT_EQ(Root("ExchangeIndex"), "5");
    const std::vector<std::string> requests = server.Requests();
    // Both local presets carry an ExchangeIndex, so there is nothing to offer and the send step is
    // left out.
    ASSERT_EQ(requests.size(), 1u) << "nothing to share: no send request";
    EXPECT_EQ(FieldNames(requests[0]), "id,cmd");
    EXPECT_EQ(Field(requests[0], "id"), "YNamed");
    EXPECT_EQ(Field(requests[0], "cmd"), "receive");
    // A search backwards from position 0 can only match at the start, so this tests for a prefix.
    // The path is the one Run adds to the address.
    EXPECT_EQ(requests[0].rfind("POST /exchange HTTP/1.0", 0), 0u) << requests[0];
    // The six reports run from 0 to 5 although no send takes place here, so the range does not
    // depend on how much there is to do.
    EXPECT_EQ(Reports(), (std::vector<std::string>{"0/5 Searching for internet connection for online preset exchange",
                                                   "1/5 Performing online preset exchange",
                                                   "2/5 Performing online preset exchange",
                                                   "3/5 Performing online preset exchange",
                                                   "4/5 Performing online preset exchange",
                                                   "5/5 Performing online preset exchange"}));
}

// Sending and marking follow different rules. Only Ordinary and Lead go out; "My PRESET" and the
// empty name are held back, and Old and Gift have an index already. Afterwards the held-back ones
// are marked with 0 too, so they are not looked at again.
TEST_F(PresetExchange, OnlyNamedPresetsThatNeverTookPartAreSentAndAllOfThemAreMarked)
{
    WriteText(Path(), R"(<YNamedpresets><preset name="Ordinary" value="1"/><preset name="My PRESET" value="2"/>)"
                      R"(<preset name="" value="3"/><preset name="Old" value="4" ExchangeIndex="2"/>)"
                      R"(<Directory Name="Leads"><preset name="Lead" value="5"/><Directory Name="Empty"/></Directory>)"
                      R"(<Directory Name="Given"><preset name="Gift" value="6" ExchangeIndex="1"/></Directory>)"
                      R"(</YNamedpresets>)");
    // Old is known locally, so nothing is merged, yet the reply counts as a successful receive,
    // without which the send would not follow.
    const Reply receive{Http(R"(<presets><preset name="Old" ExchangeIndex="0"/></presets>)")};
    HttpServer server([&](size_t, const std::string& request) { return Answer(request, receive, {Http("OK")}); });
    // The result counts presets received and merged; the two that were sent do not show in it.
    EXPECT_EQ(Run(server), "0");
    const std::vector<std::string> requests = server.Requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(FieldNames(requests[1]), "id,cmd,data");
    EXPECT_EQ(Field(requests[1], "id"), "YNamed");
    EXPECT_EQ(Field(requests[1], "cmd"), "send");
    const std::string data = Field(requests[1], "data");
    EXPECT_EQ(data.find_first_not_of("0123456789ABCDEF"), std::string::npos) << "upper-case hexadecimal";
    YXmlItem sent;
    DecodeData(data, sent);
    EXPECT_EQ(S(sent.name), "YNamedpresets");
    // The copies that travel carry no ExchangeIndex. The mark is set in the local file.
    EXPECT_EQ(Presets(sent), "/Ordinary:- Leads/Lead:-");
    EXPECT_EQ(Folders(sent), "Leads(Empty) Given") << "folders keep their names, emptied or not";
    EXPECT_EQ(S(sent.GetSubItem(0)->GetAttribute("value", YString())), "1");

    // Presets without an index get 0, while Old keeps 2 and Gift keeps 1.
    EXPECT_EQ(Presets(Load()), "/Ordinary:0 /My PRESET:0 /:0 /Old:2 Leads/Lead:0 Given/Gift:1");
    EXPECT_EQ(Root("ExchangeIndex"), "0");

    // Everything has taken part now: the next exchange only receives.
    EXPECT_EQ(Run(server), "0");
    // Two requests from the first run and one from the second.
    EXPECT_EQ(server.Requests().size(), 3u);
}

// The local sample path must not leave the machine. It is removed from the copy being sent, in a
// plain preset as well as inside a compressed one, and stays in the file.
TEST_F(PresetExchange, ASharedPresetTravelsWithoutTheLocalSamplePath)
{
    YXmlItem document(YString("YSignalGeneratorpresets"));
    Parse(document, R"(<YSignalGeneratorpresets><preset name="Pad"><Harmonics SampleFilePath="/home/me/voice.wav")"
                    R"( Seed="4"/></preset><preset name="Saw" SampleFilePath="/home/me/saw.wav" Shape="2"/>)"
                    R"(</YSignalGeneratorpresets>)");
    // Given the preset itself instead of the root, the call compresses Pad and leaves Saw plain,
    // so one document covers both ways of storing a preset.
    ASSERT_EQ(YCompressPresetItems(*document.GetSubItem(0)), 1);
    // Nothing has written to the folder yet in this test, so it is created before the save.
    YFile::CreatePath(YFile::GetDirectoryPart(Y(Path())));
    document.SaveToFile(Y(Path()), false, YString("utf-8"));
    HttpServer server([](size_t, const std::string& request) {
        // The Note attribute is needed: a bare root with neither attributes nor children counts as
        // a failed receive, and then no send would follow.
        return Answer(request, {Http(R"(<presets Note="none new"/>)")}, {Http("OK")});
    });
    EXPECT_EQ(Run(server), "0");
    ASSERT_EQ(server.Requests().size(), 2u);
    YXmlItem sent;
    DecodeData(Field(server.Requests()[1], "data"), sent);
    EXPECT_EQ(Presets(sent), "/Pad:- /Saw:-");
    EXPECT_EQ(S(sent.GetSubItem(0)->GetAttribute("compressed", YString())), "1") << "compressed again";
    YXmlItem pad;
    // Pad has to be expanded to see inside it. The path was in the compressed text, so the preset
    // was unpacked, changed and packed again, and Seed shows that the rest survived.
    YExpandPreset(*sent.GetSubItem(0), pad);
    ASSERT_EQ(pad.GetSubItemCount(), 1);
    EXPECT_EQ(S(pad.GetSubItem(0)->GetAttribute("Seed", YString())), "4");
    EXPECT_EQ(S(sent.GetSubItem(1)->GetAttribute("Shape", YString())), "2");
    EXPECT_EQ(Presets(Load()), "/Pad:0+path /Saw:0+path") << "the local file keeps its paths";
}

// The same rule with a real generator and its own way of storing presets, so that a change in
// where the generator writes the path is noticed here.
TEST_F(PresetExchange, ASignalGeneratorPresetIsSentWithoutTheSampleFileItWasMadeFrom)
{
    YSignalGenerator generator;
    // The harmonics and their sample file are stored in the harmonics mode only.
    generator.Mode = int32_t(YSignalGeneratorMode::Harmonics);
    generator.Harmonics.SampleFilePath = Y(sandbox.Root() + "/voice.wav");
    generator.Harmonics.Seed = 77;
    YPresetManagerT<YSignalGenerator> signals;
    Bind(signals, generator, "YSignalGenerator");
    // The answer to the name prompt is queued before StoreNewPreset asks for it; the preset is
    // then stored as Choir.
    responder.QueueText(YString("Choir"));
    signals.StoreNewPreset();
    const std::string stored = ReadText(FilePath(signals));
    HttpServer server([](size_t, const std::string& request) {
        return Answer(request, {Http(R"(<presets Note="none new"/>)")}, {Http("OK")});
    });
    EXPECT_EQ(signals.RunOnlineExchange(Y(server.HostPort()), &owner), 0);
    ASSERT_EQ(server.Requests().size(), 2u);
    YXmlItem sent;
    DecodeData(Field(server.Requests()[1], "data"), sent);
    EXPECT_EQ(Presets(sent), "/Choir:-");
    YXmlItem choir;
    YExpandPreset(*sent.GetSubItem(0), choir);
    YSignalGenerator received;
    // The receiver starts with a path of its own. Because the sent preset has none, loading it
    // must leave this value alone and not empty it.
    received.Harmonics.SampleFilePath = YString("/kept/by/the/receiver.wav");
    ASSERT_TRUE(YPresetTarget<YSignalGenerator>::Load(received, choir, nullptr));
    EXPECT_EQ(received.Harmonics.Seed, 77) << "the rest of the preset travels";
    EXPECT_EQ(S(received.Harmonics.SampleFilePath), "/kept/by/the/receiver.wav");

    YXmlItem local;
    local.LoadFromFile(Y(FilePath(signals)));
    EXPECT_EQ(Presets(local), "/Choir:0+path") << "the local file keeps its path";
    // The file did change, as Choir is now marked with index 0; only its path is untouched.
    EXPECT_NE(stored, ReadText(FilePath(signals)));
}

// The first line of the reply decides: without surrounding blanks and regardless of case it must
// be exactly OK. So " ok \r\n" is accepted, while "\nOK\n" fails because its first line is empty.
TEST_F(PresetExchange, TheSendReplyIsAcceptedOnlyAsOk)
{
    struct Case
    {
        const char* name;
        std::string reply;
        bool accepted;
    };
    const Case cases[] = {
        {"OK", Http("OK\nthanks"), true},
        {"ok in blanks", Http(" ok \r\n"), true},
        {"another line", Http("Refused\n"), false},
        {"OK after another line", Http("\nOK\n"), false},
        {"OK and more on the line", Http("OK then"), false},
        {"an empty reply", Http(""), false},
        {"an error status", Http("OK\n", "500 Internal Server Error"), false},
    };
    // Mine has no ExchangeIndex, so each case reaches the send step.
    const std::string before = R"(<YNamedpresets><preset name="Mine" value="1"/></YNamedpresets>)";
    for (const Case& c : cases) {
        WriteText(Path(), before);
        const Reply send{c.reply};
        HttpServer server([&](size_t, const std::string& request) {
            return Answer(request, {Http(R"(<presets><preset name="New" ExchangeIndex="7"/></presets>)")}, send);
        });
        const std::string result = Run(server);
        EXPECT_EQ(server.Requests().size(), 2u) << c.name;
        if (c.accepted) {
            EXPECT_EQ(result, "1") << c.name;
            EXPECT_EQ(Presets(Load()), "/Mine:0 /New:7") << c.name;
            EXPECT_EQ(Root("ExchangeIndex"), "7") << c.name;
        } else {
            EXPECT_EQ(result, Failed) << c.name;
            // The file is written after the send has been accepted. A refusal therefore also
            // discards New, which had already been received, and leaves the file without a stamp,
            // unlike a failed receive.
            EXPECT_EQ(ReadText(Path()), before) << c.name << ": nothing saved, received again next time";
        }
    }
}

// A failed receive writes the time stamp and nothing else. The window then waits out the interval
// before it tries again, and the unchanged index 3 lets a later exchange still take what this one
// missed.
TEST_F(PresetExchange, AServerThatCannotBeUsedLeavesOnlyTheNewStamp)
{
    // Inflates to beyond the cap of what a decompressing stream may give.
    const std::string bomb = Zlib(std::string(static_cast<size_t>(YSettings::MaxInflatedBytes) + 1024, ' '));
    // Well formed, one level deeper than the reader allows.
    std::string deep;
    // The "presets" root that is put around this text adds the one level that exceeds the limit.
    for (int i = 0; i < YSettings::MaxXmlDepth; ++i)
        deep += "<Directory Name=\"d\">";
    for (int i = 0; i < YSettings::MaxXmlDepth; ++i)
        deep += "</Directory>";
    // The header announces one byte more than the limit and the server supplies that many filler
    // bytes, so the size stated and the size sent agree.
    Reply oversized{"HTTP/1.0 200 OK\nContent-Length: " + std::to_string(YSettings::MaxReplyBodyBytes + 1) + "\n\n"};
    oversized.fillBytes = YSettings::MaxReplyBodyBytes + 1;
    struct Case
    {
        const char* name;
        Reply reply;
        bool reachable;
    };
    // The slow reply is cut after 20 characters, in the middle of the Content-Length header:
    // "HTTP/1.0 200 OK", a line end and "Cont". It never becomes complete, so the timeout has to
    // end it.
    const Case cases[] = {
        {"unreachable", {}, false},
        {"slow", {Http("<presets/>").substr(0, 20), 0, true}, true},
        {"redirected to another scheme", {"HTTP/1.0 302 Found\nLocation: https://127.0.0.1/x\n\n"}, true},
        {"oversized", oversized, true},
        {"an inflating bomb", {Http(bomb)}, true},
        {"nested beyond the depth cap", {Http("<presets>" + deep + "</presets>")}, true},
        {"an error status", {Http(R"(<presets><preset name="New"/></presets>)", "404 Not Found")}, true},
        {"not XML", {Http("nothing here")}, true},
        {"empty", {Http("")}, true},
        {"a root without anything", {Http("<presets/>")}, true},
    };
    const std::string before = R"(<YNamedpresets ExchangeIndex="3"><preset name="Mine" value="1"/></YNamedpresets>)";
    // Bounds the slow case, which would otherwise wait the fixture's 5000 ms. The time for
    // connecting stays long, so a busy machine does not fail the other cases.
    YSocketStream::SetDefaultTimeouts(5000, 300);
    for (const Case& c : cases) {
        WriteText(Path(), before);
        std::string result;
        if (!c.reachable) {
            // Nobody listens on the port of a server that has gone.
            uint16_t port = 0;
            {
                // The server is started to obtain a port number and destroyed at the end of the
                // scope, before Run connects to that port.
                HttpServer gone(loopback::Always({}));
                port = gone.Port();
            }
            result = Run("127.0.0.1:" + std::to_string(port));
        } else {
            HttpServer server(loopback::Always(c.reply));
            result = Run(server);
            // Mine has never taken part, so a second request would appear if the reply were taken
            // for a successful receive.
            EXPECT_EQ(server.Requests().size(), 1u) << c.name << ": no send after a failed receive";
        }
        EXPECT_EQ(result, Failed) << c.name;
        EXPECT_EQ(Presets(Load()), "/Mine:-") << c.name;
        EXPECT_EQ(Root("ExchangeIndex"), "3") << c.name;
        EXPECT_EQ(Root("LastOnlineExchange"), S(now.ToText())) << c.name;
    }
}

// One nameless preset, even deep in a folder, rejects the whole reply: Fine is not merged and Mine
// is not sent. No exception is thrown and the result is 0, which sets this apart from a failed
// receive, where the file is stamped.
TEST_F(PresetExchange, AReceivedPresetWithoutANameEndsTheExchangeWithNothingChanged)
{
    const std::string before = R"(<YNamedpresets><preset name="Mine" value="1"/></YNamedpresets>)";
    WriteText(Path(), before);
    HttpServer server(loopback::Always(
        {Http(R"(<presets><preset name="Fine" ExchangeIndex="1"/><Directory Name="A"><preset ExchangeIndex="2"/>)"
              R"(</Directory></presets>)")}));
    EXPECT_EQ(Run(server), "0");
    EXPECT_EQ(server.Requests().size(), 1u);
    EXPECT_EQ(ReadText(Path()), before) << "not even the stamp";
}

TEST_F(PresetExchange, CancelBetweenTheStepsLeavesTheFile)
{
    struct Case
    {
        // Counted from 1, while the positions start at 0: cancelling at report 2 answers the one
        // that reads "1/5".
        int report; // the progress report that first says cancel
        const char* result;
        size_t requests;
        bool stamped;
    };
    // Cancelling before the receive is treated as a server failure, with its message and stamp.
    // From report 3 on the exchange ends as cancelled and the file is not written, even at report
    // 6, when the server has already accepted Mine.
    const Case cases[] = {
        {2, Failed, 0, true}, // before the receive request: a failed receive
        {3, "Processing has been cancelled.", 1, false},
        {4, "Processing has been cancelled.", 1, false},
        {5, "Processing has been cancelled.", 1, false},
        {6, "Processing has been cancelled.", 2, false}, // after the send
    };
    const std::string before = R"(<YNamedpresets><preset name="Mine" value="1"/></YNamedpresets>)";
    for (const Case& c : cases) {
        WriteText(Path(), before);
        HttpServer server([](size_t, const std::string& request) {
            return Answer(request, {Http(R"(<presets><preset name="New" ExchangeIndex="1"/></presets>)")},
                          {Http("OK")});
        });
        // The count starts afresh for each case, although the responder keeps the requests of the
        // earlier ones.
        responder.CancelProgressAt(c.report);
        EXPECT_EQ(Run(server), c.result) << c.report;
        EXPECT_EQ(server.Requests().size(), c.requests) << c.report;
        EXPECT_EQ(Presets(Load()), "/Mine:-") << c.report;
        EXPECT_EQ(Root("LastOnlineExchange"), c.stamped ? S(now.ToText()) : "-") << c.report;
    }
    // The list spans the five cases, so five begins and five ends are expected, one pair for each
    // run.
    const std::vector<YMessageRequest> requests = responder.GetRequests();
    int begun = 0;
    int ended = 0;
    for (const YMessageRequest& request : requests) {
        begun += request.type == YMessageRequestType::ProgressBegin;
        ended += request.type == YMessageRequestType::ProgressEnd;
    }
    EXPECT_EQ(begun, 5);
    EXPECT_EQ(ended, 5) << "the progress ends on every way out";
}

// The cut-off file cannot be parsed, so its bytes are kept under another name before a new
// document takes its place. Without that step the merge would overwrite the only copy.
TEST_F(PresetExchange, AnUnreadableFileIsSetAsideBeforeTheExchangeWritesIt)
{
    WriteText(Path(), "<YNamedpresets><preset name=\"Lost");
    HttpServer server(loopback::Always({Http(R"(<presets><preset name="New" ExchangeIndex="1"/></presets>)")}));
    EXPECT_EQ(Run(server), "1");
    EXPECT_EQ(ReadText(Path() + ".unreadable"), "<YNamedpresets><preset name=\"Lost");
    EXPECT_EQ(S(Load().name), "presets");
    // Uses the document that Load filled on the line before.
    EXPECT_EQ(Presets(file), "/New:1");
}

// The file may hold 100,000 elements. With 90,901 there, 9,099 of the 9,110 received presets fit
// and 11 are left out; the merge keeps the first ones and reports the rest instead of failing.
TEST_F(PresetExchange, AReplyBeyondWhatTheFileHoldsIsCutToWhatFits)
{
    // 90,000 presets of the user's own in 900 folders, all offered before (nothing is sent): with the
    // root, 90,901 elements.
    std::string local = R"(<YNamedpresets ExchangeIndex="1">)";
    for (int folder = 0; folder < 900; ++folder) {
        local += R"(<Directory Name="D)" + std::to_string(folder) + R"(">)";
        for (int i = 0; i < 100; ++i)
            local += R"(<preset name="Mine)" + std::to_string(i) + R"(" ExchangeIndex="0"/>)";
        local += "</Directory>";
    }
    local += "</YNamedpresets>";
    std::string received = "<presets>";
    for (int i = 0; i < 9110; ++i)
        received += R"(<preset name="p)" + std::to_string(i) + R"(" ExchangeIndex="2"/>)";
    received += "</presets>";
    WriteText(Path(), local);
    HttpServer server(loopback::Always({Http(Zlib(received))}));

    // Room for 9,099 of the 9,110 received.
    EXPECT_EQ(Run(server), "9099");
    EXPECT_EQ(server.Requests().size(), 1u);
    YXmlItem readBack;
    // Reads the file back under the normal limits. Had the merge gone one element too far, the
    // saved file would be refused here.
    ASSERT_EQ(YPresetManagerDetail::ReadFamilyFile(Y(Path()), YString("YNamed"), readBack),
              YPresetManagerDetail::FileState::Read);
    EXPECT_EQ(YMeasureXmlTree(readBack).elements, YSettings::MaxXmlElements);
    // Names count from p0, so the 9,099th is p9098: the end of the reply is cut, not its start.
    EXPECT_EQ(S(readBack.GetSubItem(readBack.GetSubItemCount() - 1)->GetAttribute("name", YString())),
              "p9098");
    // The index rises to 2 despite the cut. Presets with index 2 are still not below it, so the
    // filter would let the left-out ones through another time.
    EXPECT_EQ(S(readBack.GetAttribute("ExchangeIndex", YString())), "2");
    const std::vector<YMessageRequest> requests = responder.GetRequests();
    std::vector<std::string> messages;
    for (const YMessageRequest& request : requests) {
        if (request.type == YMessageRequestType::Message)
            messages.push_back(S(request.text));
    }
    EXPECT_EQ(messages,
              std::vector<std::string>{"Not all presets received from the preset exchange fit into the "
                                       "preset file: 11 of them have been left out."});
    // Being last in the list also shows that the warning comes after the progress has ended.
    EXPECT_EQ(requests.back().kind, YMessageKind::Warning);
}

// Every reply kept under fixtures (fuzz findings among them) is read, filtered and merged into a
// small document, or refused with a YException; a valid one leaves a document that saves.
TEST(PresetExchangeReplies, MalformedRepliesAreReadOrRefused)
{
    // Drives the reading, filtering and merging directly, without a server, a window or a clock.
    const fs::path folder = fs::path(Y_FIXTURES_DIR) / "malformed" / "presetexchange";
    // A wrong path must fail the test; without this check and the count at the end, a run over no
    // files could pass.
    ASSERT_TRUE(fs::is_directory(folder));
    int files = 0;
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string bytes = ReadText(entry.path().string());
        YMemoryStream body;
        body.Write(bytes.data(), static_cast<int32_t>(bytes.size()));
        body.Seek(0, YStream::FromStart);
        YXmlItem local;
        Parse(local, R"(<presets ExchangeIndex="2"><preset name="A"/><Directory Name="D"/></presets>)");
        try {
            YXmlItem reply;
            YPresetExchange::ReadReply(body, reply);
            int32_t maxIndex = 0;
            // The 2 is the index of the local document above. A false result means there is
            // nothing to merge, and the send document is still built from the local one.
            if (YPresetExchange::FilterReply(reply, 2, maxIndex))
                YMergePresets(local, reply, maxIndex);
            YXmlItem send;
            YPresetExchange::MakeSendDocument(local, send);
        } catch (const YException&) {
        }
        YMemoryStream saved;
        // Runs for refused replies too: an exception halfway must leave the local document in a
        // state that can be saved. Exceptions of another type are not caught and fail the test.
        local.SaveToStream(saved, true, YString("utf-8"));
        EXPECT_GT(saved.GetSize(), 0) << entry.path();
        ++files;
    }
    EXPECT_GT(files, 0);
}

} // namespace

// The envelope's clipboard manager over the in-process clipboard: copy from one window's envelope
// and paste into another's, the limits a paste keeps, the format registered once, other root names,
// and clipboards without the data, with data that cannot be read or too much of it, which leave
// the envelope as it was.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "audio/EnvelopeGraphTestSupport.h"
#include "audio/YEnvelope.h"
#include "core/YException.h"
#include "io/IoTexts.h"
#include "io/YClipboard.h"
#include "presets/YClipboardManager.h"
#include "support/WindowSystemTestSupport.h"
#include "windowing/YEventProcessor.h"
#include "xml/YXmlArchive.h"
#include "xml/YXmlItem.h"

namespace {

// Counts the registrations that reach the in-process clipboard; can refuse the next ones.
class CountingClipboard : public YClipboardBackend
{
public:
    uint32_t RegisterFormat(const YString& name) override
    {
        // Counted before the refusal is decided, so refused attempts show up in the count as well.
        ++registrations;
        // With refuse at 1, the first call passes both tests, lowers it to 0 and returns 0, the
        // answer for a refusal. The next call stops at the first test, leaves the counter at 0 and
        // registers with the in-process clipboard.
        return refuse > 0 && refuse-- > 0 ? 0 : Inner().RegisterFormat(name);
    }
    bool Open() override { return Inner().Open(); }
    void Close() override { Inner().Close(); }
    bool SetData(uint32_t format, const YSharedByteBlock& bytes) override
    {
        return Inner().SetData(format, bytes);
    }
    bool GetData(uint32_t format, YSharedByteBlock& bytes) override { return Inner().GetData(format, bytes); }
    YString GetLastErrorText() override { return YString(); }

    int32_t registrations = 0;
    int32_t refuse = 0;

private:
    // The same backend the fixture resets, so data stored through this class is cleared along with
    // the rest.
    static YInProcessClipboard& Inner() { return YClipboard::GetInProcessBackend(); }
};

// Counts the change events and keeps their senders.
class ChangeCounter : public YEventTarget
{
public:
    void OnChange(YOnNotifyParams& params) { senders.push_back(params.sender); }
    std::vector<YObject*> senders;
};

using envelopetest::SetPoints;

// Gives one line for each point and a last one for the settings. The limits are left out because a
// paste may rightly leave them different; Limits compares those separately.
std::vector<std::string> Describe(const YEnvelope& envelope)
{
    std::vector<std::string> lines;
    for (const YEnvelopePoint* p : envelope.points) {
        lines.push_back(std::to_string(p->X) + " " + std::to_string(p->Y) + " flags " +
                        std::to_string(p->Flags) + " type " + std::to_string(p->Type));
    }
    lines.push_back("drawing " + std::to_string(envelope.DrawingMode) + " snap " +
                    std::to_string(envelope.SnapToGridX) + std::to_string(envelope.SnapToGridY) + " units " +
                    std::to_string(envelope.OverrideUnitsX) + "/" + std::to_string(envelope.OverrideUnitsY));
    return lines;
}

// The order is MinX, MaxX, MinY, MaxY, and the limit lists in the tests below rely on it.
std::vector<double> Limits(const YEnvelope& envelope)
{
    return {envelope.MinX, envelope.MaxX, envelope.MinY, envelope.MaxY};
}

// Two windows, each with its own envelope and manager, share the in-process clipboard. The first
// side copies and the second pastes; the change counter listens to the second manager alone.
class ClipboardManager : public guitest::WindowSystemTest
{
protected:
    ClipboardManager()
    {
        // The in-process clipboard outlives a single test, so anything left in it from before must
        // go first.
        YClipboard::GetInProcessBackend().Reset();
        Bind(first, firstWindow, firstEnvelope);
        Bind(second, secondWindow, secondEnvelope);
        second.changeEvent.Connect(&changes, &ChangeCounter::OnChange);
        SetPoints(firstEnvelope, {{0.0, 0.25, 0x0D, 1}, {0.4, 0.75, 0x0C, 3}, {1.0, 0.5, 0x0D, 9}});
        firstEnvelope.DrawingMode = true;
        firstEnvelope.SnapToGridY = true;
        firstEnvelope.OverrideUnitsX = 5;
        SetPoints(secondEnvelope, {{0.0, -0.5, 0x0D, 1}, {1.5, 0.1, 0x0C, 0}, {2.0, 0.5, 0x0D, 1}});
        // Makes room for the points above, which reach 2.0 in X and -0.5 in Y. With the other two
        // limits untouched, the second envelope starts at 0.0, 2.0, -1.0, 1.0, the values the
        // failed pastes are checked against.
        secondEnvelope.MaxX = 2.0;
        secondEnvelope.MinY = -1.0;
    }
    ~ClipboardManager() override
    {
        // A test may have installed a backend that was a local variable and is gone by now, so the
        // pointer to it is dropped before anything else is done with the clipboard.
        YClipboard::SetBackend(nullptr);
        YClipboard::GetInProcessBackend().Reset();
        // Drops events still queued, so that none is left for a later test when these objects are
        // gone.
        YGlobalEventProcessor().Clear();
    }

    // As the envelope editor binds its manager.
    static void Bind(YClipboardManagerT<YEnvelope>& manager, YControl& window, YEnvelope& envelope)
    {
        manager.target = &envelope;
        manager.ownerControl = &window;
        manager.formatName = YString("Envelope");
        manager.fileTypeText = YString("Envelope");
        manager.fileTypeWord = "yenvelope";
        manager.updateOwnerAfterPaste = true;
    }
    static uint32_t Format() { return YClipboard::RegisterFormat(YString("Envelope")); }
    // Stores raw bytes under the envelope's format without going through a manager, which lets a
    // test offer data no copy would produce.
    static void Put(const std::string& bytes)
    {
        YClipboard::SetData(Format(),
                            YSharedByteBlock::FromBytes(bytes.data(), static_cast<int32_t>(bytes.size())));
    }
    // Runs the queued events. Tests call it before they look at the change counter, whether they
    // expect an event or none.
    void Settle() { YGlobalEventProcessor().ExecutePendingEvents(); }

    guitest::TestWindow firstWindow{"first"};
    guitest::TestWindow secondWindow{"second"};
    YEnvelope firstEnvelope;
    YEnvelope secondEnvelope;
    // The managers hold pointers to the windows and envelopes. Being declared after them, they are
    // destroyed before them.
    YClipboardManagerT<YEnvelope> first;
    YClipboardManagerT<YEnvelope> second;
    ChangeCounter changes;
};

TEST_F(ClipboardManager, APasteTakesTheCopiedPointsAndSettingsAndKeepsItsLimitsUnlessTheCopyCarriesThem)
{
    struct Case
    {
        const char* name;
        bool storeLimits;
        std::vector<double> copiedLimits;
        std::vector<double> pastedLimits; // of the second envelope after the paste
    };
    // In the last case just MaxY, 1.5, differs from its default and is written. The paste
    // therefore takes 1.5 and keeps the second envelope's own 0.0, 2.0 and -1.0.
    const Case cases[] = {
        {"limits not carried", false, {-1.0, 3.0, -2.0, 1.5}, {0.0, 2.0, -1.0, 1.0}},
        {"limits carried", true, {-1.0, 3.0, -2.0, 1.5}, {-1.0, 3.0, -2.0, 1.5}},
        // A stored limit equal to its default is left out of the document.
        {"one limit carried", true, {0.0, 1.0, 0.0, 1.5}, {0.0, 2.0, -1.0, 1.5}},
    };
    for (const Case& c : cases) {
        // Set again in each round, because a paste that carries limits leaves the second envelope
        // with those of the copy.
        secondEnvelope.MinX = 0.0;
        secondEnvelope.MaxX = 2.0;
        secondEnvelope.MinY = -1.0;
        secondEnvelope.MaxY = 1.0;
        firstEnvelope.MinX = c.copiedLimits[0];
        firstEnvelope.MaxX = c.copiedLimits[1];
        firstEnvelope.MinY = c.copiedLimits[2];
        firstEnvelope.MaxY = c.copiedLimits[3];
        firstEnvelope.StoreLimits = c.storeLimits;
        changes.senders.clear();
        first.Copy();
        second.Paste();
        EXPECT_EQ(Describe(secondEnvelope), Describe(firstEnvelope)) << c.name;
        EXPECT_EQ(Limits(secondEnvelope), c.pastedLimits) << c.name;
        Settle();
        // The expected list holds one null sender; it is not an empty list.
        EXPECT_EQ(changes.senders, std::vector<YObject*>{nullptr})
            << c.name << ": one change, after the paste";
    }
    EXPECT_EQ(first.formatId, Format());
    EXPECT_EQ(second.formatId, Format());
}

TEST_F(ClipboardManager, TheClipboardHoldsTheEnvelopeAsAnIndentedUtf8DocumentNamedByTheFormat)
{
    first.Copy();
    YSharedByteBlock block;
    YClipboard::GetData(Format(), block);
    // Built with the block's size, so the text does not depend on a terminating zero in the stored
    // bytes.
    const std::string text(reinterpret_cast<const char*>(block.GetData()),
                           static_cast<size_t>(block.GetSize()));
    // Searching backwards from position 0 can match only at the very start, so this checks a
    // prefix.
    EXPECT_EQ(text.rfind("<?xml", 0), 0u) << text;
    EXPECT_NE(text.find("utf-8"), std::string::npos) << text;
    EXPECT_NE(text.find("<Envelope "), std::string::npos) << text;
    EXPECT_NE(text.find("\n\t<Point "), std::string::npos) << "one tab per level: " << text;
    EXPECT_EQ(text.find("MaxX"), std::string::npos) << "limits only when the envelope stores them";
}

TEST_F(ClipboardManager, ADocumentUnderAnotherRootNameStillLoadsItsPoints)
{
    YXmlItem root(YString("SomethingElse"));
    YEnvelope other;
    SetPoints(other, {{0.0, 0.0, 0x0D, 1}, {0.5, 1.0, 0x0C, 10}, {1.0, 0.0, 0x0D, 1}});
    other.Serialize(YXmlArchive{1, &root});
    // Places the document on the clipboard directly, since a manager's copy would name the root
    // after its format.
    YClipboard::SetXml(Format(), root);
    second.Paste();
    EXPECT_EQ(Describe(secondEnvelope), Describe(other));
}

TEST_F(ClipboardManager, AClipboardWithoutReadableEnvelopeDataThrowsAndLeavesTheEnvelopeAsItWas)
{
    struct Case
    {
        const char* name;
        std::function<void()> fill;
        std::string message; // the start of the exception's message
    };
    // The blanks alone come to 4194305 bytes, one more than the cap, before the tags are added.
    const std::string tooLarge = std::string(4 * 1024 * 1024 + 1, ' ');
    // The first two cases leave nothing under the envelope's format, even where the text would be
    // a valid document. The others do store bytes under it, which then fail at the cap or in
    // parsing.
    const Case cases[] = {
        {"empty", [] {}, IoTexts::ClipboardNoData},
        {"text only", [] { YClipboard::SetText(YString("<Envelope/>")); }, IoTexts::ClipboardNoData},
        {"no markup", [] { Put("Envelope, but not as a document"); }, "Text outside of any element."},
        {"only blanks", [] { Put(" \n\t "); }, "The XML does not contain any elements."},
        {"a document cut short", [] { Put("<?xml version=\"1.0\"?>\n<Envelope>\n\t<Point x=\"0.5\""); }, ""},
        {"larger than the cap", [&] { Put("<Envelope>" + tooLarge + "</Envelope>"); },
         "The document on the clipboard exceeds the limit of 4194304 bytes."},
    };
    // Taken once for all cases, so a change made by one failed paste would also show in those
    // after it.
    const std::vector<std::string> before = Describe(secondEnvelope);
    for (const Case& c : cases) {
        // Without this the bytes of the previous case would still be there for the next one to
        // read.
        YClipboard::GetInProcessBackend().Reset();
        c.fill();
        try {
            second.Paste();
            ADD_FAILURE() << c.name << ": no exception";
        } catch (const YException& e) {
            // Compares only the beginning, as the message may go on after the expected text.
            EXPECT_EQ(e.GetMessage().ToStdUtf8().rfind(c.message, 0), 0u)
                << c.name << ": " << e.GetMessage().ToStdUtf8();
        }
        EXPECT_EQ(Describe(secondEnvelope), before) << c.name;
        EXPECT_EQ(Limits(secondEnvelope), (std::vector<double>{0.0, 2.0, -1.0, 1.0})) << c.name;
        // A change event wrongly raised by the paste could still be queued, so the queue is run
        // before the counter is checked.
        Settle();
        EXPECT_TRUE(changes.senders.empty()) << c.name << ": a failed paste changes nothing";
    }
}

TEST_F(ClipboardManager, TheFormatIsRegisteredOnceAndTriedAgainWhileRefused)
{
    CountingClipboard counting;
    YClipboard::SetBackend(&counting);
    counting.refuse = 1;
    // The refused registration raises no exception here. It leaves the id at 0, which makes the
    // next copy ask again.
    first.Copy();
    EXPECT_EQ(first.formatId, 0u);
    EXPECT_EQ(counting.registrations, 1);
    first.Copy();
    first.Copy();
    EXPECT_EQ(counting.registrations, 2) << "registered by the second copy, then kept";
    // Asks the in-process clipboard itself, so that this check does not add to the count.
    EXPECT_EQ(first.formatId, YClipboard::GetInProcessBackend().RegisterFormat(YString("Envelope")));
    second.Paste();
    EXPECT_EQ(counting.registrations, 3) << "the second manager registers for itself once";
    second.Paste();
    EXPECT_EQ(counting.registrations, 3);
}

} // namespace

// Exceptions, message translation, the report hook and the memory hooks.
#include "core/YException.h"

#include <cstring>
#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/CoreTexts.h"
#include "core/YMemoryHookTable.h"
#include "core/YTranslate.h"

namespace {

// Installs a dictionary for one test and removes it again.
class InstalledTranslator
{
public:
    // The constructor body runs after the member is built and the destructor body before it is
    // destroyed, so the global pointer refers to a live dictionary for as long as it is set. Tests
    // add their entries after installation, through the public member.
    InstalledTranslator() { YSetTranslator(&translator); }
    ~InstalledTranslator() { YSetTranslator(nullptr); }
    YTranslator translator;
};

// The vector lives as long as the process and is shared by the tests that use it, so a test has to
// clear it before it counts on the contents.
std::vector<std::string>& Reports()
{
    static std::vector<std::string> reports;
    return reports;
}

// The hook takes a plain function address with no room for a context argument, which is why the
// reports go to the shared vector.
void RecordReport(const YString& report)
{
    Reports().push_back(report.ToStdUtf8());
}

void ThrowingReceiver(const YString&)
{
    throw std::runtime_error("receiver failed");
}

// Counts its living instances through a counter that belongs to the test and has to outlive the
// object. The destructor overrides the one in YObject, so a deletion through the base pointer is
// counted too.
class Attached : public YObject
{
public:
    explicit Attached(int* alive) : m_alive(alive) { ++*m_alive; }
    ~Attached() override { --*m_alive; }

private:
    int* m_alive;
};

TEST(YExceptionTest, CarriesContextMessageAndCode)
{
    const YString message = YString::FromUtf8("Could not open file.");
    try {
        throw YException(YString("YFile::Open"), message, 257);
    } catch (const YException& e) {
        EXPECT_EQ(e.GetContext(), YString("YFile::Open"));
        EXPECT_EQ(e.GetMessage(), message);
        EXPECT_EQ(e.GetCode(), 257);
        // Copies share the text.
        const YException copy(e);
        // Compares the addresses of the two texts, so equal characters in a second buffer would
        // not be enough.
        EXPECT_EQ(copy.GetMessage().GetUtf16Text(), message.GetUtf16Text());
    }

    // The code argument may be left out and is then 0.
    const YException plain(YString(), YString("x"));
    EXPECT_EQ(plain.GetCode(), 0);
    EXPECT_TRUE(plain.GetContext().IsEmpty());
}

TEST(YTranslateTest, WithoutADictionaryTheTextItselfIsShared)
{
    // A dictionary left behind by another test would make the checks below meaningless, hence the
    // ASSERT.
    ASSERT_EQ(YGetTranslator(), nullptr);
    const YString text(CoreTexts::OutOfMemory);
    const YString result = YTranslate(text, YString());
    EXPECT_EQ(result, text);
    // The result still points at the literal itself, so a text without a translation costs no
    // copy.
    EXPECT_EQ(result.GetLiteralText(), CoreTexts::OutOfMemory);
}

TEST(YTranslateTest, LookupIgnoresCaseOfTextAndContext)
{
    InstalledTranslator installed;
    YTranslator& dictionary = installed.translator;
    dictionary.Add(YString("Yes"), YString("Dialog"), YString("Ja"));
    // The same text may stand under several contexts, each with its own translation. An empty
    // context is a key like the others, whether it is written as YString("") or YString().
    dictionary.Add(YString("Yes"), YString(""), YString("Jawohl"));
    dictionary.Add(YString("No"), YString("Dialog"), YString("Nein"));
    dictionary.Add(YString(CoreTexts::OutOfMemory), YString(), YString("Kein Speicher."));
    EXPECT_EQ(dictionary.GetCount(), 4);

    // There is no fallback between contexts: "yes" in "Menu" finds neither the "Dialog" entry nor
    // the one with the empty context. A miss returns the text exactly as it was asked for, so
    // "yes" stays in lower case.
    const struct
    {
        const char* text;
        const char* context;
        const char* result;
    } cases[] = {
        {"yes", "DIALOG", "Ja"},      {"YES", "dialog", "Ja"},
        {"yes", "Menu", "yes"},       {"Yes", "", "Jawohl"},
        {"no", "Dialog", "Nein"},     {"No", "", "No"},
        {"Maybe", "Dialog", "Maybe"}, {"out of MEMORY.", "", "Kein Speicher."},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(YTranslate(YString(c.text), YString(c.context)), YString(c.result))
            << c.text << " / " << c.context;
    }
}

TEST(YTranslateTest, EntriesSharingABucketAreFoundByHalves)
{
    YTranslator dictionary;
    // Texts that differ only beyond the characters that the hash reads share a bucket.
    std::vector<std::string> texts;
    for (int i = 0; i < 40; ++i) {
        texts.push_back("a message of some length " + std::to_string(100 + i));
    }
    // Adding from 139 down to 100 gives the texts in descending order, so the order inside a
    // bucket has to come from the insertion and not from the caller.
    for (size_t i = texts.size(); i-- > 0;) {
        dictionary.Add(YString::FromUtf8(texts[i]), YString("ctx"), YString::FromUtf8("T" + texts[i]));
    }
    const int32_t bucket = YTranslator::BucketOf(YString::FromUtf8(texts[0]), YString("ctx"));
    // With fewer than two entries in the bucket the search by halves would have nothing to decide.
    ASSERT_GE(dictionary.GetBucket(bucket).GetCount(), 2);
    for (const std::string& text : texts) {
        EXPECT_EQ(dictionary.Translate(YString::FromUtf8(text), YString("CTX")),
                  YString::FromUtf8("T" + text))
            << text;
    }
    // A bucket is sorted by text, then by context.
    for (int32_t b = 0; b < YTranslator::BucketCount; ++b) {
        const YList<YTranslationEntry, 2>& list = dictionary.GetBucket(b);
        // Starts at 1 because each entry is compared with the one before it; buckets with no entry
        // or a single one pass without a comparison.
        for (int32_t i = 1; i < list.GetCount(); ++i) {
            EXPECT_LE(YCompareTranslationEntries(*list[i - 1], *list[i]), 0) << "bucket " << b;
        }
    }
}

TEST(YTranslateTest, ClearDeletesEntriesAndAnOwnedAttachment)
{
    int alive = 0;
    YTranslator dictionary;
    dictionary.Add(YString("a"), YString(), YString("b"));
    // Mode 2 hands the object over: the count rises to 1 here and Clear brings it back to 0. Clear
    // also resets the mode to 0.
    dictionary.Attach(new Attached(&alive), 2);
    dictionary.Clear();
    EXPECT_EQ(alive, 0);
    EXPECT_EQ(dictionary.GetCount(), 0);
    EXPECT_EQ(dictionary.GetMode(), 0);
    EXPECT_EQ(dictionary.Find(YString("a"), YString()), nullptr);

    Attached borrowed(&alive);
    // Mode 0 only lends the object. It lives on the stack, so a deletion by Clear would be
    // invalid; the count of 1 shows that it is still there.
    dictionary.Attach(&borrowed, 0);
    dictionary.Clear();
    EXPECT_EQ(alive, 1);
}

TEST(YReportTest, UnexpectedExceptionsReachTheReportHook)
{
    Reports().clear();
    // A report without a receiver is not kept for later: the list expected below holds
    // "YThreadProc" once, from the second call.
    YReportUnexpectedException(YString("YThreadProc")); // no receiver: dropped
    const YSystemExceptionReceiver previous = YSetSystemExceptionReceiver(&RecordReport);
    EXPECT_EQ(previous, nullptr);

    YReportUnexpectedException(YString("YThreadProc"));
    YReportUnexpectedException(YString("YModule::DLLLoaded"));
    // Hands its text to the receiver as it is, whereas YReportUnexpectedException first puts the
    // text into the report template.
    YReportSystemException(YString("plain"));
    EXPECT_EQ(Reports(), (std::vector<std::string>{"SYSTEM EXCEPTION! YThreadProc",
                                                   "SYSTEM EXCEPTION! YModule::DLLLoaded", "plain"}));

    // A failing receiver never reaches the caller.
    YSetSystemExceptionReceiver(&ThrowingReceiver);
    EXPECT_NO_THROW(YReportUnexpectedException(YString("YModule::YModule")));
    // The receiver stays installed after it has thrown. Setting null also leaves the hook empty
    // for later tests.
    EXPECT_EQ(YSetSystemExceptionReceiver(nullptr), &ThrowingReceiver);
}

TEST(YReportTest, TheReportTemplateIsNotTranslated)
{
    InstalledTranslator installed;
    // With an entry for the template installed, an English result shows that the dictionary was
    // not asked, and not merely that it had no match.
    installed.translator.Add(YString(CoreTexts::SystemException), YString(), YString("SYSTEMFEHLER {0}"));
    EXPECT_EQ(YSystemExceptionText(YString("YThreadProc")), YString("SYSTEM EXCEPTION! YThreadProc"));
}

TEST(YMemoryHookTest, TheTableHoldsTheHooksInOrder)
{
    const YMemoryHookTable& table = YGetMemoryHookTable();
    EXPECT_EQ(table.allocate, &YAllocateOrThrow);
    EXPECT_EQ(table.free, &YFreeOrThrow);
    EXPECT_EQ(table.reallocate, &YReallocateOrThrow);
    // These two are called below, so a null entry has to end the test first.
    ASSERT_NE(table.reserved1, nullptr);
    ASSERT_NE(table.reserved2, nullptr);
    table.reserved1();
    table.reserved2();
}

TEST(YMemoryHookTest, FreeingNullThrowsUntranslated)
{
    InstalledTranslator installed;
    // The entry would match if the message were looked up, so the original text in the exception
    // shows that it was not.
    installed.translator.Add(YString(CoreTexts::NullCannotBeReleased), YString(), YString("übersetzt"));
    try {
        YFreeOrThrow(nullptr);
        // Without this line a call that returned normally would pass the test.
        ADD_FAILURE() << "no exception";
    } catch (const YException& e) {
        EXPECT_EQ(e.GetMessage(), YString(CoreTexts::NullCannotBeReleased));
        EXPECT_TRUE(e.GetContext().IsEmpty());
        EXPECT_EQ(e.GetCode(), 0);
    }
}

TEST(YMemoryHookTest, ReallocateAllocatesGrowsAndFrees)
{
    EXPECT_EQ(YReallocateOrThrow(nullptr, 0), nullptr);

    // A null block turns the call into a plain allocation.
    auto* block = static_cast<char*>(YReallocateOrThrow(nullptr, 4));
    ASSERT_NE(block, nullptr);
    // The four bytes include the terminator, so the text fills the block exactly and all of it has
    // to survive the growth.
    std::memcpy(block, "abc", 4);
    // Growing may move the block, so the old pointer must not be used after this call.
    block = static_cast<char*>(YReallocateOrThrow(block, 1 << 16));
    ASSERT_NE(block, nullptr);
    EXPECT_STREQ(block, "abc");
    // Writes the last byte, at offset 65535, to show that the whole new size can be used.
    block[(1 << 16) - 1] = 'z';
    EXPECT_EQ(YReallocateOrThrow(block, 0), nullptr); // freed; ASan reports a leak otherwise

    // A request for zero bytes still gives a real block, which has to be freed like any other.
    void* empty = YAllocateOrThrow(0);
    EXPECT_NE(empty, nullptr);
    YFreeOrThrow(empty);
}

TEST(YMemoryHookTest, OutOfMemoryIsTranslated)
{
    InstalledTranslator installed;
    // Unlike the message for freeing null, this one goes through the dictionary, and it is looked
    // up with an empty context.
    installed.translator.Add(YString(CoreTexts::OutOfMemory), YString(), YString("Kein Speicher."));
    try {
        YThrowOutOfMemory();
    } catch (const YException& e) {
        EXPECT_EQ(e.GetMessage(), YString("Kein Speicher."));
        EXPECT_TRUE(e.GetContext().IsEmpty());
        EXPECT_EQ(e.GetCode(), 0);
    }
}

} // namespace

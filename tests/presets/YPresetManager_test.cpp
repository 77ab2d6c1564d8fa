// The preset manager over a small target that records every load and store: preset order,
// stepping and random loading, storing a new preset, captions, positions of elements, the folder
// nodes and the randomizer.
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "controls/YContent.h"
#include "controls/YControl.h"
#include "core/YEnumNames.h"
#include "core/YException.h"
#include "core/YRandom.h"
#include "installer/InstallerTestSupport.h"
#include "io/FileSystemTestSupport.h"
#include "io/YFile.h"
#include "io/YMemoryStream.h"
#include "io/YMessageService.h"
#include "presets/YPresetManager.h"
#include "support/SystemSandbox.h"
#include "windowing/YEventProcessor.h"
#include "xml/YXmlArchive.h"
#include "xml/YXmlItem.h"

namespace {

namespace fs = std::filesystem;
using fstest::IsThere;
using fstest::ReadText;
using fstest::S;
using fstest::WriteText;
using fstest::Y;

// ASSERT_TRUE needs a function that returns nothing, and it leaves only Parse when the text does
// not load. The calling test goes on with whatever root holds by then, so a parse failure shows as
// a fatal failure followed by follow-up ones.
void Parse(YXmlItem& root, const std::string& text)
{
    YMemoryStream stream;
    stream.Write(text.data(), static_cast<int32_t>(text.size()));
    // The write leaves the position behind the text; without going back to the start the root
    // would be loaded from an empty rest.
    stream.Seek(0, YStream::FromStart);
    ASSERT_TRUE(root.LoadFromStream(stream)) << text;
}

// The element as one line of compact XML, without the declaration.
std::string Compact(const YXmlItem& item)
{
    YMemoryStream stream;
    item.SaveToStream(stream, true, "utf-8");
    std::string text(static_cast<size_t>(stream.GetSize()), '\0');
    stream.Seek(0, YStream::FromStart);
    stream.Read(text.data(), static_cast<int32_t>(text.size()));
    // The saved text starts with the declaration. The cut begins at the first '<' after "?>", so a
    // line break between the declaration and the element goes too, and two results can be compared
    // as plain strings.
    const size_t end = text.find("?>");
    return end == std::string::npos ? text : text.substr(text.find('<', end));
}

// A model whose setting is one number. Named, it asks for a preset name as the signal generator
// does; otherwise its presets carry none, as envelope and colour presets.
class RecordingTarget : public YObject
{
public:
    bool StorePreset(YXmlItem& preset, int32_t index, YControl* owner, bool silent)
    {
        // The index is noted before the name is asked for, so a store that the user cancels leaves
        // an entry here as well. An empty list therefore proves that the manager never came as far
        // as asking the target.
        storeIndices.push_back(index);
        if (named && !YAskPresetName(preset, index, owner, silent))
            return false;
        // An unnamed preset ends up with exactly one attribute and one sub-element.
        // UnnamedPresetsStayPlain counts on that to see that nothing else, such as "compressed",
        // was added.
        preset.SetIntAttribute("value", value);
        preset.AddSubItem(new YXmlItem("Shape"))->SetAttribute("kind", "saw");
        return true;
    }

    // Each call is recorded before the answer is given, so loads also grows when acceptLoads is
    // false. Tests of a refusal can then tell "asked and refused" from "not asked".
    bool LoadPreset(YXmlItem& preset, void* context)
    {
        loads.push_back(Compact(preset));
        // A preset without the attribute "v" adds an empty string, which keeps values, loads and
        // contexts the same length.
        values.push_back(S(preset.GetAttribute("v", YString())));
        contexts.push_back(context);
        return acceptLoads;
    }

    bool named = false;
    bool acceptLoads = true;
    int32_t value = 42;
    std::vector<int32_t> storeIndices;
    std::vector<std::string> loads;  // each loaded element
    std::vector<std::string> values; // its attribute "v"
    std::vector<void*> contexts;
};

using Manager = YPresetManagerT<RecordingTarget>;

// Keeps only who sent each change. The manager posts its changes to the global event processor, so
// nothing arrives here until the pending events are run, which ChangesPosted does.
class ChangeRecorder : public YEventTarget
{
public:
    void OnChange(YOnNotifyParams& params) { senders.push_back(params.sender); }
    std::vector<YObject*> senders;
};

// Presets whose one attribute "v" is the prefix and their number.
std::string Presets(const std::string& prefix, int count)
{
    // The numbers start at 0: the prefix "a" with a count of 2 gives the values a0 and a1. An
    // empty prefix gives bare numbers, and a count of 0 an empty text.
    std::string text;
    for (int i = 0; i < count; ++i)
        text += "<preset v=\"" + prefix + std::to_string(i) + "\"/>";
    return text;
}

std::string Folder(const std::string& name, const std::string& content)
{
    // Name and content go in as they are, without escaping. That lets one call be the content of
    // another to nest folders, but a name must not hold quotes or markup.
    return "<Directory Name=\"" + name + "\">" + content + "</Directory>";
}

// The root's sub-elements are Ash at 0, Fir at 1, Dogwood at 2 and Hazel at 3. The tree test
// reaches the folders by these numbers, so a new element in between would shift them.
const char* const AshExample = R"(<r>
  <preset v="Ash"/>
  <Directory Name="Fir"><preset v="Birch"/><Directory Name="Gum"><preset v="Cedar"/></Directory></Directory>
  <preset v="Dogwood"/>
  <Directory Name="Hazel"><preset v="Elm"/></Directory>
</r>)";

// A state whose next draw has the wanted lowest bit.
uint32_t StateWithParity(uint32_t wanted)
{
    uint32_t state = 1;
    // The draw is taken from the advanced state, from bit 16 upwards, so the candidate is advanced
    // before its bit is tested. The state returned is the one before the draw, ready to be set as
    // the shared state.
    while (((YRandom32::Advance(state) >> 16) & 1) != wanted)
        ++state;
    return state;
}

// How many draws lie between two states.
int DrawsBetween(uint32_t from, uint32_t to)
{
    // Advances a copy step by step until it meets the target state: equal states give 0, one
    // advance gives 1. The limit of 10000 ends the search with -1 when the second state does not
    // follow from the first within that many draws.
    for (int draws = 0; draws < 10000; ++draws, from = YRandom32::Advance(from)) {
        if (from == to)
            return draws;
    }
    return -1;
}

// Joins a manager to a recording target, a change listener and scripted message answers inside a
// sandboxed system. The order of the members matters: they are destroyed in reverse, so the
// manager goes first, while the target and listener it points to still exist, and the sandbox goes
// last.
class PresetManagerTest : public ::testing::Test
{
protected:
    PresetManagerTest()
    {
        // The type word is the front part of the file name, and with "presets" behind it also the
        // name of a new document's root, here "YTestpresets".
        manager.typeWord = "YTest";
        manager.target = &target;
        manager.changeEvent.Connect(&changes, &ChangeRecorder::OnChange);
    }
    // The event processor is global and outlives the test. Events still waiting could name this
    // fixture's target and listener, so they are dropped before the members are destroyed.
    ~PresetManagerTest() override { YGlobalEventProcessor().Clear(); }

    std::string FilePath() const { return S(manager.GetPresetFilePath()); }
    void WriteFile(const std::string& text) const { WriteText(FilePath(), text); }
    // The posted change events, run now.
    size_t ChangesPosted()
    {
        // The result is the total since the senders were last cleared, not the number of events
        // this call ran. A loop that expects one change per case has to clear the list first.
        YGlobalEventProcessor().ExecutePendingEvents();
        return changes.senders.size();
    }
    std::vector<YMessageRequest> Prompts() const
    {
        // The responder records warnings along with name prompts, so the prompts are picked out by
        // type. The result is a copy, so a count taken before a store stays valid for comparison
        // afterwards.
        std::vector<YMessageRequest> prompts;
        for (const YMessageRequest& request : responder.GetRequests()) {
            if (request.type == YMessageRequestType::Prompt)
                prompts.push_back(request);
        }
        return prompts;
    }

    SystemSandbox sandbox;
    YScriptedResponder responder;
    // Takes the responder by reference and so has to be declared after it: the scope then ends
    // before the responder it uses is destroyed.
    YMessageResponderScope scope{responder};
    RecordingTarget target;
    ChangeRecorder changes;
    Manager manager;
};

// ---- Preset order ---------------------------------------------------------------------------------

TEST(YCollectPresetsTest, RootPresetsFirstThenFoldersDepthFirst)
{
    // In the Ash example Dogwood stands behind Fir in the document but comes second in the order,
    // as both root presets go before any folder. Birch and Cedar follow from Fir and the folder
    // inside it, and then Elm. A preset below an element that is not a folder is not collected.
    struct Case
    {
        const char* name;
        std::string document;
        std::vector<std::string> order;
    } cases[] = {
        {"the Ash example", AshExample, {"Ash", "Dogwood", "Birch", "Cedar", "Elm"}},
        {"presets only in folders",
         "<r>" + Folder("A", Presets("a", 2)) + Folder("B", Presets("b", 1)) + "</r>",
         {"a0", "a1", "b0"}},
        {"names in other letter cases",
         R"(<r><DIRECTORY Name="x"><Preset v="1"/></DIRECTORY><PRESET v="0"/></r>)",
         {"0", "1"}},
        {"other elements ignored",
         R"(<r><note v="n"/><preset v="0"/><Other><preset v="hidden"/></Other></r>)",
         {"0"}},
        {"no presets", "<r>" + Folder("A", "") + "</r>", {}},
    };
    for (const Case& c : cases) {
        YXmlItem root;
        Parse(root, c.document);
        YList<YXmlItem*> presets;
        YCollectPresets(root, presets);
        std::vector<std::string> order;
        for (const YXmlItem* preset : presets)
            order.push_back(S(preset->GetAttribute("v", YString())));
        EXPECT_EQ(order, c.order) << c.name;
    }
}

// ---- Loading ----------------------------------------------------------------------------------------

TEST_F(PresetManagerTest, LoadAdjacentPresetWrapsAndKeepsTheIndexWhenNothingLoads)
{
    // An index past the end wraps by the remainder: 7 + 1 of 3 gives 8 % 3 = 2. One step below
    // zero goes to the last preset, but a sum far below zero ends at 0: a full modulo would give 2
    // for -1000 of 3. The largest index plus one is 2147483648, which no longer fits 32 bits, and
    // its remainder by 3 is 2. When nothing can be loaded, the index stays at 4.
    struct Case
    {
        const char* name;
        const char* file; // null: no file
        int32_t current;
        int32_t step;
        bool loaded;
        int32_t index;     // afterwards
        const char* value; // of the loaded preset
    } cases[] = {
        {"7 + 1 of 3", R"(<r><preset v="0"/><preset v="1"/><preset v="2"/></r>)", 7, 1, true, 2, "2"},
        {"0 - 1 of 5",
         R"(<r><preset v="0"/><preset v="1"/><preset v="2"/><preset v="3"/><preset v="4"/></r>)", 0, -1, true,
         4, "4"},
        {"-1 + 1", R"(<r><preset v="0"/><preset v="1"/></r>)", -1, 1, true, 0, "0"},
        {"last + 1", R"(<r><preset v="0"/><preset v="1"/></r>)", 1, 1, true, 0, "0"},
        {"only in folders, 0 - 1",
         R"(<r><Directory Name="A"><preset v="a"/></Directory>)"
         R"(<Directory Name="B"><preset v="b0"/><preset v="b1"/></Directory></r>)",
         0, -1, true, 2, "b1"},
        {"far below zero", R"(<r><preset v="0"/><preset v="1"/><preset v="2"/></r>)", -1000, 0, true, 0, "0"},
        {"largest index + 1", R"(<r><preset v="0"/><preset v="1"/><preset v="2"/></r>)", INT32_MAX, 1, true,
         2, "2"},
        {"no presets", R"(<r><Directory Name="A"/></r>)", 4, 1, false, 4, nullptr},
        {"missing file", nullptr, 4, 1, false, 4, nullptr},
        {"unreadable file", R"(<r><preset v="0"/)", 4, 1, false, 4, nullptr},
    };
    for (const Case& c : cases) {
        std::error_code ignored;
        // Each case begins without the file of the one before, which is what makes the
        // missing-file case real. The error code form does not throw when there is nothing to
        // remove.
        fs::remove(FilePath(), ignored);
        if (c.file != nullptr)
            WriteFile(c.file);
        target.values.clear();
        manager.currentPresetIndex = c.current;
        // Only the address counts: it has to reach the target unchanged through the stepping and
        // the load.
        int context = 0;
        EXPECT_EQ(manager.LoadAdjacentPreset(&context, c.step), c.loaded) << c.name;
        EXPECT_EQ(manager.currentPresetIndex, c.index) << c.name;
        if (c.loaded) {
            ASSERT_EQ(target.values.size(), 1u) << c.name;
            EXPECT_EQ(target.values[0], c.value) << c.name;
            EXPECT_EQ(target.contexts.back(), &context) << c.name;
        } else {
            EXPECT_TRUE(target.values.empty()) << c.name;
        }
    }
}

TEST_F(PresetManagerTest, LoadRandomPresetDrawsOnceFromTheSharedState)
{
    WriteFile(R"(<r><preset v="0"/>)" + Folder("F", Presets("", 6)) + "</r>");
    // One preset at the root and six in the folder make seven in preset order. The value "0"
    // occurs twice, once for the root preset and once for the first in the folder.
    const std::vector<std::string> order = {"0", "0", "1", "2", "3", "4", "5"};
    for (uint32_t state : {0u, 12345u, 0xFFFFFFFFu}) {
        YRandomState.Set(state);
        const uint32_t drawn = YRandom32::Advance(state);
        target.values.clear();
        ASSERT_TRUE(manager.LoadRandomPreset(nullptr)) << state;
        // The index is the upper half of the advanced state, modulo the number of presets. If the
        // upper half were 9, the index would be 9 % 7 = 2, which is the folder's second preset
        // with the value "1".
        const int32_t index = static_cast<int32_t>((drawn >> 16) % 7);
        EXPECT_EQ(manager.currentPresetIndex, index) << state;
        ASSERT_EQ(target.values.size(), 1u);
        EXPECT_EQ(target.values[0], order[static_cast<size_t>(index)]) << state;
        EXPECT_EQ(YRandomState.Get(), drawn) << "one draw";
    }

    // A document without presets gives nothing to choose from: the call answers false and the
    // index keeps its 3.
    WriteFile("<r/>");
    manager.currentPresetIndex = 3;
    EXPECT_FALSE(manager.LoadRandomPreset(nullptr));
    EXPECT_EQ(manager.currentPresetIndex, 3);
}

TEST_F(PresetManagerTest, CompressedAndPlainFormsLoadTheSameSettings)
{
    const std::string plain =
        R"(<preset name="Lead" Mode="2"><Envelope minx="0"><Point x="0.25" y="1"/></Envelope>)"
        R"(<Steps>1 2 3</Steps></preset>)";
    YXmlItem document;
    Parse(document, "<r>" + plain + plain + "</r>");
    // Compressing changes the element in place, so this reference still names the same element
    // afterwards, now in its compressed form.
    YXmlItem& compressed = *document.GetSubItem(1);
    ASSERT_EQ(YCompressPresetItems(*document.GetSubItem(1)), 1);
    ASSERT_EQ(S(compressed.GetAttribute("compressed", YString())), "1");

    int context = 0;
    EXPECT_TRUE(manager.LoadPreset(*document.GetSubItem(0), &context));
    EXPECT_TRUE(manager.LoadPreset(compressed, &context));
    ASSERT_EQ(target.loads.size(), 2u);
    // The target gets the expanded element in both cases and cannot tell how the preset was
    // stored. The comparison with the plain element below also shows that expanding adds no
    // attribute of its own and leaves "compressed" out.
    EXPECT_EQ(target.loads[1], target.loads[0]);
    EXPECT_EQ(target.loads[0], Compact(*document.GetSubItem(0)));
    EXPECT_EQ(target.contexts, (std::vector<void*>{&context, &context}));
    EXPECT_EQ(ChangesPosted(), 2u);
    // The sender of a change is the target, not the manager, so listeners learn which model has
    // new settings.
    EXPECT_EQ(changes.senders, (std::vector<YObject*>{&target, &target}));
}

TEST_F(PresetManagerTest, CompressedPresetBeyondTheXmlCapsIsRefused)
{
    // A compressed preset is a document from outside: its nesting is capped like a file's.
    std::string deep;
    // 70 levels are more than the reader takes, while the 61 levels of the tree test further down
    // still load. A change of the cap has to keep both numbers on their own sides of it.
    for (int i = 0; i < 70; ++i)
        deep = "<preset>" + deep + "</preset>";
    YMemoryStream bytes;
    bytes.Write(deep.data(), static_cast<int32_t>(deep.size()));
    YXmlItem document("r");
    YXmlItem& preset = *document.AddSubItem(new YXmlItem("preset"));
    preset.SetAttribute("name", "deep");
    preset.SetAttribute("compressed", "1");
    preset.WriteContent(bytes, true);
    // rfind with position 0 can match only at the very start, so a result of 0 means "begins
    // with". The check makes sure that the text really was compressed, as otherwise the load would
    // not come to the nested document at all.
    ASSERT_EQ(S(preset.text).rfind("78", 0), 0u);

    EXPECT_THROW(manager.LoadPreset(preset, nullptr), YException);
    EXPECT_TRUE(target.loads.empty());
    EXPECT_EQ(ChangesPosted(), 0u);

    // The randomizer passes it on as well when it picks it.
    document.AddSubItem(new YXmlItem("preset"))->SetAttribute("name", "plain");
    // In a fresh sandbox the user data folder does not exist yet, and no store has run here that
    // would have made it.
    fs::create_directories(fs::path(FilePath()).parent_path());
    document.SaveToFile(Y(FilePath()), false, "utf-8");
    // The fixed state makes the picks the same in each run, so that the deep preset is among them.
    // Another seed, or another order of the two elements, can change what is picked.
    YRandomState.Set(3);
    EXPECT_THROW(manager.Randomize(), YException);
    EXPECT_TRUE(target.loads.empty());
}

TEST_F(PresetManagerTest, RefusedLoadPostsNothing)
{
    YXmlItem preset;
    Parse(preset, R"(<preset v="1"/>)");
    target.acceptLoads = false;
    // The manager hands on the target's answer and posts a change only after an accepted load.
    EXPECT_FALSE(manager.LoadPreset(preset, nullptr));
    EXPECT_EQ(ChangesPosted(), 0u);

    // Stepping stores the index whatever the target answered.
    WriteFile(R"(<r><preset v="0"/><preset v="1"/></r>)");
    // Here true means that there was a preset to step to, not that the target took it. With two
    // presets, 0 + 1 gives index 1 although the load was refused.
    EXPECT_TRUE(manager.LoadAdjacentPreset(nullptr, 1));
    EXPECT_EQ(manager.currentPresetIndex, 1);
}

TEST_F(PresetManagerTest, ButtonHandlersStepWithTheClickSenderAsContext)
{
    WriteFile(R"(<r><preset v="0"/><preset v="1"/><preset v="2"/></r>)");
    YObject button;
    YOnClickParams click;
    click.sender = &button;
    manager.OnPreviousPreset(click);
    manager.OnPreviousPreset(click);
    manager.OnNextPreset(click);
    // From index 0 of three presets the first step back wraps to 2, the second goes to 1, and the
    // step forward returns to 2.
    EXPECT_EQ(target.values, (std::vector<std::string>{"2", "1", "2"}));
    EXPECT_EQ(target.contexts, (std::vector<void*>{&button, &button, &button}));
}

// ---- Storing ----------------------------------------------------------------------------------------

TEST_F(PresetManagerTest, StoringIntoNoFileMakesTheFamilyDocument)
{
    ASSERT_FALSE(IsThere(FilePath()));
    ASSERT_FALSE(IsThere(S(YFile::GetSystemPath(1)))) << "the user data folder is made on the way";
    target.named = true;
    // An index that fits no preset of the empty family: it shows that the number given to the
    // target does not come from here. The target is asked with 0, from which the proposed name
    // "Preset 1" is counted, while the 6 remains.
    manager.currentPresetIndex = 6;
    manager.StoreNewPreset();

    EXPECT_EQ(target.storeIndices, std::vector<int32_t>{0});
    EXPECT_EQ(manager.currentPresetIndex, 6) << "storing keeps the index";
    const std::vector<YMessageRequest> prompts = Prompts();
    ASSERT_EQ(prompts.size(), 1u);
    EXPECT_EQ(S(prompts[0].text), "Enter name of the new preset");
    EXPECT_EQ(S(prompts[0].result), "Preset 1") << "the proposal, accepted";

    YXmlItem file;
    file.LoadFromFile(Y(FilePath()));
    EXPECT_EQ(S(file.name), "YTestpresets");
    ASSERT_EQ(file.GetSubItemCount(), 1);
    YXmlItem& stored = *file.GetSubItem(0);
    EXPECT_EQ(S(stored.GetAttribute("name", YString())), "Preset 1");
    EXPECT_EQ(S(stored.GetAttribute("compressed", YString())), "1");
    EXPECT_EQ(S(stored.text).rfind("78DA", 0), 0u) << S(stored.text);
    YXmlItem expanded;
    // Expanding goes into a separate element and leaves the stored one as it is. The value and the
    // sub-element can be read only from there, since the stored element holds them as compressed
    // text.
    YExpandPreset(stored, expanded);
    EXPECT_EQ(S(expanded.GetAttribute("value", YString())), "42");
    EXPECT_NE(expanded.FindSubItem("Shape"), nullptr);
    EXPECT_EQ(ReadText(FilePath()).rfind("<?xml version=\"1.0\" encoding=\"utf-8\"?>", 0), 0u);
}

TEST_F(PresetManagerTest, UnnamedPresetsStayPlain)
{
    manager.StoreNewPreset();
    manager.StoreNewPreset();
    YXmlItem file;
    file.LoadFromFile(Y(FilePath()));
    ASSERT_EQ(file.GetSubItemCount(), 2);
    for (YXmlItem* stored : file.GetSubItems()) {
        // The only attribute is "value". Without a name the preset is not compressed, so its
        // settings and its sub-element can be read directly from the file.
        EXPECT_EQ(stored->GetAttributeCount(), 1);
        EXPECT_EQ(S(stored->GetAttribute("value", YString())), "42");
        EXPECT_NE(stored->FindSubItem("Shape"), nullptr);
    }
    EXPECT_TRUE(Prompts().empty());
}

TEST_F(PresetManagerTest, NewPresetGoesToTheRootLevelAfterEverything)
{
    // The document has a foreign root name and attribute, a named plain preset inside a folder and
    // one marked as compressed. A store must carry all of it through the load and save, and only
    // add to it.
    WriteFile(R"(<mine ExchangeIndex="3"><Directory Name="A"><preset name="a" v="1"/></Directory>)"
              R"(<preset name="b" compressed="1">78DA</preset></mine>)");
    target.named = true;
    responder.QueueText("Bright");
    manager.StoreNewPreset();

    YXmlItem file;
    file.LoadFromFile(Y(FilePath()));
    EXPECT_EQ(S(file.name), "mine") << "the loaded root's name stays";
    EXPECT_EQ(S(file.GetAttribute("ExchangeIndex", YString())), "3");
    ASSERT_EQ(file.GetSubItemCount(), 3);
    EXPECT_EQ(S(file.GetSubItem(0)->name), "Directory");
    // The element marked as compressed is passed over. Compressing it a second time would change
    // its text, and a load would then expand it only half way.
    EXPECT_EQ(S(file.GetSubItem(1)->text), "78DA") << "already compressed";
    EXPECT_EQ(S(file.GetSubItem(2)->GetAttribute("name", YString())), "Bright");
    // Compression covers the whole document, not just the new preset: the older plain preset "a"
    // one level down in the folder is compressed on this save too.
    EXPECT_EQ(S(file.GetSubItem(0)->GetSubItem(0)->GetAttribute("compressed", YString())), "1")
        << "every named preset leaves compressed";
}

TEST_F(PresetManagerTest, CancelledNamePromptLeavesTheFileAsItWas)
{
    const std::string original = R"(<r>\n  <preset   name=\"kept\"  v="1"/>\n</r>\n)";
    WriteFile(original);
    target.named = true;
    responder.QueueCancel();
    manager.StoreNewPreset();
    EXPECT_EQ(ReadText(FilePath()), original);

    // With no file, a cancel makes none.
    fs::remove(FilePath());
    // Each queued answer serves one prompt, so this store needs a cancel of its own; with nothing
    // queued the proposed name would be accepted and a file written.
    responder.QueueCancel();
    manager.StoreNewPreset();
    EXPECT_FALSE(IsThere(FilePath()));
}

TEST_F(PresetManagerTest, EmptyNameIsAskedAgainWithAnEmptyText)
{
    target.named = true;
    // The second answer accepts what the prompt shows: empty when asked again as it should be.
    responder.QueueText("");
    // If the second prompt proposed "Preset 1" again, this answer would accept it and store a
    // preset. Only an empty text leads on to the third prompt, which is cancelled, so the count of
    // three and the absent file together prove the rule.
    responder.QueueAnswer(YAnswerOk);
    responder.QueueCancel();
    manager.StoreNewPreset();
    std::vector<YMessageRequest> prompts = Prompts();
    ASSERT_EQ(prompts.size(), 3u);
    EXPECT_EQ(S(prompts[0].result), "");
    EXPECT_EQ(S(prompts[1].result), "") << "asked again with an empty text";
    EXPECT_FALSE(IsThere(FilePath()));

    responder.QueueText("");
    responder.QueueText("Second try");
    manager.StoreNewPreset();
    YXmlItem file;
    file.LoadFromFile(Y(FilePath()));
    ASSERT_EQ(file.GetSubItemCount(), 1);
    EXPECT_EQ(S(file.GetSubItem(0)->GetAttribute("name", YString())), "Second try");

    // A script that runs out of answers after an empty name ends the prompt instead of looping.
    const std::string before = ReadText(FilePath());
    const size_t asked = Prompts().size();
    responder.QueueText("");
    manager.StoreNewPreset();
    // Two more prompts: the one answered with the empty text and the repeat, for which nothing is
    // queued. The asking stops there and the file is not rewritten.
    EXPECT_EQ(Prompts().size(), asked + 2);
    EXPECT_EQ(ReadText(FilePath()), before);
}

TEST_F(PresetManagerTest, TheNamePromptBelongsToTheOwnerGiven)
{
    // The request records the owner by its name, so a control with a name is enough here. Without
    // an owner the recorded text is empty.
    YControl presets(nullptr, "presetwindow");
    struct Case
    {
        const char* name;
        YControl* owner;
        const char* recorded;
    };
    const Case cases[] = {{"the preset window", &presets, "presetwindow"}, {"no owner", nullptr, ""}};
    for (const Case& c : cases) {
        const size_t asked = Prompts().size();
        YXmlItem preset(PresetTexts::PresetElement);
        responder.QueueText("Warm");
        ASSERT_TRUE(YAskPresetName(preset, 0, c.owner, false)) << c.name;
        ASSERT_EQ(Prompts().size(), asked + 1) << c.name;
        EXPECT_EQ(S(Prompts().back().owner), c.recorded) << c.name;
    }
}

// The store must not overwrite a file it cannot read, as that would lose the user's presets. The
// old content moves to a name beside it, the user is warned, and the new preset begins a fresh
// document.
TEST_F(PresetManagerTest, UnreadableFileIsSetAsideBeforeTheWrite)
{
    std::string deep;
    // Both large documents are well formed and fail only through the reader's limits: 70 nested
    // elements in the first, 100001 elements below one root in the second.
    for (int i = 0; i < 70; ++i)
        deep = "<a>" + deep + "</a>";
    std::string many = "<r>";
    for (int i = 0; i < 100001; ++i)
        many += "<p/>";
    many += "</r>";
    struct Case
    {
        const char* name;
        std::string content;
    } cases[] = {
        {"cut short", "<r><preset name=\"a\" v=\"1\"/"},
        {"no markup", "just words"},
        {"deeper than the cap", deep},
        {"more elements than the cap", many},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::error_code ignored;
        // Removes the file that the previous case set aside. Otherwise the name would be taken and
        // this case's content would go to a numbered one.
        fs::remove(FilePath() + ".unreadable", ignored);
        WriteFile(c.content);
        const size_t messages = responder.GetRequests().size();
        manager.StoreNewPreset();

        EXPECT_EQ(ReadText(FilePath() + ".unreadable"), c.content);
        YXmlItem file;
        file.LoadFromFile(Y(FilePath()));
        EXPECT_EQ(S(file.name), "YTestpresets");
        // Only the new preset is in the fresh document; the earlier content exists just in the
        // file set aside, byte for byte as it was.
        EXPECT_EQ(file.GetSubItemCount(), 1);
        const std::vector<YMessageRequest> requests = responder.GetRequests();
        // The target is unnamed and asks nothing, so the one additional request is the warning,
        // and its text has to tell the user where the old file went.
        ASSERT_EQ(requests.size(), messages + 1);
        EXPECT_EQ(requests.back().kind, YMessageKind::Warning);
        EXPECT_NE(S(requests.back().text).find(FilePath() + ".unreadable"), std::string::npos);
    }

    // A name taken already is numbered on.
    WriteFile("<r");
    // The last case of the loop left its ".unreadable" in place, so this content gets the next
    // name, with 2 at the end, instead of replacing it.
    manager.StoreNewPreset();
    EXPECT_EQ(ReadText(FilePath() + ".unreadable2"), "<r");
}

TEST_F(PresetManagerTest, TypeWordThatLeadsOutOfTheFolderIsRefused)
{
    // The file lies in the folder above the user data folder and is valid. Were a type word
    // followed out of that folder, the file would load or gain a preset, and the checks at the end
    // would show it.
    const std::string outside = S(YFile::GetDirectoryPart(YFile::GetSystemPath(1))) + "/escapepresets.xml";
    WriteText(outside, R"(<r><preset v="0"/></r>)");
    // Three ways to leave the folder or the plain name: one level up, into a subfolder, and an
    // absolute path.
    for (const char* word : {"../escape", "sub/escape", "/tmp/escape"}) {
        manager.typeWord = word;
        try {
            manager.StoreNewPreset();
            ADD_FAILURE() << word << ": stored";
        } catch (const YException& error) {
            EXPECT_NE(S(error.GetMessage()).find("is not a safe file name"), std::string::npos) << word;
        }
        // A refused word throws, whereas a missing file only makes stepping answer false and the
        // randomizer 0. The two must not be mixed up, as otherwise a bad word would look like an
        // empty family.
        EXPECT_THROW(manager.LoadAdjacentPreset(nullptr, 1), YException) << word;
        EXPECT_THROW(manager.Randomize(), YException) << word;
    }
    EXPECT_EQ(ReadText(outside), R"(<r><preset v="0"/></r>)");
    EXPECT_TRUE(target.loads.empty());
    // The name is checked before the target is asked to fill in a preset, so a refused store does
    // not reach the model.
    EXPECT_TRUE(target.storeIndices.empty());
}

// ---- Stores that meet --------------------------------------------------------------------------------

// Stores from many writers into one family file: each writer's presets carry its number times 1000
// plus their own.
class PresetStoreThreads : public PresetManagerTest
{
protected:
    static constexpr int Writers = 4;
    // Must stay below 1000, as a preset's value is the writer's number times 1000 plus its own:
    // 2007 is the eighth preset of writer 2. With more, the values of two writers would overlap
    // and a lost preset could hide.
    static constexpr int Count = 25;

    // One writer's stores through a manager of its own; false when one failed or told the user
    // anything (a file set aside).
    bool StorePresets(int writer)
    {
        // Each writer has its own target and manager, so that the writers meet at the file and not
        // in shared manager state.
        RecordingTarget own;
        Manager writerManager;
        writerManager.typeWord = YString("YTest");
        writerManager.target = &own;
        // An exception that leaves a thread's function ends the whole program. It becomes false
        // here, which the test can report for the writer concerned.
        try {
            for (int i = 0; i < Count; ++i) {
                own.value = writer * 1000 + i;
                writerManager.StoreNewPreset();
            }
        } catch (const YException&) {
            return false;
        }
        return true;
    }

    // Every writer's presets are in the file, once each, and nothing lies aside, nor a lock file.
    void ExpectEveryPreset()
    {
        YXmlItem file;
        file.LoadFromFile(Y(FilePath()));
        std::vector<int> values;
        // A preset without a value counts as -1, which is not among the expected values, so a
        // damaged entry fails the comparison instead of the conversion throwing.
        for (const YXmlItem* preset : file.GetSubItems())
            values.push_back(std::stoi(S(preset->GetAttribute("value", YString("-1")))));
        // The writers take turns in no fixed order, so the file's order says nothing. Sorted, the
        // values must equal the expected list, which is built in rising order; a lost preset or a
        // double one breaks the match.
        std::sort(values.begin(), values.end());
        std::vector<int> expected;
        for (int writer = 0; writer < Writers; ++writer) {
            for (int i = 0; i < Count; ++i)
                expected.push_back(writer * 1000 + i);
        }
        EXPECT_EQ(values, expected);
        for (const auto& entry : fs::directory_iterator(fs::path(FilePath()).parent_path()))
            EXPECT_TRUE(entry.path().extension() != ".unreadable" && entry.path().extension() != ".lock")
                << entry.path();
        // Setting a file aside warns the user, so an empty list means that no writer met a file it
        // could not read, for instance one half written.
        EXPECT_TRUE(responder.GetRequests().empty());
    }
};

TEST_F(PresetStoreThreads, StoresFromSeveralThreadsKeepEveryPreset)
{
    // Each thread writes only its own element, and the elements are read after the joins, so the
    // array needs no lock. The elements of a std::vector<bool> could share a byte and would not
    // allow this.
    bool succeeded[Writers] = {};
    std::vector<std::thread> threads;
    for (int writer = 0; writer < Writers; ++writer)
        threads.emplace_back([this, writer, &succeeded] { succeeded[writer] = StorePresets(writer); });
    for (std::thread& thread : threads)
        thread.join();
    for (int writer = 0; writer < Writers; ++writer)
        EXPECT_TRUE(succeeded[writer]) << writer;
    ExpectEveryPreset();
}

// Adds nothing to its base; it gives the test with processes a suite name of its own, by which it
// can be run or left out apart from the threads.
class PresetStoreProcesses : public PresetStoreThreads
{
};

TEST_F(PresetStoreProcesses, StoresFromSeveralProcessesKeepEveryPreset)
{
    std::vector<pid_t> children;
    for (int writer = 0; writer < Writers; ++writer) {
        // Each child works on a copy of the fixture, and what its responder records does not reach
        // the parent. The child therefore looks at its own requests and reports through its exit
        // code.
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        // _exit ends the child without running destructors. With a return, the child would destroy
        // its copy of the fixture, sandbox included, and go on with the rest of the tests.
        if (child == 0)
            _exit(StorePresets(writer) && responder.GetRequests().empty() ? 0 : 1);
        children.push_back(child);
    }
    for (pid_t child : children) {
        int status = 0;
        // All children are waited for before the file is checked. WIFEXITED is tested first,
        // because the exit code means something only for a child that was not ended by a signal.
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    }
    ExpectEveryPreset();
}

TEST_F(PresetManagerTest, AStoreOnAThreadThatHoldsTheFileAlreadyGoesOn)
{
    // As a store run from an event while an exchange shows its progress: in a process of its own,
    // so that a store waiting for its own thread ends with the alarm instead of holding the tests.
    WriteFile(R"(<r><preset v="0"/></r>)");
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // When the time runs out, the alarm's signal ends the child, WIFEXITED is false in the
        // parent, and the test fails.
        alarm(30);
        // The lock stays held while StoreNewPreset takes the lock on the same file again on this
        // thread. The store has to get through instead of waiting for a release that could come
        // only after it.
        YPresetFile::Lock held(Y(FilePath()));
        manager.StoreNewPreset();
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    YXmlItem stored;
    stored.LoadFromFile(Y(FilePath()));
    // The preset from before and the new one: going on under the held lock must not skip reading
    // the file first.
    EXPECT_EQ(stored.GetSubItemCount(), 2);
}

TEST_F(PresetManagerTest, AFileIsSetAsideOnlyWhenItIsThereAndCannotBeRead)
{
    const std::string readable = R"(<r><preset v="0"/></r>)";
    struct Case
    {
        const char* name;
        int failedOpens; // of the preset file, each failing as for a file not there yet
        int error;
        bool setAside;
    };
    // In the first case one open fails as if the file were missing. The store then finds it there
    // and has to read it, ending with two presets. In the second case the store's opens of it all
    // fail, so the readable file is moved aside and a new one holds a single preset.
    const Case cases[] = {
        {"put in place by another writer just after the open failed", 1, ENOENT, false},
        {"there, but never opened", 1000, EACCES, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::error_code ignored;
        fs::remove(FilePath() + ".unreadable", ignored);
        WriteFile(readable);
        const YString file = Y(FilePath());
        int failures = c.failedOpens;
        // The counter goes down only for an open of the preset file itself, because the conditions
        // before it must hold first; opens of other paths neither fail nor use up a failure. A
        // result of 0 lets the operation go on, any other is the error it fails with.
        YFile::SetFaultHook([&](YFile::FaultPoint point, const YString& path) {
            return point == YFile::FaultPoint::Open && path == file && failures-- > 0 ? c.error : 0;
        });
        manager.StoreNewPreset();
        // The hook refers to variables of this loop pass and must be gone before they are. It
        // would also make the load below fail in the second case, where failures are left over.
        YFile::SetFaultHook(nullptr);

        EXPECT_EQ(IsThere(FilePath() + ".unreadable"), c.setAside);
        YXmlItem stored;
        stored.LoadFromFile(Y(FilePath()));
        EXPECT_EQ(stored.GetSubItemCount(), c.setAside ? 1 : 2);
    }
}

TEST_F(PresetManagerTest, StoringSweepsTheTemporariesOfWritersThatDied)
{
    WriteFile(R"(<r><preset v="0"/></r>)");
    // The number of a process that has ended marks a temporary nobody will finish. "0" would mean
    // that no such process was to be had, so it is ruled out before the names are made.
    const std::string ended = std::to_string(installtest::EndedProcessId());
    const std::string running = std::to_string(getpid());
    ASSERT_NE(ended, "0");
    const std::vector<std::string> swept = {FilePath() + ".tmp-" + ended + "-3",
                                            FilePath() + ".tmp-" + ended + "-17"};
    // This process is running, so a temporary with its number may still be in use by a store and
    // must be left alone.
    const std::vector<std::string> kept = {FilePath() + ".tmp-" + running + "-900001"};
    for (const std::vector<std::string>* names : {&swept, &kept}) {
        for (const std::string& name : *names)
            WriteText(name, "<r><preset v=\"half");
    }
    manager.StoreNewPreset();
    for (const std::string& name : swept)
        EXPECT_FALSE(IsThere(name)) << name;
    for (const std::string& name : kept)
        EXPECT_TRUE(IsThere(name)) << name;
}

// ---- Captions, the index in stored settings, binding and the window ---------------------------------

TEST(YGetPresetCaptionTest, NameOrUnnamedOrNone)
{
    struct Case
    {
        const char* preset;
        bool captioned;
        const char* caption;
    } cases[] = {
        {R"(<preset v="1"/>)", false, "before"},
        {R"(<preset name=""/>)", true, "Unnamed preset"},
        {R"(<preset name="Warm Pad"/>)", true, "Warm Pad"},
        {R"(<preset NAME="Upper"/>)", true, "Upper"},
    };
    for (const Case& c : cases) {
        YXmlItem preset;
        Parse(preset, c.preset);
        YString caption("before");
        EXPECT_EQ(YGetPresetCaption(preset, caption), c.captioned) << c.preset;
        EXPECT_EQ(S(caption), c.caption) << c.preset;
    }
}

TEST(YGetPresetCaptionTest, TheContentFormSetsOnlyTheText)
{
    struct Case
    {
        const char* preset;
        bool captioned;
        const char* text;
    } cases[] = {
        {R"(<preset v="1"/>)", false, "before"},
        {R"(<preset name=""/>)", true, "Unnamed preset"},
        {R"(<preset name="Warm Pad"/>)", true, "Warm Pad"},
    };
    for (const Case& c : cases) {
        YXmlItem preset;
        Parse(preset, c.preset);
        // The content starts with a text, a format and a font of its own, so that a version which
        // replaces the whole content instead of its text would be noticed.
        YContent content = YContent::FromText(YString("before"), 0x04);
        content.Edit().fontId = 1;
        EXPECT_EQ(YGetPresetCaption(preset, content), c.captioned) << c.preset;
        EXPECT_EQ(S(content.GetText()), c.text) << c.preset;
        EXPECT_EQ(content->textFormat, 0x04) << c.preset << ": the caller's format stays";
        EXPECT_EQ(content->fontId, 1) << c.preset;
    }
    // A new content gets a text of its own; a declined one stays without.
    YXmlItem named;
    Parse(named, R"(<preset name="Bell"/>)");
    YContent fresh;
    EXPECT_TRUE(YGetPresetCaption(named, fresh));
    EXPECT_EQ(S(fresh.GetText()), "Bell");
    YXmlItem unnamed;
    Parse(unnamed, R"(<preset minx="0"/>)");
    YContent untouched;
    EXPECT_FALSE(YGetPresetCaption(unnamed, untouched));
    EXPECT_EQ(S(untouched.GetText()), "");
}

TEST(YPresetManagerIndexTest, CurrentIndexTravelsWithStoredSettings)
{
    Manager manager;
    YXmlItem settings("settings");
    manager.currentPresetIndex = 17;
    // The archive's first value sets the direction: with 1 the index is written into the element,
    // with 0, as in the loop below, it is read from it.
    manager.SerializeCurrentPresetIndex(YXmlArchive{1, &settings});
    EXPECT_EQ(S(settings.GetAttribute("CurrentPresetIndex", YString())), "17");

    struct Case
    {
        const char* settings;
        int32_t index;
    } cases[] = {
        {R"(<s CurrentPresetIndex="12"/>)", 12},
        {R"(<s CurrentPresetIndex="-1"/>)", -1},
        {R"(<s currentpresetindex="3"/>)", 3},
        {R"(<s other="5"/>)", 99},
    };
    for (const Case& c : cases) {
        YXmlItem item;
        Parse(item, c.settings);
        // No case stores 99, so finding it afterwards means that the attribute was missing and the
        // index was left as it was, not set to 0.
        manager.currentPresetIndex = 99;
        manager.SerializeCurrentPresetIndex(YXmlArchive{0, &item});
        EXPECT_EQ(manager.currentPresetIndex, c.index) << c.settings;
    }
}

TEST(YPresetManagerBindingTest, AttachBindsTheEnvelopeFamilyAndTheFieldsStartEmpty)
{
    Manager manager;
    EXPECT_TRUE(manager.typeWord.IsEmpty());
    EXPECT_EQ(manager.target, nullptr);
    EXPECT_EQ(manager.ownerControl, nullptr);
    EXPECT_TRUE(manager.exchangeAddress.IsEmpty());
    EXPECT_EQ(manager.exchangeInterval, 7);
    EXPECT_EQ(manager.currentPresetIndex, 0);
    EXPECT_EQ(manager.presetWindow, nullptr);
    EXPECT_TRUE(manager.ownsPresetWindow);

    RecordingTarget target;
    YControl* owner = reinterpret_cast<YControl*>(&target); // only stored, never used here
    manager.Attach(&target, owner);
    // Attach sets the type word along with target and owner. The target here is the recording one,
    // so the word does not depend on the target's type. The file name follows from it: "yenvelope"
    // and "presets.xml".
    EXPECT_EQ(S(manager.typeWord), "yenvelope");
    EXPECT_EQ(manager.GetTarget(), &target);
    EXPECT_EQ(manager.ownerControl, owner);
    EXPECT_EQ(S(manager.GetPresetFileName()), "yenvelopepresets.xml");
}

// ---- Positions of an element for the preset window ---------------------------------------------------

TEST(YPresetPositionTest, FolderPlaceAndOrderIndex)
{
    YXmlItem root;
    Parse(root, R"(<r>
  <preset v="Ash"/>
  <Directory Name="Fir"><preset v="Birch"/><Directory Name="Gum"><preset v="Cedar"/></Directory><preset v="Holly"/></Directory>
  <preset v="Dogwood"/>
  <directory Name="Hazel"><note/><preset v="Elm"/></directory>
</r>)");
    std::vector<YXmlItem*> all;
    YXmlTreeIterator walk(&root);
    for (YXmlItem* item = walk.Next(); item != nullptr; item = walk.Next())
        all.push_back(item);
    // Looks through "v" and "Name" together, so the names in the document must all differ. An
    // unknown name throws and fails the test, as there would be no element to return a reference
    // to.
    auto find = [&](const std::string& v) -> YXmlItem& {
        for (YXmlItem* item : all) {
            if (S(item->GetAttribute("v", YString())) == v || S(item->GetAttribute("Name", YString())) == v)
                return *item;
        }
        throw std::runtime_error(v);
    };

    // Place counts only the presets directly in the folder: Holly is 1 after Birch, though the
    // folder Gum stands between them, and Elm is 0 despite the note before it. Order takes a
    // folder's own presets before its subfolders, so Holly is 3 and Cedar 4, against the order in
    // the document. A folder element is its own folder and has neither number.
    struct Case
    {
        const char* element;
        const char* folder; // its "Name", or "root"
        int32_t place;
        int32_t order;
    } cases[] = {
        {"Ash", "root", 0, 0},  {"Dogwood", "root", 1, 1}, {"Birch", "Fir", 0, 2}, {"Holly", "Fir", 1, 3},
        {"Cedar", "Gum", 0, 4}, {"Elm", "Hazel", 0, 5},    {"Gum", "Gum", -1, -1},
    };
    for (const Case& c : cases) {
        YXmlItem& element = find(c.element);
        YXmlItem* folder = YGetPresetFolder(element);
        const std::string folderName = folder == &root ? "root" : S(folder->GetAttribute("Name", YString()));
        EXPECT_EQ(folderName, c.folder) << c.element;
        EXPECT_EQ(YGetPresetPlaceInFolder(element), c.place) << c.element;
        EXPECT_EQ(YGetPresetOrderIndex(root, element), c.order) << c.element;
    }
    // An element outside the tree has no position in it, and the answer is -1 rather than an
    // error.
    YXmlItem stranger("preset");
    EXPECT_EQ(YGetPresetOrderIndex(root, stranger), -1);
}

// ---- Folder nodes -----------------------------------------------------------------------------------

TEST(YPresetTreeTest, AddFoldersBuildsLinkedNodesInDocumentOrder)
{
    using Tree = Manager::PresetTree;
    YXmlItem root;
    Parse(root, AshExample);
    auto tree = std::make_unique<Tree>();
    tree->AddFolders(root);

    EXPECT_EQ(tree->folder, &root);
    EXPECT_EQ(tree->depth, 0);
    ASSERT_EQ(tree->children.GetCount(), 2);
    Tree* fir = tree->children[0];
    Tree* hazel = tree->children[1];
    // Siblings are linked folder to folder: Fir is followed by Hazel although the preset Dogwood
    // stands between them in the document. Presets get no nodes, so Hazel has no children. Each
    // node points at its element in the document, which has to outlive the tree.
    struct Case
    {
        const char* name;
        Tree* node;
        Tree* parent;
        Tree* previous;
        Tree* next;
        int32_t depth;
        int32_t children;
        YXmlItem* folder;
    } cases[] = {
        {"Fir", fir, tree.get(), nullptr, hazel, 1, 1, root.GetSubItem(1)},
        {"Hazel", hazel, tree.get(), fir, nullptr, 1, 0, root.GetSubItem(3)},
        {"Gum", fir->children[0], fir, nullptr, nullptr, 2, 0, root.GetSubItem(1)->GetSubItem(1)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(S(c.node->name), c.name);
        EXPECT_EQ(c.node->parent, c.parent) << c.name;
        EXPECT_EQ(c.node->previousSibling, c.previous) << c.name;
        EXPECT_EQ(c.node->nextSibling, c.next) << c.name;
        EXPECT_EQ(c.node->depth, c.depth) << c.name;
        EXPECT_EQ(c.node->children.GetCount(), c.children) << c.name;
        EXPECT_EQ(c.node->folder, c.folder) << c.name;
        EXPECT_EQ(c.node->flags, 0x34) << c.name << ": enabled, open, with a check box";
    }

    // The tree control reads the fields in this order.
    const Tree& node = *tree;
    const auto at = [](const auto& field) { return reinterpret_cast<const char*>(&field); };
    const std::vector<const char*> places = {
        at(node.flags), at(node.parent),   at(node.nextSibling), at(node.previousSibling),
        at(node.depth), at(node.children), at(node.name),        at(node.folder)};
    // Rising addresses show the order in which the fields are declared. Moving or swapping one of
    // them fails here, before a tree control reads the wrong field.
    for (size_t i = 1; i < places.size(); ++i)
        EXPECT_LT(places[i - 1], places[i]) << "field " << i;
}

TEST(YPresetTreeTest, TheRootShowsAsDefaultInItalicAndFoldersByTheirName)
{
    using Tree = Manager::PresetTree;
    YXmlItem root;
    Parse(root, R"(<r><Directory Name="Pads"/><Directory Name=""/></r>)");
    Tree tree;
    tree.AddFolders(root);
    // The root gets a fixed text and the italic font, while folders show their name with font -1.
    // GetText gives back the node's own name even for the root, so the two calls differ there. An
    // empty folder name is allowed and shows as empty text; only a missing one stops the build.
    struct Case
    {
        const char* name;
        const Tree* node;
        const char* text;
        int32_t font;
    } cases[] = {
        {"the root", &tree, "Default", static_cast<int32_t>(YStdFont::Italic)},
        {"a folder", tree.children[0], "Pads", -1},
        {"a folder without a name", tree.children[1], "", -1},
    };
    for (const Case& c : cases) {
        const YContent content = c.node->GetContent(nullptr, 0);
        EXPECT_EQ(S(content.GetText()), c.text) << c.name;
        EXPECT_EQ(content->textFormat, 0x18) << c.name << ": one line";
        EXPECT_EQ(content->fontId, c.font) << c.name;
        EXPECT_EQ(c.node->GetText(nullptr), c.node->name) << c.name;
    }
    // Whatever the root's name, it is not shown.
    tree.name = YString("presets");
    EXPECT_EQ(S(tree.GetContent(nullptr, 0).GetText()), "Default");
}

TEST(YPresetTreeTest, FolderWithoutNameStopsTheBuild)
{
    using Tree = Manager::PresetTree;
    YXmlItem root;
    // A with B inside is complete when the second folder fails for want of a name. That folder
    // must not be linked, so A has no next sibling, and C behind it is not reached.
    Parse(root, R"(<r><Directory Name="A"><Directory Name="B"/></Directory><Directory id="x"/>)"
                R"(<Directory Name="C"/></r>)");
    auto tree = std::make_unique<Tree>();
    try {
        tree->AddFolders(root);
        ADD_FAILURE() << "built";
    } catch (const YException& error) {
        EXPECT_EQ(S(error.GetMessage()), "Could not find required attribute (Name).");
    }
    // What was built before stays linked, and goes with the root (AddressSanitizer checks).
    ASSERT_EQ(tree->children.GetCount(), 1);
    EXPECT_EQ(S(tree->children[0]->name), "A");
    EXPECT_EQ(tree->children[0]->children.GetCount(), 1);
    EXPECT_EQ(tree->children[0]->nextSibling, nullptr);
}

TEST(YPresetTreeTest, DeletingTheRootFreesAWideAndDeepTree)
{
    using Tree = Manager::PresetTree;
    std::string document = "<r>";
    for (int i = 0; i < 50; ++i)
        document += Folder("W" + std::to_string(i), Folder("x", Folder("y", "")));
    for (int i = 0; i < 60; ++i)
        document += "<Directory Name=\"D" + std::to_string(i) + "\">";
    for (int i = 0; i < 60; ++i)
        document += "</Directory>";
    document += "</r>";
    YXmlItem root;
    Parse(root, document);
    auto tree = std::make_unique<Tree>();
    tree->AddFolders(root);
    // The 50 wide folders and the first of the nested chain make 51. That chain is the last child,
    // at number 50; its first folder has depth 1 and its sixtieth depth 60.
    EXPECT_EQ(tree->children.GetCount(), 51);
    const Tree* deepest = tree->children[50];
    while (!deepest->children.IsEmpty())
        deepest = deepest->children[0];
    EXPECT_EQ(deepest->depth, 60);
    tree.reset(); // a leak or a double free shows under AddressSanitizer
}

// ---- The randomizer --------------------------------------------------------------------------------

TEST_F(PresetManagerTest, RandomizerChoosesItsSourceAndMixCount)
{
    // Presets of one attribute: a mix-in draws its pick, its text and its one attribute, so a run
    // that mixes n presets into its base draws 1 + 3n times, plus one for an existing "Randomizer".
    struct Case
    {
        const char* name;
        std::string document;
        int parity; // of the first draw; -1: any
        int32_t result;
        int draws;
        const char* source; // prefix of the applied values
    } cases[] = {
        {"26 in Randomizer Multi only", "<r>" + Folder("Randomizer Multi", Presets("m", 26)) + "</r>", -1,
         676, 1 + 3 * 8, "m"},
        {"Randomizer of 3, even draw",
         "<r>" + Folder("Randomizer", Presets("s", 3)) + Folder("Randomizer Multi", Presets("m", 4)) + "</r>",
         0, 3, 1 + 1 + 3 * 1, "s"},
        {"Randomizer of 3, odd draw",
         "<r>" + Folder("Randomizer", Presets("s", 3)) + Folder("Randomizer Multi", Presets("m", 4)) + "</r>",
         1, 16, 1 + 1 + 3 * 2, "m"},
        {"Randomizer of 1, even draw",
         "<r>" + Presets("x", 5) + Folder("Randomizer", Presets("s", 1)) + "</r>", 0, 0, 1, nullptr},
        {"Randomizer of 1, odd draw",
         "<r>" + Presets("x", 5) + Folder("Randomizer", Presets("s", 1)) + "</r>", 1, 0, 1, nullptr},
        {"10 loose presets", "<r>" + Presets("x", 4) + Folder("Any", Presets("x", 6)) + "</r>", -1, 10,
         1 + 3 * 2, "x"},
        {"one preset", "<r>" + Presets("x", 1) + "</r>", -1, 0, 0, nullptr},
        {"Randomizer below the root is a folder",
         "<r>" + Folder("A", Folder("Randomizer", Presets("x", 2))) + "</r>", -1, 2, 1 + 3 * 1, "x"},
        {"folder names in other letter cases",
         "<r>" + Presets("x", 2) + Folder("randomizer MULTI", Presets("m", 2)) + "</r>", -1, 4, 1 + 3 * 1,
         "m"},
    };
    for (const Case& c : cases) {
        WriteFile(c.document);
        target.values.clear();
        target.loads.clear();
        // ChangesPosted counts all senders kept so far, so the list is emptied to let each case
        // expect a single change.
        changes.senders.clear();
        // Where the parity matters, the state is chosen so that the first draw has it. The other
        // cases take any fixed state, as their number of draws does not depend on it.
        const uint32_t state = c.parity < 0 ? 77u : StateWithParity(static_cast<uint32_t>(c.parity));
        YRandomState.Set(state);
        manager.currentPresetIndex = 5;
        EXPECT_EQ(manager.Randomize(), c.result) << c.name;
        EXPECT_EQ(DrawsBetween(state, YRandomState.Get()), c.draws) << c.name;
        EXPECT_EQ(manager.currentPresetIndex, 5) << c.name;
        if (c.source == nullptr) {
            EXPECT_TRUE(target.loads.empty()) << c.name;
            EXPECT_EQ(ChangesPosted(), 0u) << c.name;
            continue;
        }
        ASSERT_EQ(target.values.size(), 1u) << c.name;
        EXPECT_EQ(target.values[0].rfind(c.source, 0), 0u) << c.name << ": " << target.values[0];
        // The applied preset carries this additional sub-element, which no stored preset here
        // contains, so it comes from the randomizer.
        EXPECT_NE(target.loads[0].find(R"(<ActivePreset Edit="1"/>)"), std::string::npos) << c.name;
        EXPECT_EQ(ChangesPosted(), 1u) << c.name;
    }
}

TEST_F(PresetManagerTest, RandomizerMixCountsFollowTheCubeRoot)
{
    // The number of mixes is the cube root rounded up, less one. For 27 that is 3 - 1 = 2, for 28
    // the root rounds up to 4 and gives 3. The counts sit on both sides of the cubes, where a root
    // that comes out slightly too large would show first.
    struct Case
    {
        int count;
        int mixes;
    } cases[] = {{2, 1}, {8, 1}, {9, 2}, {27, 2}, {28, 3}, {64, 3}, {65, 4}, {125, 4}, {126, 5}, {200, 5}};
    for (const Case& c : cases) {
        WriteFile("<r>" + Presets("x", c.count) + "</r>");
        YRandomState.Set(1000 + static_cast<uint32_t>(c.count));
        EXPECT_EQ(manager.Randomize(), c.count) << c.count;
        EXPECT_EQ(DrawsBetween(1000 + static_cast<uint32_t>(c.count), YRandomState.Get()), 1 + 3 * c.mixes)
            << c.count;
    }
    // Heavy mixing: count / 2, at most 8.
    struct Heavy
    {
        int count;
        // The division drops the rest, so 3 gives 1 and 9 gives 4. For 40 the half is 20, which
        // the limit cuts to 8, so the run draws 1 + 3 * 8 = 25 times.
        int mixes;
    } heavy[] = {{2, 1}, {3, 1}, {9, 4}, {16, 8}, {40, 8}};
    for (const Heavy& c : heavy) {
        WriteFile("<r>" + Folder("Randomizer Multi", Presets("m", c.count)) + "</r>");
        YRandomState.Set(5);
        EXPECT_EQ(manager.Randomize(), c.count * c.count) << c.count;
        EXPECT_EQ(DrawsBetween(5, YRandomState.Get()), 1 + 3 * c.mixes) << c.count;
    }
}

TEST_F(PresetManagerTest, RandomizerMixesExpandedPresetsTheSameWayFromOneState)
{
    // Named presets with text and sub-elements, stored compressed as a writer leaves them.
    std::string document = "<r>";
    // The presets differ in each text, in one attribute name of their own and in whether they have
    // an Extra element, so a different pick or mix shows up in the applied text.
    for (int i = 0; i < 12; ++i) {
        const std::string n = std::to_string(i);
        document += "<preset name=\"P" + n + "\" v=\"" + n + "\" a" + n + "=\"" + n + "\"><Osc shape=\"" + n +
                    "\"><Env x=\"" + n + "\"/></Osc><Note>text " + n + "</Note>" +
                    (i % 2 == 0 ? "<Extra e=\"" + n + "\"/>" : "") + "</preset>";
    }
    document += "</r>";
    YXmlItem file;
    Parse(file, document);
    ASSERT_EQ(YCompressPresetItems(file), 12);
    fs::create_directories(fs::path(FilePath()).parent_path());
    file.SaveToFile(Y(FilePath()), false, "utf-8");

    std::vector<std::string> runs;
    for (int run = 0; run < 2; ++run) {
        // Setting the same state before each run repeats all draws. The runs must then agree to
        // the last character, which also shows that the first run left no trace in the file that
        // the second one reads.
        YRandomState.Set(2024);
        EXPECT_EQ(manager.Randomize(), 12);
        runs.push_back(target.loads.back());
    }
    EXPECT_EQ(runs[0], runs[1]);
    YXmlItem applied;
    Parse(applied, runs[0]);
    // The picks are expanded before they are mixed. A "compressed" mark carried into the result
    // would make plain settings look like compressed text.
    EXPECT_FALSE(applied.HasAttribute("compressed")) << runs[0];
    ASSERT_NE(applied.FindSubItem("Osc"), nullptr) << runs[0];
    ASSERT_NE(applied.FindSubItem("Note"), nullptr) << runs[0];
    EXPECT_EQ(S(applied.FindSubItem("Note")->text).rfind("text ", 0), 0u);
    EXPECT_EQ(S(applied.FindSubItem("ActivePreset")->GetAttribute("Edit", YString())), "1");

    YRandomState.Set(2025);
    manager.Randomize();
    EXPECT_NE(target.loads.back(), runs[0]) << "another state, another mix";
}

TEST_F(PresetManagerTest, RandomizerAppliesNothingWhenTheTargetRefusesOrTheFileIsMissing)
{
    YRandomState.Set(9);
    EXPECT_EQ(manager.Randomize(), 0) << "no file";
    EXPECT_EQ(YRandomState.Get(), 9u) << "no draw without a file";

    WriteFile("<r>" + Presets("x", 5) + "</r>");
    target.acceptLoads = false;
    // The result is 0 although there are five presets to choose from: it counts only when the
    // target accepts. The target was asked once, and a refusal does not lead to another try.
    EXPECT_EQ(manager.Randomize(), 0);
    EXPECT_EQ(target.loads.size(), 1u);
    EXPECT_EQ(ChangesPosted(), 0u);

    YOnClickParams click;
    target.acceptLoads = true;
    // The button's handler does the same as Randomize: one more load, bringing the total to two,
    // and the first change posted in this test.
    manager.OnRandomize(click);
    EXPECT_EQ(target.loads.size(), 2u);
    EXPECT_EQ(ChangesPosted(), 1u);
}

} // namespace

// The preset window tests: windows of the graph test style on the offscreen display, inside a
// sandbox whose preset files the tests write and read, with a scripted message responder.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "audio/GraphTestSupport.h"
#include "io/FileSystemTestSupport.h"
#include "io/YMemoryStream.h"
#include "io/YMessageService.h"
#include "presets/YPresetButtons.h"
#include "presets/YPresetWindow.h"
#include "styles/YTexturedStyle.h"
#include "support/OffscreenTestSupport.h"
#include "support/SystemSandbox.h"
#include "windowing/YEventProcessor.h"
#include "windowing/YWindowSystemOffscreen.h"
#include "windowing/YWindows.h"
#include "windowing/YWindowsModule.h"
#include "xml/YXmlItem.h"

namespace presetwindowtest {

using fstest::ReadText;
using fstest::S;
using fstest::WriteText;
using fstest::Y;

// A model of one number whose presets carry a name asked for first, as the signal generator's.
class NamedTarget : public YObject
{
public:
    bool StorePreset(YXmlItem& preset, int32_t index, YControl* owner, bool silent)
    {
        if (!YAskPresetName(preset, index, owner, silent))
            return false;
        preset.SetIntAttribute("value", value);
        return true;
    }
    bool LoadPreset(YXmlItem& preset, void* context)
    {
        loaded.push_back(S(preset.GetAttribute("value", YString())));
        contexts.push_back(context);
        return true;
    }

    int32_t value = 7;
    std::vector<std::string> loaded; // the "value" of each preset loaded
    std::vector<void*> contexts;
};

// Parses the text into the element.
inline void Parse(YXmlItem& root, const std::string& text)
{
    YMemoryStream stream;
    stream.Write(text.data(), static_cast<int32_t>(text.size()));
    stream.Seek(0, YStream::FromStart);
    ASSERT_TRUE(root.LoadFromStream(stream)) << text;
}

// The presets of the document in preset order, joined by blanks: each as "folder/name" (the folder's
// "Name", empty at the root; the name of the expanded preset, or the stand-in) followed by what the
// describer says of the stored element and the expanded preset.
template <class Describe>
std::string ListPresets(YXmlItem& document, const char* missingName, Describe describe)
{
    YList<YXmlItem*> presets;
    YCollectPresets(document, presets);
    std::string listing;
    for (YXmlItem* preset : presets) {
        YXmlItem plain;
        YExpandPreset(*preset, plain);
        listing += (listing.empty() ? "" : " ") + S(YGetPresetFolder(*preset)->GetAttribute("Name", YString())) +
                   "/" + S(plain.GetAttribute("name", YString(missingName))) + describe(*preset, plain);
    }
    return listing;
}

// A scripted responder that also keeps the text each prompt started with, and runs what a test
// gives it while a prompt is open (another writer at work meanwhile).
class ProposalRecorder : public YScriptedResponder
{
public:
    bool PromptText(const YString& caption, const YString& prompt, YString& text) override
    {
        proposals.push_back(S(text));
        if (duringPrompt)
            duringPrompt();
        return YScriptedResponder::PromptText(caption, prompt, text);
    }
    std::vector<std::string> proposals;
    std::function<void()> duringPrompt;
};

class PresetWindowTest : public guitest::OffscreenTest
{
protected:
    PresetWindowTest() : owner(nullptr, YString("owner"))
    {
        auto ownStyle = std::make_unique<YTexturedStyle>();
        graphtest::LoadGraphStyle(*ownStyle, "1");
        auto ownSystem = std::make_unique<YWindowSystemOffscreen>(display);
        system = ownSystem.get();
        module.CreateWindows(std::move(ownStyle), std::move(ownSystem));
        owner.CreateTopLevelWindow(nullptr, YString("owner"), 1, YPoint{0, 0}, YWindowSize{100, 100}, 0);
    }
    ~PresetWindowTest() override { YGlobalEventProcessor().Clear(); }

    template <class T> void Bind(YPresetManagerT<T>& manager, T& target, const char* typeWord)
    {
        manager.typeWord = YString(typeWord);
        manager.target = &target;
    }
    template <class T> std::string FilePath(YPresetManagerT<T>& manager)
    {
        return S(manager.GetPresetFilePath());
    }
    // The manager's window, opened over the owner as the preset button opens it, idle.
    template <class T> typename YPresetManagerT<T>::PresetWindow& Open(YPresetManagerT<T>& manager)
    {
        manager.ShowPresetWindow(&owner);
        display.AdvanceClock(YWindows::InputTimeout);
        Settle();
        return *manager.presetWindow;
    }
    void Settle()
    {
        display.RunUntilIdle();
        YGlobalEventProcessor().ExecutePendingEvents();
        display.RunUntilIdle();
    }
    // The texts of the list's rows, as "a|b|c".
    template <class W> static std::string Rows(W& window)
    {
        std::string rows;
        auto* list = window.GetPresetList();
        for (int32_t i = 0; i < list->GetItemCount(); ++i)
            rows += (i == 0 ? "" : "|") + S(list->GetItem(i)->content.GetText());
        return rows;
    }
    template <class W> static YControl* Button(W& window, bool underTree, const char* id)
    {
        YControl* host = underTree ? static_cast<YControl*>(window.GetFolderTree())
                                   : static_cast<YControl*>(window.GetPresetList());
        for (YControl* child : host->GetChildren()) {
            if (S(child->GetId()) == id)
                return child;
        }
        ADD_FAILURE() << "no button " << id;
        return nullptr;
    }
    // The requests of one type the responder saw, as "text=result".
    std::vector<std::string> Requests(YMessageRequestType type) const
    {
        std::vector<std::string> seen;
        for (const YMessageRequest& request : responder.GetRequests()) {
            if (request.type == type)
                seen.push_back(S(request.text) +
                               (type == YMessageRequestType::Prompt ? "=" + S(request.result) : ""));
        }
        return seen;
    }

    // Outlives the windows object, which deletes the style.
    SystemSandbox sandbox;
    ProposalRecorder responder;
    YMessageResponderScope scope{responder};
    YWindowsModule module;
    YWindowSystemOffscreen* system = nullptr;
    YControl owner;
};

} // namespace presetwindowtest

// The wizard's information pages (introduction, success, abort, error): the page element's children
// are steps run in order; an "info" step shows a title and a text, an "execute" step starts a
// program or opens an address. Check boxes switch labelled "execute" steps off, and the success
// page may offer the update search that runs after the wizard.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "installer_ui/YSetupPage.h"
#include "windowing/YEvent.h"

class YCheckBox;
class YStaticHeader;
class YStaticMultiLine;
class YXmlItem;

class YInfoSetupPage : public YSetupPage
{
public:
    // Without an element the page has no steps and asks to be skipped whenever it is reached.
    YInfoSetupPage(YSetupWindow* window, const YString& id, YXmlItem* element, bool updateOffer);

    // Runs the steps from the start up to the first "info"; true (skip) when there is none.
    bool Activate(int32_t direction) override;
    // Runs the steps up to the next "info" and shows it (false); true when none is left.
    bool OnNext() override;
    // Page Up, Page Down, Home and End scroll a text taller than the page.
    bool OnPageKey(YSystemEvent& event) override;
    // Runs every remaining step.
    void OnClose() override;

    // Runs steps from the cursor until an "info" step, which it gives; null at the end.
    YXmlItem* NextStep();
    // The title and the text of an "info" step: the built-in ones of a known "type", else its own.
    void GetInfoTexts(YXmlItem& info, YString& title, YString& text) const;
    // A box changed: its step's "enabled" follows its state.
    void OnChoiceChanged(YOnNotifyParams& params);

    YStaticHeader* GetHeader() const noexcept { return m_header; }
    YStaticMultiLine* GetInformation() const noexcept { return m_information; }
    // The choice boxes with their elements, in the order of their layouts from the bottom up.
    const std::vector<std::pair<YCheckBox*, YXmlItem*>>& GetChoices() const noexcept { return m_choices; }

private:
    void RunExecuteStep(YXmlItem& step);

    YStaticHeader* m_header = nullptr;
    YStaticMultiLine* m_information = nullptr;
    // What scrolls the text when it is taller than the page's room.
    YControl* m_scroller = nullptr;
    YXmlItem* m_element;
    int32_t m_cursor = 0;
    std::vector<std::pair<YCheckBox*, YXmlItem*>> m_choices;
};

// The wizard's configuration page: one box per configuration offered on this system, exactly one
// checked; Next stores the chosen configuration's id and its "setup" and "x64" settings in the
// window and refuses a 64-bit configuration on a 32-bit system. With fewer than two it is skipped.
#pragma once

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "installer_ui/YSetupPage.h"
#include "widgets/YCheckBox.h"
#include "windowing/YEvent.h"

class YXmlItem;

class YConfigurationSetupPage : public YSetupPage
{
public:
    // Throws when an offered configuration has no "name" or "id".
    YConfigurationSetupPage(YSetupWindow* window, const YString& id);
    ~YConfigurationSetupPage() override;

    // True (skip) when fewer than two configurations are offered.
    bool Activate(int32_t direction) override;
    // Whether a box is checked.
    bool CanGoNext() override;
    // Applies the checked configuration; shows an error box and throws for a 64-bit one on a
    // 32-bit system.
    bool OnNext() override;

    int32_t GetOfferedCount() const noexcept { return m_offered; }
    const YCheckBoxGroup& GetGroup() const noexcept { return m_group; }

private:
    void OnBoxChanged(YOnNotifyParams& params);

    YCheckBoxGroup m_group;
    int32_t m_offered = 0;
    std::vector<std::pair<YCheckBox*, YXmlItem*>> m_boxes;
};

// Whether the system runs 64-bit programs.
bool YIsSystem64Bit();
// Tests: the answer of YIsSystem64Bit; empty restores the system's.
void YSetSystem64BitProbe(std::function<bool()> probe);

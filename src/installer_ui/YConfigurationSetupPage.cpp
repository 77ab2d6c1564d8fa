// The configuration page: its boxes, applying the chosen configuration, and the 64-bit probe.
#include "installer_ui/YConfigurationSetupPage.h"

#include <algorithm>
#include <mutex>

#include "controls/YLayoutSide.h"
#include "controls/YStatic.h"
#include "controls/YTextLayout.h"
#include "core/YException.h"
#include "core/YFormatter.h"
#include "core/YTranslate.h"
#include "installer/InstallerTexts.h"
#include "installer_ui/InstallerUiTexts.h"
#include "installer_ui/YSetupWindow.h"
#include "lists/YMessageDialogWindow.h"
#include "xml/YXmlItem.h"

namespace {

namespace T = InstallerUiTexts;
namespace I = InstallerTexts;

constexpr uint8_t OneLine = YTextLayout::SingleLine | YTextLayout::CenterV;
// The content alignment "left,center": left, and neither top nor bottom.
constexpr uint8_t LeftCentred = 1;
constexpr int32_t BoxMinimalWidth = 400;

// Guards probe, which YIsSystem64Bit reads and YSetSystem64BitProbe replaces; touch probe only
// while holding it.
std::mutex probeLock;
std::function<bool()> probe;

// A missing attribute is read as the fallback text, so callers choose the default: "1" for a
// setting that is on unless switched off, "0" for the reverse.
int64_t NumberAttribute(const YXmlItem& item, const char* name, const char* fallback)
{
    return item.GetAttribute(YString(name), YString(fallback)).ToInt64(10);
}

} // namespace

bool YIsSystem64Bit()
{
    // The function is copied under the lock and called after the lock is released, because
    // std::mutex is not recursive: a probe that itself called YSetSystem64BitProbe would otherwise
    // block on its own thread.
    std::function<bool()> answer;
    {
        std::lock_guard<std::mutex> guard(probeLock);
        answer = probe;
    }
    // This program is built for the system it runs on: a 64-bit build runs on a 64-bit system.
    return answer ? answer() : sizeof(void*) == 8;
}

void YSetSystem64BitProbe(std::function<bool()> answer)
{
    std::lock_guard<std::mutex> guard(probeLock);
    probe = std::move(answer);
}

YConfigurationSetupPage::YConfigurationSetupPage(YSetupWindow* window, const YString& id)
    : YSetupPage(window, id)
{
    auto* header = new YStaticHeader(this, YString(T::HeaderPageId),
                                     YTranslate(YString(T::ConfigurationHeader), YString::Empty));
    (new YLayoutTop(this))->AddControl(header);
    auto* boxes = new YLayoutVertical(this);
    YXmlItemIterator configurations(&window->GetDefinition(), YString(T::ConfigurationElement));
    while (YXmlItem* configuration = configurations.Next()) {
        // A configuration without the attribute counts as offered. One set to 0 is passed over
        // before its name and id are read, so it may lack both without making the constructor
        // throw.
        if (NumberAttribute(*configuration, I::WindowsAttribute, "1") == 0) {
            continue;
        }
        YContent label;
        label.Edit().SetSTML((YFormatter(YString(T::ConfigurationLabel))
                              << configuration->GetRequiredAttribute(YString(I::NameAttribute))
                              << configuration->text)
                                 .ToString());
        label.Edit().alignment = LeftCentred;
        auto* box = new YCheckBox(this, configuration->GetRequiredAttribute(YString(I::IdAttribute)), label,
                                  YCheckBox::On);
        box->OnNotify.Connect(this, &YConfigurationSetupPage::OnBoxChanged);
        box->plastic = true;
        box->layoutRatioY = 100;
        box->minimalClientWidth = BoxMinimalWidth;
        box->minimalClientHeight = 0;
        box->autoDetectMinimalSize = false;
        m_group.Add(box);
        // Pairs the box with its element so that OnNext can get from the checked box back to the
        // configuration. The element belongs to the window's definition, which must outlive this
        // page's use of it.
        m_boxes.emplace_back(box, configuration);
        boxes->AddControl(box);
        ++m_offered;
    }
}

YConfigurationSetupPage::~YConfigurationSetupPage() = default;

bool YConfigurationSetupPage::Activate(int32_t)
{
    return m_offered < 2;
}

bool YConfigurationSetupPage::CanGoNext()
{
    return m_group.GetChecked() != nullptr;
}

bool YConfigurationSetupPage::OnNext()
{
    YCheckBox* checked = m_group.GetChecked();
    const auto found = std::find_if(m_boxes.begin(), m_boxes.end(),
                                    [checked](const auto& choice) { return choice.first == checked; });
    // With nothing checked the page lets the wizard go on and leaves the window's id, setup flag
    // and macros as they were.
    if (checked == nullptr || found == m_boxes.end()) {
        return true;
    }
    YXmlItem& configuration = *found->second;
    YSetupWindow& window = GetSetupWindow();
    window.chosenConfigurationId = configuration.GetRequiredAttribute(YString(I::IdAttribute));
    window.setupFlag = static_cast<int32_t>(NumberAttribute(configuration, T::SetupAttribute, "1"));
    const bool x64 = NumberAttribute(configuration, T::X64Attribute, "0") != 0;
    // The directories page later reads this flag through IsX64 to pick the key of a remembered
    // folder, so it must match the chosen configuration.
    window.GetPathMacros().SetX64(x64);
    // The system is asked only for a 64-bit configuration: with "x64" at 0 or absent the first
    // test already passes.
    if (!x64 || YIsSystem64Bit()) {
        window.CreatePathMacros();
        return true;
    }
    YShowError(YContent::FromText(YTranslate(YString(T::No64BitSystem), YString::Empty), OneLine), this,
               YString());
    // The user has just seen the reason, so the exception carries empty texts. Throwing leaves
    // before CreatePathMacros and without a result for the caller.
    throw YException(YString(), YString(), 0);
}

void YConfigurationSetupPage::OnBoxChanged(YOnNotifyParams&)
{
    UpdateButtons();
}

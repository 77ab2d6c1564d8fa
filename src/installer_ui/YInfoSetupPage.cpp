// The information pages: building the header, the text and the choice boxes, and running steps.
#include "installer_ui/YInfoSetupPage.h"

#include <algorithm>

#include "controls/YLayoutOccupyBorder.h"
#include "controls/YLayoutSide.h"
#include "controls/YPanel.h"
#include "controls/YStatic.h"
#include "controls/YTextLayout.h"
#include "core/YException.h"
#include "core/YFormatter.h"
#include "core/YSettings.h"
#include "core/YTranslate.h"
#include "installer/InstallerTexts.h"
#include "installer/RunModeTexts.h"
#include "installer/YPathMacros.h"
#include "installer_ui/InstallerUiTexts.h"
#include "installer_ui/WindowTexts.h"
#include "installer_ui/YSetupWindow.h"
#include "io/IoTexts.h"
#include "io/YFile.h"
#include "lists/YMessageDialogWindow.h"
#include "widgets/YCheckBox.h"
#include "widgets/YScrollBar.h"
#include "widgets/YScroller.h"
#include "xml/YXmlItem.h"

namespace {

namespace T = InstallerUiTexts;
namespace I = InstallerTexts;
namespace R = RunModeTexts;

constexpr uint8_t OneLine = YTextLayout::SingleLine | YTextLayout::CenterV;
constexpr int32_t InformationMinimalSize = 400;
constexpr int32_t ChoiceRoom = 64;

// The page's text, scrolled when it is taller than its room: the bar shows only then, and the
// page grows with the text as far as the window can.
class InformationScroller : public YScroller
{
public:
    explicit InformationScroller(YControl* parent)
        : YScroller(parent, YString(T::InformationScrollerId), VerticalBar,
                    static_cast<int32_t>(YControlType::NoBackground))
    {
        GetVerticalScrollBar()->SetVisible(false);
        plastic = true;
        layoutRatioX = 100;
        layoutRatioY = 100;
    }

    void SetText(YStaticMultiLine* text) { m_text = text; }

    void GetMinimalContentSize(int32_t& width, int32_t& height) override
    {
        width = 0;
        height = 0;
        if (m_text != nullptr) {
            width = m_text->minimalWidth;
            height = m_text->minimalHeight;
        }
    }

    // The window grows as the text would, no more: scrolling gives it no new direction to adapt in.
    void GetAdaptDirections(uint8_t& directions) override
    {
        directions = 0;
        if (m_text != nullptr)
            m_text->GetAdaptDirections(directions);
    }

    int32_t ComputePlasticSize(int32_t direction, int32_t extent) override
    {
        return m_text != nullptr ? m_text->ComputePlasticExtent(direction, extent) : 0;
    }

    void UpdateGeometry() override
    {
        if (m_text != nullptr) {
            YERWLockGuard writing(GetTreeLock(), YERWLock::ModeWrite);
            YScrollBar* bar = GetVerticalScrollBar();
            const int32_t width = GetEffectiveWidth();
            const int32_t height = GetEffectiveHeight();
            const bool scrolls = m_text->ComputePlasticExtent(0, width) > height;
            if (scrolls != bar->visible) {
                bar->visible = scrolls;
                bar->SetPosition(0, false);
            }
            // The text wraps in the room the layout leaves beside the bar, which decides how far it
            // scrolls: measured at another width, its last line could not be reached.
            const int32_t barRoom = m_barRoom >= 0 ? m_barRoom : bar->minimalWidth + BarSpace;
            YContainer* container = GetContainer();
            const int32_t textWidth = scrolls ? std::max(1, width - barRoom) : width;
            container->minimalWidth = textWidth;
            container->minimalHeight = scrolls ? m_text->ComputePlasticExtent(0, textWidth) : height;
        }
        YScroller::UpdateGeometry();
        if (m_text == nullptr || !GetVerticalScrollBar()->visible)
            return;
        YERWLockGuard writing(GetTreeLock(), YERWLock::ModeWrite);
        const int32_t area = remainingArea.right - remainingArea.left + 1;
        if (area <= 0 || GetEffectiveWidth() - area == m_barRoom)
            return;
        // The first layout with the bar tells its room: the text is measured again at that width.
        m_barRoom = GetEffectiveWidth() - area;
        YContainer* container = GetContainer();
        container->minimalWidth = area;
        container->minimalHeight = m_text->ComputePlasticExtent(0, area);
        YScroller::UpdateGeometry();
    }

    // A new text starts at its top and decides the bar again: a later step's text is set on a page
    // that is laid out already.
    void TextChanged()
    {
        {
            YERWLockGuard writing(GetTreeLock(), YERWLock::ModeWrite);
            GetVerticalScrollBar()->SetPosition(0, false);
        }
        UpdateLayout();
    }

    // Page Up, Page Down, Home, End and the wheel move the text; the arrows stay with the focus.
    bool Scroll(YSystemEvent& event)
    {
        YScrollBar* bar = GetVerticalScrollBar();
        const bool scrolling = event.type == YSystemEvent::MouseWheel || IsScrollKey(event);
        return bar->visible && scrolling && bar->OnEvent(event);
    }

private:
    static constexpr int32_t BarSpace = 2;
    YStaticMultiLine* m_text = nullptr;
    // The width that the bar and its space take from the text, once a layout has shown it.
    int32_t m_barRoom = -1;
};

YContent Markup(const YString& markup)
{
    YContent content;
    content.Edit().SetSTML(markup);
    return content;
}

YString Formatted(const YString& pattern, const YString& argument)
{
    return (YFormatter(pattern) << argument).ToString();
}

bool NameIs(const YXmlItem& item, const char* name)
{
    return YString::CompareNoCase(item.name, YString(name)) == 0;
}

int64_t NumberAttribute(const YXmlItem& item, const char* name, const char* fallback)
{
    return item.GetAttribute(YString(name), YString(fallback)).ToInt64(10);
}

} // namespace

YInfoSetupPage::YInfoSetupPage(YSetupWindow* window, const YString& id, YXmlItem* element, bool updateOffer)
    : YSetupPage(window, id), m_element(element)
{
    m_header = new YStaticHeader(this, YString(T::PageTitleId), YString());
    (new YLayoutTop(this))->AddControl(m_header);
    auto* scroller = new InformationScroller(this);
    m_scroller = scroller;
    m_information = new YStaticMultiLine(scroller->GetContainer(), YString(T::InformationId), YString(),
                                         YTextLayout::CenterV);
    m_information->minimalClientWidth = InformationMinimalSize;
    m_information->minimalClientHeight = InformationMinimalSize;
    m_information->plastic = true;
    scroller->GetContainer()->SetClientControl(m_information);
    scroller->SetText(m_information);
    SetClientControl(scroller);

    std::vector<YXmlItem*> labelled;
    if (m_element != nullptr) {
        for (YXmlItem* child : m_element->GetSubItems()) {
            if (NameIs(*child, T::ExecuteElement) && !child->text.IsEmpty()) {
                labelled.push_back(child);
            }
        }
    }
    for (auto it = labelled.rbegin(); it != labelled.rend(); ++it) {
        // A box shows its step as it is: a step switched off starts unchecked.
        const int8_t state =
            NumberAttribute(**it, I::EnabledAttribute, "1") != 0 ? YCheckBox::On : YCheckBox::Off;
        m_choices.emplace_back(new YCheckBox(this, YString(), Markup((*it)->text), state), *it);
    }
    if (updateOffer) {
        YXmlItem* update = window->GetDefinition().GetOrAddSubItem(YString(R::ExecuteUpdateElement));
        auto* box =
            new YCheckBox(this, YString(T::UpdateOfferId),
                          Markup(YTranslate(YString(T::UpdateOffer), YString::Empty)), YCheckBox::Off);
        update->SetIntAttribute(YString(I::EnabledAttribute), box->GetCheckState());
        m_choices.emplace_back(box, update);
    }
    for (const auto& [box, step] : m_choices) {
        box->OnNotify.Connect(this, &YInfoSetupPage::OnChoiceChanged);
        box->plastic = true;
        box->layoutRatioY = 0;
        (new YLayoutBottom(this))->AddControl(box);
    }
    if (!m_choices.empty()) {
        new YLayoutOccupyBorder(this, 0, 0, 0, ChoiceRoom);
    }
}

bool YInfoSetupPage::OnPageKey(YSystemEvent& event)
{
    return static_cast<InformationScroller*>(m_scroller)->Scroll(event);
}

bool YInfoSetupPage::Activate(int32_t)
{
    m_cursor = 0;
    return OnNext();
}

bool YInfoSetupPage::OnNext()
{
    YXmlItem* info = NextStep();
    if (info == nullptr) {
        return true;
    }
    YString title;
    YString text;
    GetInfoTexts(*info, title, text);
    m_header->SetText(title);
    m_information->SetContent(Markup(text));
    static_cast<InformationScroller*>(m_scroller)->TextChanged();
    return false;
}

void YInfoSetupPage::OnClose()
{
    while (NextStep() != nullptr) {
    }
}

YXmlItem* YInfoSetupPage::NextStep()
{
    while (m_element != nullptr && m_cursor < m_element->GetSubItemCount()) {
        YXmlItem* step = m_element->GetSubItem(m_cursor);
        ++m_cursor;
        if (NameIs(*step, T::InfoElement)) {
            return step;
        }
        if (NameIs(*step, T::ExecuteElement)) {
            RunExecuteStep(*step);
        }
    }
    return nullptr;
}

void YInfoSetupPage::RunExecuteStep(YXmlItem& step)
{
    YString path;
    try {
        // A file that is no full path would be looked for in the folder the installer was started from.
        path = GetSetupWindow().GetPathMacros().ExpandFullPath(
            step.GetRequiredAttribute(YString(I::DestinationAttribute)), true);
    } catch (const YException&) {
        return;
    }
    const bool wait = NumberAttribute(step, T::WaitAttribute, "0") != 0;
    const bool address = YPathMacros::IsWebAddress(path);
    if (NumberAttribute(step, I::EnabledAttribute, "1") == 0 || (!address && !YFile::Exists(path))) {
        return;
    }
    try {
        if (address && !YPathMacros::IsWebPage(path)) {
            // Only web addresses open: any other scheme could hand the address to a program.
            throw YException(
                YString(), Formatted(YTranslate(YString(IoTexts::CouldNotExecuteFile), YString::Empty), path),
                0);
        }
        YFile::Execute(path, nullptr, address ? YString() : YFile::GetDirectoryPart(path), wait);
    } catch (const YException& failure) {
        YShowError(YContent::FromText(failure.GetMessage(), OneLine), this, YString());
    }
}

void YInfoSetupPage::GetInfoTexts(YXmlItem& info, YString& title, YString& text) const
{
    const YString& product = GetSetupWindow().GetProductName();
    const YString type = info.GetAttribute(YString(T::TypeAttribute), YString());
    if (type.EqualsNoCase(YString(T::IntroductionType))) {
        title = Formatted(YString(T::IntroductionTitle), product);
        text = (YFormatter(YString(T::IntroductionText)) << product << product).ToString();
    } else if (type.EqualsNoCase(YString(T::SuccessType))) {
        title = YString(T::SuccessTitle);
        const YString pattern = YString::Concat(
            YString::Concat(YString(T::SuccessTextStart), YString(YSettings::MakerWebAddress)),
            YString(T::SuccessTextEnd));
        text = Formatted(pattern, product);
    } else if (type.EqualsNoCase(YString(T::ErrorType))) {
        title = YString(T::ErrorTitle);
        // What happened, where the installation said it; else the usual guess.
        const YString& told = GetSetupWindow().GetWhatHappened();
        text = told.IsEmpty() ? YString(T::ErrorText) : windowtexts::AsMarkup(told);
    } else if (type.EqualsNoCase(YString(T::AbortType))) {
        title = YString(T::AbortTitle);
        text = YString(T::AbortText);
    } else {
        title = info.GetAttribute(YString(T::TitleAttribute), YString());
        text = info.text;
    }
}

void YInfoSetupPage::OnChoiceChanged(YOnNotifyParams& params)
{
    const auto found = std::find_if(m_choices.begin(), m_choices.end(),
                                    [&](const auto& choice) { return choice.first == params.sender; });
    if (found != m_choices.end()) {
        found->second->SetIntAttribute(YString(I::EnabledAttribute), found->first->GetCheckState());
    }
}

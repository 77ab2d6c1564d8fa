// Context help: the help text of a control and its window built as rich text, the help viewers, and
// the help caption button's handlers.
#include "lists/YContextHelp.h"

#include <memory>
#include <vector>

#include "controls/ControlsTexts.h"
#include "controls/YControl.h"
#include "controls/YLayout.h"
#include "controls/YSTML.h"
#include "controls/YTextLayout.h"
#include "core/YEnumNames.h"
#include "core/YFormatter.h"
#include "core/YTranslate.h"
#include "io/YFile.h"
#include "io/YModule.h"
#include "lists/ListsTexts.h"
#include "lists/YDocumentation.h"
#include "lists/YMessageDialogWindow.h"
#include "lists/YViewerWindow.h"
#include "widgets/YButton.h"
#include "windowing/YSystemEvent.h"
#include "windowing/YWindows.h"
#include "xml/YXmlItem.h"

namespace {

constexpr uint8_t OneLine = YTextLayout::SingleLine | YTextLayout::CenterV;
constexpr uint8_t AllHelpModifiers = YSystemEvent::Control | YSystemEvent::Alt | YSystemEvent::Shift;

bool AllHelpModifiersHeld()
{
    return (YControl::GetMouseKeyState() & AllHelpModifiers) == AllHelpModifiers;
}

// The viewer window of the help, not shown yet.
class HelpViewer
{
public:
    HelpViewer(const YContent& content, YControl* owner, const YString& title)
        : m_window(owner, YString(ListsTexts::HelpViewerId), content, title, 1)
    {
        m_window.autoSaveState = false;
        m_window.minimalClientWidth = ListsTexts::HelpViewerMinimalWidth;
    }

    // "View in web browser" before OK in the OK button's row.
    void AddBrowserButton()
    {
        YERWLockGuard writing(m_window.GetTreeLock(), YERWLock::ModeWrite);
        auto* button = new YButton(&m_window, YString(ListsTexts::GenerateId),
                                   YContent::FromText(YTranslate(ListsTexts::ViewInWebBrowser), OneLine));
        button->SetHelp(YTranslate(ListsTexts::ViewInWebBrowserHelp));
        button->SetModalValue(static_cast<int32_t>(YModalValue::Yes));
        YLayout* row = m_window.GetButtonRow().layout;
        YButton* ok = m_window.GetButtonRow().first;
        row->RemoveControl(ok);
        row->AddControl(button);
        row->AddControl(ok);
    }

    int32_t ShowModal() { return m_window.ShowModal(YControl::KeepOwner()); }

private:
    YCursorOverrideGuard m_cursor;
    YViewerWindow m_window;
};

// The help text of the described control: its help, the help of what it holds and, when its kind
// describes itself, the kind's general usage. Empty when there is none of these.
YString BuildHelpBody(YXmlItem& item, const YString& childHelp)
{
    const YString info(ControlsTexts::DescriptionInfo);
    const YString kind(ControlsTexts::DescriptionText);
    YString body;
    bool anyHelp = false;
    if (item.HasAttribute(info) || !childHelp.IsEmpty()) {
        anyHelp = true;
        if (item.HasAttribute(info)) {
            body.Append(ControlsTexts::HelpTextSeparator);
            body.Append(item.GetAttribute(info, YString()));
        }
        body.Append(childHelp);
        if (!childHelp.IsEmpty()) {
            body.Append(ListsTexts::HelpHintStart);
            body.Append(YTranslate(ListsTexts::HelpHint));
            body.Append(ListsTexts::HelpHintEnd);
        }
    }
    std::vector<const YXmlItem*> usages;
    for (int32_t i = 0; i < item.GetSubItemCount(); ++i) {
        const YXmlItem* sub = item.GetSubItem(i);
        if (sub->name == ControlsTexts::DescriptionUsage) {
            usages.push_back(sub);
        }
    }
    if (!item.HasAttribute(kind) && usages.empty()) {
        return body;
    }
    if (!body.IsEmpty()) {
        YString heading(ListsTexts::HelpHeadingStart);
        heading.Append(YTranslate(ListsTexts::ControlMeaning));
        heading.Append(ListsTexts::HelpHeadingEnd);
        body = YString::Concat(heading, body);
    }
    if (anyHelp) {
        body.Append(ListsTexts::HelpSectionBreak);
    }
    body.Append(ListsTexts::HelpHeadingStart);
    body.Append(YTranslate(ListsTexts::GeneralControlUsage));
    body.Append(ListsTexts::HelpHeadingEnd);
    body.Append(ListsTexts::UsageStart);
    body.Append(item.GetAttribute(kind, YString()));
    for (const YXmlItem* usage : usages) {
        YFormatter line{YString(ListsTexts::UsageLine)};
        line << usage->text;
        body.Append(line.ToString());
    }
    body.Append(ListsTexts::UsageEnd);
    return body;
}

// The page of the control in the documentation folder, opened in the browser; failures are shown.
void ViewInBrowser(YControl* target)
{
    try {
        const YModule* module = YDocumentationModule();
        if (module == nullptr) {
            return;
        }
        const YString folder =
            YFile::ResolveRelativePath(module->GetOwnDataPath(), YString(ListsTexts::DocumentationsFolder));
        YString name = YWithoutMakerName(target->GetId());
        // The id names a folder: one that is no plain file name becomes a fixed name instead.
        if (!YFile::IsSafeName(name)) {
            name = YString(ListsTexts::FallbackPageName);
        }
        const YString pageFolder = YFile::SafeJoin(folder, name);
        YFile::CreatePath(pageFolder);
        const YString page =
            YFile::Combine(pageFolder, YString::Concat(name, YString(ListsTexts::DocumentationPageSuffix)));
        target->ExportDocumentation(page);
        // The page is a file this program has just written: it opens as a document, not as an
        // address.
        YFile::OpenDocument(page);
    } catch (const YException& error) {
        YShowError(YContent::FromText(error.GetMessage(), OneLine), target, YString());
    }
}

} // namespace

YString YWindows::CollectChildHelp(int32_t, YControl* control)
{
    return control->BuildHelpText();
}

YContextHelpText YBuildContextHelp(int32_t mode, YControl* control)
{
    YContextHelpText help;
    YXmlItem item;
    YControl* target = control;
    // The controls passed on the way still give what the target does not write over.
    while (target->GetWindow() != target && target->useParentHelp) {
        target->Describe(item);
        target = target->GetParent();
    }
    target->Describe(item);
    help.target = target;
    const YString body = BuildHelpBody(item, YGetWindows() != nullptr
                                                 ? YGetWindows()->CollectChildHelp(mode, target)
                                                 : target->BuildHelpText());
    if (!body.IsEmpty()) {
        for (const char* tagSet : ListsTexts::HelpTagSets) {
            help.text.Append(tagSet);
        }
        help.text.Append(body);
    }
    return help;
}

void YWindows::ShowContextHelp(int32_t mode, YControl* control)
{
    if (control == nullptr) {
        return;
    }
    const YContextHelpText help = YBuildContextHelp(mode, control);
    YControl* target = help.target;
    if (!help.text.IsEmpty()) {
        auto document = std::make_unique<YSTML>();
        document->Parse(help.text);
        if (YShowHelpViewerWithBrowserButton(YContent::FromSTML(document.release()), target->GetWindow(),
                                             YString())) {
            ViewInBrowser(target);
        }
    } else if (mode == 1) {
        YShowHelpViewer(YContent::FromText(YTranslate(ListsTexts::NoHelp), OneLine), target->GetWindow(),
                        YString());
    }
}

void YShowHelpViewer(const YContent& content, YControl* owner, const YString& title)
{
    HelpViewer viewer(content, owner, title);
    viewer.ShowModal();
}

bool YShowHelpViewerWithBrowserButton(const YContent& content, YControl* owner, const YString& title)
{
    HelpViewer viewer(content, owner, title);
    viewer.AddBrowserButton();
    return viewer.ShowModal() == static_cast<int32_t>(YModalValue::Yes);
}

void YControl::OnHelpButtonClicked(YOnClickParams&)
{
    if (!AllHelpModifiersHeld()) {
        ShowContextHelp(1, this);
        return;
    }
    YGenerateDocumentation(this);
}

void YControl::OnHelpButtonMiddleClicked(YOnClickParams&)
{
    if (AllHelpModifiersHeld()) {
        SaveScreenshot();
    }
}

// The update manager's lists of offered updates and packages, and the summary below them.
#include "controls/YPanel.h"
#include "controls/YStatic.h"
#include "controls/YTextLayout.h"
#include "core/YException.h"
#include "core/YFormatter.h"
#include "core/YTranslate.h"
#include "installer/InstallerTexts.h"
#include "installer_ui/InstallerUiTexts.h"
#include "installer_ui/YUpdateInstallerWindow.h"
#include "widgets/YButton.h"

namespace {

namespace T = InstallerUiTexts;
namespace I = InstallerTexts;

// Shows the offered updates and packages as list rows and totals what will be processed.
// RequestIndex fills the two offer vectors, rebuilds both lists, then calls UpdateSummary, which
// reads the package rows' check marks back by index. That order matters, because row i of the
// package list has to stand for entry i of the package vector. Each later change of a package's
// check mark runs the summary again.
constexpr int32_t ListMinimalHeight = 150;

// For display and totals only: "12abc" counts as 12 here, while DownloadAndInstall refuses a size
// that is not all digits.
int64_t Size(const YXmlItem& item)
{
    // Only the leading digits count; none count as 0.
    return item.GetRequiredAttribute(YString(T::SizeAttribute)).ToInt64(10);
}

YString RowMarkup(const YXmlItem& item)
{
    YDateTime time;
    time.FromText(item.GetRequiredAttribute(YString(T::TimeAttribute)));
    YString description = item.text;
    // Line breaks vanish without a blank in their place, so "a\nb" becomes "ab"; the row is laid
    // out as a single line.
    description.ReplaceChar(u'\n', YString());
    YFormatter row{YString(T::UpdateRow)};
    row << YString::FromByteSize(Size(item)) << time.ToDisplayText()
        << item.GetRequiredAttribute(YString(I::NameAttribute)) << description;
    return row.ToString();
}

} // namespace

YUpdateInstallerWindow::ListBoxType::ListBoxType(YControl* parent, const YString& id,
                                                 const std::vector<YXmlItem*>& offered)
    : YListBox(parent, id), m_offered(offered)
{
    SetItemHeight(0);
    minimalClientHeight = ListMinimalHeight;
}

void YUpdateInstallerWindow::ListBoxType::Rebuild()
{
    YERWLockGuard writing(GetTreeLock(), YERWLock::ModeWrite);
    RemoveAllItems();
    // Rows follow the vector's order, which the index lookup in UpdateSummary depends on.
    for (YXmlItem* offered : m_offered) {
        YContent content;
        content.Edit().SetSTML(RowMarkup(*offered));
        content.Edit().textFormat |= YTextLayout::SingleLine;
        auto* row = new YListBoxItem(content);
        row->flags = YListBoxItem::Enabled | YListBoxItem::HasCheckBox;
        AddItem(row);
    }
    EnsureItemList();
    Actualise();
}

bool YUpdateInstallerWindow::ListBoxType::IsRowChecked(int32_t index)
{
    YERWLockGuard reading(GetTreeLock(), YERWLock::ModeRead);
    // An index without a row counts as unchecked, and any nonzero check state counts as checked.
    return IsValidIndex(index) && (GetItemFlags(index) & YListBoxItem::CheckStateMask) != 0;
}

void YUpdateInstallerWindow::UpdateSummary()
{
    int64_t updatesSize = 0;
    for (const YXmlItem* update : m_offeredUpdates) {
        updatesSize += Size(*update);
    }
    int64_t packagesSize = 0;
    int32_t checked = 0;
    for (size_t i = 0; i < m_offeredPackages.size(); ++i) {
        if (m_packagesList->IsRowChecked(static_cast<int32_t>(i))) {
            ++checked;
            packagesSize += Size(*m_offeredPackages[i]);
        }
    }
    // Updates always count, packages only when checked: 2 updates and 1 of 5 packages give 3.
    m_itemsToProcess = static_cast<int32_t>(m_offeredUpdates.size()) + checked;
    m_processButton->SetEnabled(m_itemsToProcess > 0);
    YFormatter summary(YTranslate(YString(T::UpdateSummary), YString::Empty));
    // With updates of 100 and 200 bytes and packages of 50 (checked) and 70, the values are 2,
    // 300, 1, 2, 50 and 350.
    summary << YString::FromInt64(static_cast<int64_t>(m_offeredUpdates.size()))
            << YString::FromByteSize(updatesSize) << YString::FromInt64(checked)
            << YString::FromInt64(static_cast<int64_t>(m_offeredPackages.size()))
            << YString::FromByteSize(packagesSize) << YString::FromByteSize(updatesSize + packagesSize);
    m_summaryText = summary.ToString();
    YContent content;
    content.Edit().SetSTML(m_summaryText);
    YERWLockGuard writing(GetTreeLock(), YERWLock::ModeWrite);
    m_summary->SetMultiLineContent(content);
    // Larger numbers may take another line: the lists give the summary its whole height.
    m_settingsPanel->UpdateLayout();
}

void YUpdateInstallerWindow::OnPackageCheckChanged(YOnItemParams<YListBoxItem*>&)
{
    // Everything is counted afresh, so no running total can drift from the check marks.
    UpdateSummary();
}

// The folder chooser window.
#include "lists/YDirectoryDialog.h"

#include "controls/YLayoutSide.h"
#include "controls/YPanel.h"
#include "lists/ListsTexts.h"
#include "lists/YDirectoryTree.h"

// The tree is built first because its own constructor installs the root, and AddCommandButtons
// reads that root's path: an empty one adds the place buttons and the Drives menu.
YDirectoryDialog::YDirectoryDialog(const YString& id, const YString& caption, const YString& rootPath,
                                   bool withButtons)
    : YWindow(nullptr, id, caption, 1)
{
    YERWLockGuard writing(GetTreeLock(), YERWLock::ModeWrite);
    m_tree = new YDirectoryTreeControl(this, YString(ListsTexts::DirectoryTreeId), rootPath, false, true);
    m_tree->minimalClientWidth = 300;
    m_tree->minimalClientHeight = 300;
    m_tree->AddCommandButtons(nullptr, false);
    SetClientControl(m_tree);
    m_custom = new YContainer(this, YString(ListsTexts::CustomAreaId));
    // Without buttons, m_buttons keeps its default state and GetButtons returns that.
    if (withButtons) {
        m_buttons = YButtonRow::CreateOkCancel(this, true);
    }
    (new YLayoutBottom(this))->AddControl(m_custom);
}

YString YDirectoryDialog::GetDirectory()
{
    // Over the whole computer this is an empty string while the root row is selected or nothing
    // is.
    return m_tree->GetCurrentItemPath();
}

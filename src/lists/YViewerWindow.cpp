// The read-only viewer window.
#include "lists/YViewerWindow.h"

#include "core/YEnumNames.h"
#include "core/YTranslate.h"
#include "lists/ListsTexts.h"
#include "widgets/YScroller.h"

namespace {

YString TitleOrInformation(const YString& title)
{
    return title.IsEmpty() ? YTranslate(YString(ListsTexts::InformationTitle), YString::Empty) : title;
}

} // namespace

YViewerWindow::YViewerWindow(YControl* owner, const YString& id, const YContent& content,
                             const YString& title, int32_t windowKind)
    : YWindow(owner, id, TitleOrInformation(title), windowKind)
{
    // The tree's write lock is held from here to the end of the constructor, because the viewer
    // and the buttons join the window in this body.
    YERWLockGuard writing(GetTreeLock(), YERWLock::ModeWrite);
    m_viewer = new YViewer(this, YString(ListsTexts::ViewerId), content, true);
    m_viewer->SetControlType(static_cast<int32_t>(YControlType::NoBackground));
    SetClientControl(m_viewer);
    // False leaves out Cancel: a read-only view has no change to discard.
    m_buttons = YButtonRow::CreateOkCancel(this, false);
}

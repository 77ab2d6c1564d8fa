// Control state: what each control writes into a state item and reads back (collapsed, caption
// toggles, a window's placement, one sub-element per child), and the window-state files in the
// program's own data folder that keep it between runs.
#include <algorithm>
#include <cstdint>
#include <limits>
#include <string_view>

#include "controls/ControlsTexts.h"
#include "controls/YControl.h"
#include "core/YException.h"
#include "io/YFile.h"
#include "io/YModule.h"
#include "styles/YCaptionButton.h"
#include "styles/YStyle.h"
#include "windowing/YWindowSystem.h"
#include "windowing/YWindows.h"
#include "windowing/YWindowsModule.h"
#include "xml/YXmlItem.h"

namespace {

// Stored in "windowposx" when nothing is stored: the position is absent.
constexpr int64_t NoPosition = 2147483647;

int64_t ReadInteger(YXmlItem& item, const char* name, int64_t fallback)
{
    return item.HasAttribute(name) ? item.GetCachedAttribute().ToInt64() : fallback;
}

// Placement values kept to 32 bits, so that sums of two of them cannot overflow 64 bits, while a
// value beyond 32 bits still fails the bounds test as it would unclamped.
int64_t ReadPlacement(YXmlItem& item, const char* name, int64_t fallback)
{
    return std::clamp<int64_t>(ReadInteger(item, name, fallback), std::numeric_limits<int32_t>::min(),
                               std::numeric_limits<int32_t>::max());
}

// A child's state goes into a sub-element named by its id; an id the reader would not give back
// as one element name (a blank or a markup character in it) would damage the whole file.
bool IsElementName(const YString& id)
{
    if (id.IsEmpty()) {
        return false;
    }
    const std::string_view markup(ControlsTexts::MarkupCharacters);
    for (int32_t i = 0; i < id.GetLength(); ++i) {
        const YChar c = id.GetChar(i);
        if (c <= u' ' || c == 0x7F ||
            (c < 0x80 && markup.find(static_cast<char>(c)) != std::string_view::npos)) {
            return false;
        }
    }
    return true;
}

// The data folder of the program: the module that made the windows, else the process's module. A
// module without a name has no folder of its own.
const YModule* StateModule()
{
    const YWindows* windows = YGetWindows();
    const YModule* module =
        windows != nullptr && windows->GetModule() != nullptr ? windows->GetModule() : YGetModuleInstance();
    return module != nullptr && !module->name.IsEmpty() ? module : nullptr;
}

} // namespace

void YControl::SaveState(YXmlItem& item)
{
    YERWLockGuard reading(GetTreeLock(), YERWLock::ModeRead);
    if (collapsable) {
        item.SetIntAttribute("collapsed", collapsed ? 1 : 0);
    }
    for (const std::unique_ptr<YObject>& object : m_captionButtons) {
        if (const auto* button = dynamic_cast<const YCaptionButton*>(object.get())) {
            button->SaveState(item);
        }
    }
    if (IsTopLevelWindow()) {
        SaveWindowPlacement(item);
    }
    if (!saveSubControlState) {
        return;
    }
    for (YControl* child : m_children) {
        if (!child->enableSaveState || !IsElementName(child->m_id)) {
            continue;
        }
        const bool existed = item.FindSubItem(child->m_id) != nullptr;
        YXmlItem* sub = item.GetOrAddSubItem(child->m_id);
        child->SaveState(*sub);
        if (!existed && sub->GetAttributeCount() == 0 && sub->GetSubItemCount() == 0 && sub->text.IsEmpty()) {
            sub->Delete();
        }
    }
}

void YControl::SaveWindowPlacement(YXmlItem& item)
{
    if (saveWindowPos) {
        item.SetIntAttribute("windowposx", x);
        item.SetIntAttribute("windowposy", y);
    }
    if (!saveWindowSize) {
        return;
    }
    if (IsMaximized()) {
        item.SetIntAttribute("maximized", 1);
        return;
    }
    item.SetIntAttribute("windowsizex", width);
    item.SetIntAttribute("windowsizey", height);
    item.RemoveAttribute("maximized");
}

void YControl::LoadState(YXmlItem& item)
{
    YERWLockGuard writing(GetTreeLock(), YERWLock::ModeWrite);
    if (collapsable) {
        SetCollapsed(ReadInteger(item, "collapsed", 0) != 0);
    }
    if (saveSubControlState) {
        for (const std::unique_ptr<YObject>& object : m_captionButtons) {
            if (auto* button = dynamic_cast<YCaptionButton*>(object.get())) {
                button->LoadState(item);
            }
        }
    }
    if (IsTopLevelWindow() && (saveWindowPos || saveWindowSize)) {
        LoadWindowPlacement(item);
    }
    if (!saveSubControlState) {
        return;
    }
    for (YControl* child : std::vector<YControl*>(m_children)) {
        if (!child->enableSaveState || !IsElementName(child->m_id)) {
            continue;
        }
        if (YXmlItem* sub = item.FindSubItem(child->m_id)) {
            child->LoadState(*sub);
        }
    }
}

void YControl::LoadWindowPlacement(YXmlItem& item)
{
    if (ReadInteger(item, "maximized", 0) != 0) {
        Maximize();
        skipCentringAfterLoading = true;
        return;
    }
    const int64_t storedX = ReadInteger(item, "windowposx", NoPosition);
    if (storedX == NoPosition) {
        return;
    }
    // The minimal sizes computed here serve the bounds below only: the first layout computes them
    // again in full, default sizes first, so that a window opened with its saved state is laid out
    // as one opened without.
    struct ComputeAgainAtFirstLayout
    {
        YControl& window;
        bool active;
        ~ComputeAgainAtFirstLayout()
        {
            if (active) {
                window.minimalSizesDone = false;
            }
        }
    } again{*this, !minimalSizesDone};
    if (!minimalSizesDone) {
        ComputeMinimalSizes();
    }
    // In 64 bits: stored values near the integer limits must fail the bounds test, not wrap past it.
    int64_t left = ReadPlacement(item, "windowposx", x);
    int64_t top = ReadPlacement(item, "windowposy", y);
    int64_t w = ReadPlacement(item, "windowsizex", width);
    int64_t h = ReadPlacement(item, "windowsizey", height);
    // A size of nothing is no size: the minimal one, or the current one when there is none.
    if (w <= 0) {
        w = minimalWidth > 0 ? minimalWidth : width;
    }
    if (h <= 0) {
        h = minimalHeight > 0 ? minimalHeight : height;
    }
    const YPoint corner{static_cast<int32_t>(left), static_cast<int32_t>(top)};
    const YRect area = WindowSystem()->GetWorkArea(&corner);
    const int64_t areaWidth = area.GetWidth();
    const int64_t areaHeight = area.GetHeight();
    // Measured from the work area's corner, so that a monitor left of or above the primary one,
    // or a narrower one beside it, keeps its windows where the user left them.
    const int64_t fromLeft = left - area.left;
    const int64_t fromTop = top - area.top;
    if (fromLeft < -areaWidth || fromTop < -areaHeight || fromLeft + w - 1 >= 2 * areaWidth ||
        fromTop + h - 1 >= 2 * areaHeight) {
        return;
    }
    if (left + w - 1 > area.right) {
        left = area.right - w + 1;
    }
    if (left < area.left) {
        left = area.left;
    }
    if (top + h - 1 > area.bottom) {
        top = area.bottom - h + 1;
    }
    if (top < area.top) {
        top = area.top;
    }
    const auto newWidth = static_cast<int32_t>(std::min(w, areaWidth));
    const auto newHeight = static_cast<int32_t>(std::min(h, areaHeight));
    if (collapsed) {
        // The stored size is the expanded one; the native window takes the collapsed size.
        width = std::max(newWidth, minimalWidth);
        height = std::max(newHeight, minimalHeight);
        if (YStyle* current = GetStyle()) {
            YObject* record = nullptr;
            current->GetCaptionExtent(this, record, collapsedHeight);
        }
    }
    const int32_t effectiveWidth = collapsed ? GetEffectiveWidth() : newWidth;
    const int32_t effectiveHeight = collapsed ? GetEffectiveHeight() : newHeight;
    const auto placedX = static_cast<int32_t>(left);
    const auto placedY = static_cast<int32_t>(top);
    SetWindowRectangle(YRect{placedX, placedY, placedX + effectiveWidth - 1, placedY + effectiveHeight - 1});
    skipCentringAfterLoading = true;
}

YString YControl::GetWindowStateFileName()
{
    YERWLockGuard reading(GetTreeLock(), YERWLock::ModeRead);
    const YModule* module = StateModule();
    // An id names a file only as one plain name: none from XML may reach outside the data folder.
    if (module == nullptr || !YFile::IsSafeName(m_id)) {
        return YString();
    }
    return YFile::SafeJoin(module->GetOwnDataPath(), YString::Concat(m_id, ControlsTexts::StateFileExtension),
                           YFile::NameSeparators::None);
}

void YControl::SaveWindowStateFile()
{
    YERWLockGuard reading(GetTreeLock(), YERWLock::ModeRead);
    const YString path = GetWindowStateFileName();
    if (path.IsEmpty()) {
        return;
    }
    try {
        YXmlItem state{YString(ControlsTexts::StateRoot)};
        SaveState(state);
        state.SaveToFile(path, false, YString(ControlsTexts::StateEncoding));
    } catch (const YException&) {
        // The window closes as usual; the previous file, if any, stays whole.
    }
}

void YControl::LoadWindowStateFile()
{
    YERWLockGuard writing(GetTreeLock(), YERWLock::ModeWrite);
    const YString path = GetWindowStateFileName();
    if (path.IsEmpty() || !YFile::Exists(path)) {
        return;
    }
    try {
        YXmlItem state;
        state.LoadFromFile(path);
        LoadState(state);
    } catch (const YException&) {
        // A damaged file: the window opens with its defaults.
    }
}

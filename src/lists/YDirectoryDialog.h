// The modal folder chooser: a folder tree with its command buttons, an empty area for a caller's
// own controls, and OK and Cancel.
#pragma once

#include "controls/YWindow.h"
#include "widgets/YButton.h"

class YContainer;
class YDirectoryTreeControl;

class YDirectoryDialog : public YWindow
{
public:
    // The id names the window's saved state (empty: none); the caller translates the caption; an
    // empty root path shows the whole computer.
    YDirectoryDialog(const YString& id, const YString& caption, const YString& rootPath, bool withButtons);

    // The selected folder's path, or the root path while nothing is selected.
    YString GetDirectory();

    YDirectoryTreeControl* GetTree() const noexcept { return m_tree; }
    YContainer* GetCustomArea() const noexcept { return m_custom; }
    const YButtonRow& GetButtons() const noexcept { return m_buttons; }

private:
    YDirectoryTreeControl* m_tree = nullptr;
    YContainer* m_custom = nullptr;
    YButtonRow m_buttons;
};

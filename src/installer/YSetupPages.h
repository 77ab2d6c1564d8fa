// What the install and uninstall threads use of the installer windows: the setup wizard and its
// processing page, and the uninstaller window. The windows implement these with their own
// fields and controls; the threads call them from their worker thread, so the text and bar
// operations take the controls' own locks.
#pragma once

#include <cstdint>

#include "core/YString.h"
#include "installer/YInstallProgressView.h"

class YLargeResourceLibrary;
class YPathMacros;
class YXmlItem;

// The setup wizard's fields.
class YSetupWindowFields
{
public:
    virtual ~YSetupWindowFields() = default;
    // The install definition: the container's index, with the wizard's choices in it.
    virtual YXmlItem& GetDefinition() = 0;
    // The container that holds the stored files.
    virtual YLargeResourceLibrary& GetContainer() = 0;
    // Non-zero when the installation is made for all users.
    virtual int32_t GetAdminRights() = 0;
    virtual YPathMacros& GetPathMacros() = 0;
    // Receives the full path of the installed setup program once it is written.
    virtual void SetInstalledSetupPath(const YString& path) = 0;
};

// The wizard's processing page: its four display fields and its main path.
class YProcessingPageFields : public YInstallProgressView
{
public:
    virtual YSetupWindowFields& GetWindow() = 0;
    // The "path" of the definition's first "directory".
    virtual YString GetMainPath() = 0;
};

// The uninstaller window's fields.
class YUninstallWindowFields
{
public:
    virtual ~YUninstallWindowFields() = default;
    // The loaded "setup.state".
    virtual YXmlItem& GetState() = 0;
    // The main installation folder: the folder the state was loaded from (its "mainpath" may spell
    // it otherwise, or spell a folder that has gone).
    virtual YString GetMainPath() = 0;
    // The text control for progress messages and the progress bar; either may be null.
    virtual YInstallTextView* GetMessageText() = 0;
    virtual YInstallProgressBar* GetProgressBar() = 0;
    // Whether the window holds the installation (from before it read the state); else the removal
    // takes the hold itself.
    virtual bool HoldsInstallation() { return false; }
};

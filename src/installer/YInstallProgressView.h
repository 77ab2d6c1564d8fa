// The fields of the installer windows that the install engine writes: text displays (the
// processing page's "Info" and "FileInfo", the uninstaller's message text) and progress bars
// ("TotalProgess", "OpProgress"). The windows implement them with their controls' own locked
// operations, since the engine calls them from its worker thread.
#pragma once

#include "core/YString.h"

class YInstallTextView
{
public:
    virtual ~YInstallTextView() = default;
    // Replaces the shown text.
    virtual void SetText(const YString& text) = 0;
};

class YInstallProgressBar
{
public:
    virtual ~YInstallProgressBar() = default;
    // Sets the range and the position within it together.
    virtual void SetProgress(double minimum, double maximum, double value) = 0;
};

// The processing page's four display fields; any of them may be absent (null).
class YInstallProgressView
{
public:
    virtual ~YInstallProgressView() = default;
    virtual YInstallTextView* GetStatusText() = 0;       // "Info"
    virtual YInstallTextView* GetFileInfoText() = 0;     // "FileInfo"
    virtual YInstallProgressBar* GetTotalProgress() = 0; // "TotalProgess"
    virtual YInstallProgressBar* GetFileProgress() = 0;  // "OpProgress"
};

// The install engine's display fields over a window's controls: a static's text and a progress
// bar. They change the controls through the controls' own locked operations, since the engine
// calls them from its worker thread.
#pragma once

#include "installer/YInstallProgressView.h"

class YProgressBar;
class YStatic;

// One line of text in the static.
struct YStaticInstallText : YInstallTextView
{
    YStatic* control = nullptr;
    void SetText(const YString& text) override;
};

struct YProgressBarInstallView : YInstallProgressBar
{
    YProgressBar* control = nullptr;
    void SetProgress(double minimum, double maximum, double value) override;
};

// The engine's progress through one item's files, shown as that item's share of a bar whose range
// counts the items: the range stays, and the item's last byte reaches the next whole item.
struct YItemShareInstallView : YInstallProgressBar
{
    YProgressBar* control = nullptr;
    // The items done before the one being installed.
    double itemsDone = 0;
    void SetProgress(double minimum, double maximum, double value) override;
};

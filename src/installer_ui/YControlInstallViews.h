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

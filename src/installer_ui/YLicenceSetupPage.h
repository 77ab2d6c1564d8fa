// The wizard's licence page: the agreement text from the container, read-only, and the box the user
// checks to agree; Next stays disabled until it is checked.
#pragma once

#include "installer_ui/YSetupPage.h"
#include "windowing/YEvent.h"

class YCheckBox;
class YMultiLineEdit;
class YXmlItem;

class YLicenceSetupPage : public YSetupPage
{
public:
    // Throws when the element's stored file cannot be read.
    YLicenceSetupPage(YSetupWindow* window, const YString& id, YXmlItem& licence);

    // Whether the agreement box is checked (or grayed).
    bool CanGoNext() override;

    // The stored bytes as text: UTF-8 when they are valid UTF-8, else Windows-1252; a NUL becomes a
    // line feed and other control characters but tab and line feed are dropped.
    static YString DecodeLicenceText(const std::string& bytes);

    YCheckBox* GetAgreement() const noexcept { return m_agreement; }
    YMultiLineEdit* GetText() const noexcept { return m_text; }

private:
    void OnAgreementChanged(YOnNotifyParams& params);

    YCheckBox* m_agreement = nullptr;
    YMultiLineEdit* m_text = nullptr;
};

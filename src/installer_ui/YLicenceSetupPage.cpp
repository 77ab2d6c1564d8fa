// The licence page: reading and decoding the agreement text, and the agreement box.
#include "installer_ui/YLicenceSetupPage.h"

#include <memory>
#include <string>

#include "controls/YLayoutSide.h"
#include "controls/YStatic.h"
#include "controls/YTextLayout.h"
#include "core/YByteBlock.h"
#include "core/YEncoding.h"
#include "core/YTranslate.h"
#include "installer_ui/InstallerUiTexts.h"
#include "installer_ui/YSetupWindow.h"
#include "io/YLargeResourceLibrary.h"
#include "widgets/YCheckBox.h"
#include "widgets/YEdit.h"
#include "xml/YXmlItem.h"

namespace {

namespace T = InstallerUiTexts;

constexpr uint8_t Wrapping = YTextLayout::CenterV;
constexpr int32_t ReadPiece = 64 * 1024;

// Reads piece by piece until a read gives zero or less, so a short read does not end the text
// early; an empty stream gives an empty string.
std::string ReadAll(YStream& stream)
{
    std::string bytes;
    char piece[ReadPiece];
    for (;;) {
        const int32_t count = stream.Read(piece, ReadPiece);
        if (count <= 0) {
            return bytes;
        }
        bytes.append(piece, static_cast<size_t>(count));
    }
}

// UTF-8 decoding keeps each byte it cannot decode as U+DC00 + byte; no valid text gives those.
bool HoldsUndecodedBytes(const std::u16string& text)
{
    for (char16_t ch : text) {
        if (ch >= 0xDC80 && ch <= 0xDCFF) {
            return true;
        }
    }
    return false;
}

} // namespace

YLicenceSetupPage::YLicenceSetupPage(YSetupWindow* window, const YString& id, YXmlItem& licence)
    : YSetupPage(window, id)
{
    // The text is read and decoded before any control is made, so a failed read leaves the
    // constructor with no header, text or box added.
    YString text;
    {
        // The block closes the stream as soon as the bytes are decoded; the controls below need
        // only the text.
        std::unique_ptr<YLargeResourceLibraryStream> stream = window->GetContainer().OpenEntry(licence);
        text = DecodeLicenceText(ReadAll(*stream));
    }
    auto* header = new YStaticHeader(this, YString(T::HeaderPageId),
                                     YTranslate(YString(T::LicenceHeader), YString::Empty));
    (new YLayoutTop(this))->AddControl(header);
    m_text = new YMultiLineEdit(this, YString(T::LicenceEditId), text, false);
    m_text->SetReadOnly(true);
    SetClientControl(m_text);
    // The definition's label stands as it is written, and wraps: what is agreed to is read whole.
    const YString label = licence.HasAttribute(YString(T::AgreeTextAttribute))
                              ? licence.GetCachedAttribute()
                              : YTranslate(YString(T::LicenceAgreement), YString::Empty);
    // The box starts unchecked, so CanGoNext refuses until the user acts.
    m_agreement =
        new YCheckBox(this, YString(T::LicenceAgreeId), YContent::FromText(label, Wrapping), YCheckBox::Off);
    m_agreement->plastic = true;
    m_agreement->OnNotify.Connect(this, &YLicenceSetupPage::OnAgreementChanged);
    (new YLayoutBottom(this))->AddControl(m_agreement);
}

bool YLicenceSetupPage::CanGoNext()
{
    // Asks the box itself each time; no copy of its state is kept that could fall out of step.
    return m_agreement->GetCheckState() != YCheckBox::Off;
}

void YLicenceSetupPage::OnAgreementChanged(YOnNotifyParams&)
{
    // The new state need not be passed on, as CanGoNext reads it from the box.
    UpdateButtons();
}

YString YLicenceSetupPage::DecodeLicenceText(const std::string& bytes)
{
    std::u16string decoded = YString::FromUtf8(bytes).ToStdU16();
    // One undecodable byte switches the whole text to the fallback: a lone 0xE9 comes out as
    // U+DCE9, which lies in the range looked for.
    if (HoldsUndecodedBytes(decoded)) {
        // The fallback starts again from the raw bytes, not from the first decoding's result.
        const YSharedByteBlock block =
            YSharedByteBlock::FromBytes(bytes.data(), static_cast<int32_t>(bytes.size()));
        decoded = YEncoding::GetCodec(YString(T::LicenceFallbackEncoding)).Decode(block).ToStdU16();
    }
    std::u16string text;
    // Each character gives at most one, so this room is enough.
    text.reserve(decoded.size());
    for (char16_t ch : decoded) {
        // Tested before the filter below, which would drop a NUL and run two lines together. "A",
        // NUL, "B", CR, LF becomes "A", LF, "B", LF.
        if (ch == 0) {
            text.push_back(u'\n');
        } else if (ch >= 32 || ch == u'\t' || ch == u'\n') {
            text.push_back(ch);
        }
    }
    return YString::FromUtf16(text);
}

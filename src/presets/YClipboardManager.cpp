// The clipboard manager's shared steps: the owner's lock, the format's registration, reading the
// clipboard's document and what follows a paste; and how an envelope keeps its limits.
#include "presets/YClipboardManager.h"

#include <iterator>

#include "controls/YControl.h"
#include "controls/YFormOwner.h"
#include "core/YException.h"
#include "core/YTranslate.h"
#include "core/YFormatter.h"
#include "io/YMessageService.h"
#include "presets/PresetTexts.h"
#include "presets/YPresetFileCommands.h"
#include "windowing/YEventProcessor.h"

namespace {

// The envelope's limits as its XML form names them, with the envelope's field of each.
struct Limit
{
    const char* name;
    double YEnvelope::*field;
};
constexpr Limit Limits[] = {{"MinX", &YEnvelope::MinX},
                            {"MinY", &YEnvelope::MinY},
                            {"MaxX", &YEnvelope::MaxX},
                            {"MaxY", &YEnvelope::MaxY}};

} // namespace

void YClipboardTarget<YEnvelope>::Load(YEnvelope& target, YXmlItem& root)
{
    // The XML form reads a missing limit as its default; the envelope's own stands in for it, so
    // that the points are brought into the range the envelope has. The number in the document has
    // twelve digits: the exact limit is put back afterwards.
    bool kept[std::size(Limits)] = {};
    double own[std::size(Limits)] = {};
    for (size_t i = 0; i < std::size(Limits); ++i) {
        const YString name(Limits[i].name);
        own[i] = target.*Limits[i].field;
        kept[i] = !root.HasAttribute(name);
        if (kept[i]) {
            root.SetAttributeNumber(name, target.*Limits[i].field);
        }
    }
    target.Serialize(YXmlArchive{0, &root});
    for (size_t i = 0; i < std::size(Limits); ++i) {
        if (kept[i]) {
            target.*Limits[i].field = own[i];
        }
    }
    target.Normalize();
}

YClipboardManagerBase::~YClipboardManagerBase() = default;

YERWLock* YClipboardManagerBase::OwnerLock() const noexcept
{
    return ownerControl != nullptr ? ownerControl->GetTreeLock() : nullptr;
}

void YClipboardManagerBase::RegisterFormat()
{
    if (formatId == 0) {
        formatId = YClipboard::RegisterFormat(formatName);
    }
}

void YClipboardManagerBase::ReadDocument(YXmlItem& root)
{
    YClipboard::GetXml(formatId, root);
}

void YClipboardManagerBase::AfterPaste(YObject* sender)
{
    if (updateOwnerAfterPaste && ownerControl != nullptr) {
        ownerControl->UpdateLayout();
    }
    changeEvent.Post(&YGlobalEventProcessor(), YOnNotifyParams{nullptr, sender});
}

bool YClipboardManagerBase::ChooseFile(bool save, YString& path) const
{
    const YString& given = save ? fileText2 : fileText1;
    const YString title =
        given.IsEmpty() ? YTranslate(save ? PresetTexts::SaveFileTitle : PresetTexts::LoadFileTitle) : given;
    return YChoosePresetFile(YString::Concat(formatName, YString(PresetTexts::FileDialogIdEnding)), save, title,
                             fileTypeText, YString(fileTypeWord != nullptr ? fileTypeWord : ""), ownerControl,
                             path);
}

void YClipboardManagerBase::ShowFileError(const char* text, const YString& path)
{
    YMessageService::ShowError((YFormatter(YTranslate(text)) << path).ToString());
}

void YClipboardManagerBase::Guarded(const char* place, const std::function<void()>& operation) noexcept
{
    try {
        operation();
    } catch (const YException&) {
    } catch (...) {
        YReportUnexpectedException(YString(place));
    }
}

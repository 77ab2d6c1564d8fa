/*
 * Builds the modal windows that edit a style while it is in use. The handlers for colours,
 * presets, sizes, style choice, loading and cancelling all hand their change to ChangeStyle, which
 * parses the definition again and undoes the change on an exception. The base window serves a
 * plain YBaseStyle, while the textured window asks for an empty panel and arranges the same
 * helpers with its own list and trackers. Changes take effect at once, so OK only closes the
 * window and Cancel has to restore what was there at the opening.
 */
#include "styles/YStyleConfiguration.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "controls/YContentDocument.h"
#include "controls/YContentImage.h"
#include "controls/YLayoutGrid.h"
#include "controls/YLayoutSide.h"
#include "controls/YPanel.h"
#include "controls/YStatic.h"
#include "controls/YTextLayout.h"
#include "core/YException.h"
#include "core/YFormatter.h"
#include "core/YTranslate.h"
#include "io/YAtomicFile.h"
#include "io/YFile.h"
#include "io/YFileFilter.h"
#include "io/YMessageService.h"
#include "io/YResourceLibrary.h"
#include "io/YStdFileStream.h"
#include "lists/YListBox.h"
#include "presets/YPresetButtons.h"
#include "raster/YRectangleRaster.h"
#include "styles/StylesTexts.h"
#include "styles/YBaseStyle.h"
#include "styles/YTexturedStyle.h"
#include "widgets/YButton.h"
#include "widgets/YColorControls.h"
#include "widgets/YLabeledControls.h"
#include "widgets/YValueControls.h"
#include "windowing/YWindows.h"
#include "xml/YValueUnits.h"

namespace {

// Labels and button texts: one line, centred vertically.
constexpr uint8_t OneLine = YTextLayout::SingleLine | YTextLayout::CenterV;
// A field of a preset's picture, in style units.
constexpr int32_t PreviewField = 24;

// The attribute of a preset that holds main colour i.
YString PresetValueName(int32_t i)
{
    return YString::ConcatLiteral(StylesTexts::PresetValuePrefix, YString::FromInt(i));
}

// The definition attributes that settings and colour changes write, as they stood before a change.
class DefinitionSettings
{
public:
    explicit DefinitionSettings(YXmlItem& root) : m_root(root)
    {
        for (size_t i = 0; i < Count; ++i) {
            const YString name = Name(i);
            // Presence is kept apart from the value, so that Restore can remove an attribute the
            // change added instead of leaving it there empty.
            m_present[i] = m_root.HasAttribute(name);
            // Relies on the HasAttribute call just before it, so the two have to stay in this
            // order.
            m_values[i] = m_present[i] ? m_root.GetCachedAttribute() : YString();
        }
    }
    void Restore()
    {
        for (size_t i = 0; i < Count; ++i) {
            if (m_present[i]) {
                m_root.SetAttribute(Name(i), m_values[i]);
            } else {
                m_root.RemoveAttribute(Name(i));
            }
        }
    }

private:
    // Indexes 0 to 3 are the main colours, 4 is ResizeX and 5 is ResizeY; Count has to grow with
    // what Name maps.
    static constexpr size_t Count = 6;
    static YString Name(size_t i)
    {
        if (i < 4) {
            return YBaseStyle::GetMainColorName(i);
        }
        return YString(i == 4 ? StylesTexts::ResizeXSetting : StylesTexts::ResizeYSetting);
    }

    // Points into a resource library, which must stay alive until the last Restore.
    YXmlItem& m_root;
    std::array<bool, Count> m_present{};
    std::array<YString, Count> m_values;
};

YFileFilterList DefinitionFilters()
{
    YFileFilterList filters;
    filters.Add(new YFileFilter(YTranslate(StylesTexts::DefinitionFilterName),
                                YString(StylesTexts::DefinitionFilterExtension)));
    return filters;
}

bool ChooseDefinitionFile(YFileChoiceMode mode, const char* caption, YString& path)
{
    const YFileFilterList filters = DefinitionFilters();
    return YMessageService::ChooseFile(mode, YString(StylesTexts::DefinitionDialogId), YTranslate(caption),
                                       filters, path);
}

} // namespace

YBaseStyleConfiguration::YBaseStyleConfiguration(YControl* owner, YBaseStyle* style, bool ownPanel)
    : YControl(nullptr, YString(StylesTexts::ConfigurationId)), m_style(style)
{
    CreateTopLevelWindow(owner, YTranslate(StylesTexts::ConfigurationCaption), 1, YPoint{0, 0},
                         YWindowSize{1, 1}, 0);
    autoSaveState = true;
    saveSubControlState = false;
    // Taken before any control can change the style; OnCancel loads these settings back.
    m_style->SaveSettings(m_savedSettings);
    // An address for ChangeStyle to compare with; the style keeps the ownership.
    m_openingLibrary = &m_style->RequireResources();
    // A derived window with its own layout stops here and calls BindPresets, AddColorButtons and
    // AddOkCancel itself.
    if (ownPanel) {
        return;
    }
    BindPresets(this);
    AddColorButtons(this);
    // AddOkCancel takes this write lock again while it is held here, so the lock has to allow
    // nested writing by one thread.
    YERWLockGuard writing(GetTreeLock(), YERWLock::ModeWrite);
    auto* buttons = new YLayoutClient(this, 0);
    auto* load = new YButton(this, YString(StylesTexts::LoadDefinitionId),
                             YContent::FromText(YTranslate(StylesTexts::LoadDefinition), OneLine), this,
                             &YBaseStyleConfiguration::OnLoadDefinition);
    load->SetHelp(YString(StylesTexts::LoadDefinitionHelp));
    buttons->AddControl(load);
    auto* save = new YButton(this, YString(StylesTexts::SaveDefinitionId),
                             YContent::FromText(YTranslate(StylesTexts::SaveDefinition), OneLine), this,
                             &YBaseStyleConfiguration::OnSaveDefinition);
    save->SetHelp(YString(StylesTexts::SaveDefinitionHelp));
    buttons->AddControl(save);
    AddOkCancel(buttons);
}

YBaseStyleConfiguration::~YBaseStyleConfiguration() = default;

YColorSelectButton* YBaseStyleConfiguration::GetColorButton(int32_t index) const noexcept
{
    // The test for a negative index comes before the cast to size_t, which would turn -1 into a
    // huge number.
    return index >= 0 && index < static_cast<int32_t>(m_colorButtons.size())
               ? m_colorButtons[static_cast<size_t>(index)]
               : nullptr;
}

void YBaseStyleConfiguration::BindPresets(YControl* host)
{
    presetManager.typeWord = YString(StylesTexts::PresetTypeWord);
    presetManager.target = this;
    presetManager.ownerControl = this;
    // A change reported by the preset manager is passed on through the window's own OnNotify
    // event.
    presetManager.changeEvent.Connect(&OnNotify, &YEvent<YOnNotifyParams>::OnForward);
    presetManager.CreatePresetButtons(host, true, false);
}

void YBaseStyleConfiguration::AddColorButtons(YControl* host)
{
    YERWLockGuard writing(GetTreeLock(), YERWLock::ModeWrite);
    new YLayoutGrid(host, 4);
    for (size_t i = 0; i < m_colorButtons.size(); ++i) {
        // The button is bound to the style's own entry in mainColors, so a chosen colour is
        // already in the style when OnColorChanged runs, and the handler need not ask which button
        // sent it.
        auto* button =
            new YColorSelectButton(host,
                                   YString::ConcatLiteral(StylesTexts::MainColorButtonPrefix,
                                                          YString::FromInt(static_cast<int32_t>(i))),
                                   YValueRef<YColor>::Bind(m_style->mainColors[i]));
        YAddLabeledControl(host, YContent::FromText(YTranslate(StylesTexts::MainColorNames[i]), OneLine),
                           button);
        button->SetCaption(
            (YFormatter(YString(StylesTexts::MainColorCaption)) << static_cast<int32_t>(i)).ToString(), 2);
        button->SetHelp(YString(StylesTexts::ColorButtonHelp));
        button->minimalClientHeight = 32;
        // The colour is kept in the style's definition, so the button stores no state of its own.
        button->enableSaveState = false;
        button->OnNotify.Connect(this, &YBaseStyleConfiguration::OnColorChanged);
        m_colorButtons[i] = button;
    }
}

void YBaseStyleConfiguration::AddOkCancel(YLayout* layout)
{
    YERWLockGuard writing(GetTreeLock(), YERWLock::ModeWrite);
    auto* ok = new YButton(this, YString(StylesTexts::OkId),
                           YContent::FromStdIcon(static_cast<int32_t>(YStdIcon::Ok), 0));
    ok->layoutRatioY = 0;
    // OK has no handler: the changes are already in the style, and the button only has to end the
    // modal run.
    ok->SetModalValue(1);
    ok->SetHelp(YString(StylesTexts::OkHelp));
    layout->AddControl(ok);
    auto* cancel = new YButton(this, YString(StylesTexts::CancelId),
                               YContent::FromStdIcon(static_cast<int32_t>(YStdIcon::Cancel), 0), this,
                               &YBaseStyleConfiguration::OnCancel);
    cancel->layoutRatioY = 0;
    cancel->SetHelp(YString(StylesTexts::CancelHelp));
    layout->AddControl(cancel);
}

bool YBaseStyleConfiguration::LoadPreset(YXmlItem& preset, void*)
{
    for (size_t i = 0; i < m_style->mainColors.size(); ++i) {
        // A colour missing from the preset keeps its present value, which makes the trip through
        // hex text and back.
        const YString text =
            preset.GetAttribute(PresetValueName(static_cast<int32_t>(i)), m_style->mainColors[i].ToHexText());
        m_style->mainColors[i] = YColor::ParseHex(text);
    }
    // Works from mainColors, so the loop above has to be finished first. It reports a failed parse
    // itself, and the preset counts as loaded either way.
    ApplyMainColors();
    return true;
}

bool YBaseStyleConfiguration::StorePreset(YXmlItem& preset)
{
    for (size_t i = 0; i < m_style->mainColors.size(); ++i) {
        // Names and hex form have to match what LoadPreset and CreatePresetPreview read.
        preset.SetAttribute(PresetValueName(static_cast<int32_t>(i)), m_style->mainColors[i].ToHexText());
    }
    return true;
}

bool YBaseStyleConfiguration::CreatePresetPreview(YXmlItem& preset, YContent& content, YControl*)
{
    YStyle* style = GetStyle();
    // Each field is scaled first and the bitmap sized from the result: 24 scaled to 36 gives 4 *
    // 36 = 144 pixels across, with no rounding gap between the fields.
    const int32_t w = style != nullptr ? style->ScaleX(PreviewField) : PreviewField;
    const int32_t h = style != nullptr ? style->ScaleY(PreviewField) : PreviewField;
    constexpr int32_t Fields = 4;
    auto bitmap = std::make_unique<YBitmap>(Fields * w, h, false);
    for (int32_t i = 0; i < Fields; ++i) {
        const YString text = preset.GetAttribute(PresetValueName(i), YString());
        // Edges are inclusive: with w = 24, field 1 covers 24 to 47 and field 2 starts at 48.
        YRaster::FillRectangleSet(*bitmap, YRect{i * w, 0, i * w + w - 1, h - 1}, YColor::ParseHex(text));
    }
    YSetOwnedImage(content, std::move(bitmap));
    return true;
}

void YBaseStyleConfiguration::OnColorChanged(YOnNotifyParams&)
{
    ApplyMainColors();
}

void YBaseStyleConfiguration::ApplyMainColors()
{
    // The colours chosen, taken before the parse reads them back from the definition.
    const std::array<YColor, 4> colors = m_style->mainColors;
    try {
        ChangeStyle(false, [this, &colors] {
            YXmlItem& root = m_style->RequireResources().GetIndexRoot();
            // The parse that follows in ChangeStyle takes the colours from these attributes, so
            // changing mainColors alone would not last.
            for (size_t i = 0; i < colors.size(); ++i) {
                root.SetAttribute(YBaseStyle::GetMainColorName(i), colors[i].ToHexText());
            }
        });
    } catch (const YException&) {
        ShowLoadError();
    }
    // Needed after a failure too: the undoing parse may have put other colours into mainColors
    // than the buttons show.
    Invalidate();
}

// Runs the change and the parse as one step. Either both succeed, or the library, the saved
// attributes and the style name are put back and the exception goes on to the caller, which
// reports it. With replacesLibrary the style's library is taken out before the change runs, so the
// change has to supply another one. The style's windows are refreshed on both paths, because even
// a parse that failed may have altered what they draw with.
void YBaseStyleConfiguration::ChangeStyle(bool replacesLibrary, const std::function<void()>& change)
{
    // Belongs to the library in place now. When that library is replaced it lives on in previous,
    // so the root is still valid for Restore.
    YXmlItem& root = m_style->RequireResources().GetIndexRoot();
    DefinitionSettings settings(root);
    // Null for a style that is not textured, which then has no style name to put back.
    auto* textured = dynamic_cast<YTexturedStyle*>(m_style);
    const YString name = textured != nullptr ? textured->GetCurrentStyleName() : YString();
    std::unique_ptr<YResourceLibrary> previous;
    if (replacesLibrary) {
        previous = m_style->TakeResources();
    }
    try {
        change();
        m_style->ParseDefinition(m_style->GetWindows());
    } catch (...) {
        if (replacesLibrary) {
            // The library returns before the second parse below, which has to work on the old
            // definition and not on a half-loaded new one.
            m_style->SetResources(std::move(previous));
        }
        settings.Restore();
        if (textured != nullptr) {
            textured->SetCurrentStyleName(name);
        }
        // The definition of before parsed when it was made; a second failure cannot leave more
        // than the first one did.
        try {
            m_style->ParseDefinition(m_style->GetWindows());
        } catch (const YException&) {
        }
        if (YWindows* windows = YGetWindows()) {
            windows->RefreshStyleWindows(m_style);
        }
        // The undoing covers every kind of exception, while the handlers that show a message catch
        // only YException; others travel further up.
        throw;
    }
    // Only the library of the opening is kept for OnCancel. Opened with A, loading B keeps A here;
    // loading C next frees B when this call ends.
    if (previous != nullptr && previous.get() == m_openingLibrary) {
        m_keptOpeningLibrary = std::move(previous);
    }
    // A cancel also comes through here, so the window counts as changed after it as well: the
    // style has been parsed anew.
    m_changed = 1;
    if (YWindows* windows = YGetWindows()) {
        windows->RefreshStyleWindows(m_style);
    }
}

void YBaseStyleConfiguration::ShowLoadError()
{
    YMessageService::ShowError(YTranslate(StylesTexts::LoadDefinitionError));
}

void YBaseStyleConfiguration::OnLoadDefinition(YOnClickParams&)
{
    YString path;
    if (!ChooseDefinitionFile(YFileChoiceMode::Open, StylesTexts::LoadDefinitionCaption, path)) {
        return;
    }
    try {
        ChangeStyle(true, [this, &path] {
            // Opened inside the change, because the old library is already taken out by then; a
            // file that cannot be opened thus brings it back like any other failure.
            YStdFileStream file(path, YStdFileStream::OpenRead);
            m_style->LoadResourceFile(file);
        });
    } catch (const YException&) {
        ShowLoadError();
    }
    Invalidate();
}

void YBaseStyleConfiguration::OnSaveDefinition(YOnClickParams&)
{
    YString path;
    if (!ChooseDefinitionFile(YFileChoiceMode::Save, StylesTexts::SaveDefinitionCaption, path)) {
        return;
    }
    try {
        // Written beside the file and put in its place only when complete.
        YAtomicFile file(path);
        m_style->SaveDefinition(file.GetStream());
        // An exception from SaveDefinition skips this line, and the chosen file is left as it was.
        file.Commit();
    } catch (const YException&) {
        YMessageService::ShowError(YTranslate(StylesTexts::SaveDefinitionError));
    }
}

void YBaseStyleConfiguration::OnCancel(YOnClickParams&)
{
    // The library the window opened with comes back when a change replaced it; the saved settings
    // then give it its colours and sizes of the opening.
    const bool libraryReplaced = m_keptOpeningLibrary != nullptr;
    auto* textured = dynamic_cast<YTexturedStyle*>(m_style);
    try {
        // The flag is settled before the call, since the change itself moves m_keptOpeningLibrary
        // away and a later test would find it null.
        ChangeStyle(libraryReplaced, [this, libraryReplaced, textured] {
            if (libraryReplaced) {
                m_style->SetResources(std::move(m_keptOpeningLibrary));
                // The restored library does not bring its name along, so the name of the opening
                // is taken from the saved settings.
                if (textured != nullptr) {
                    textured->SetCurrentStyleName(
                        m_savedSettings.GetAttribute(YString(StylesTexts::StyleSetting), YString()));
                }
            }
            // The qualified call avoids virtual dispatch, so a derived style's own LoadSettings
            // cannot replace the library just put back.
            m_style->YBaseStyle::LoadSettings(m_savedSettings);
        });
    } catch (const YException&) {
        ShowLoadError();
    }
    // Closes after a failed restore too; the message has been shown by then.
    Close(ClosedResult);
}

uint8_t YBaseStyle::ShowConfiguration(YControl* owner)
{
    // The window lives on the stack for the modal run, and its answer is read before it is
    // destroyed.
    YBaseStyleConfiguration window(owner, this);
    window.ShowModal(YControl::KeepOwner());
    return window.GetChanged();
}

// The textured style's window.

YTexturedStyleConfiguration::YTexturedStyleConfiguration(YControl*, YTexturedStyle* style)
    : YBaseStyleConfiguration(nullptr, style, true)
{
    YERWLockGuard writing(GetTreeLock(), YERWLock::ModeWrite);
    auto* bottom = new YLayoutBottom(this);
    auto* column = new YLayoutVertical(this);

    // Set before FillStyleList, which lists this folder.
    m_stylesFolder = style->GetStylesDirectory();

    auto* warning = new YStaticMultiLine(this, YString(StylesTexts::WarningId), YString(), 0);
    warning->SetContent(
        YContent::FromSTML(YContentDocument::Parse(YTranslate(StylesTexts::StyleChangeWarning), false)));
    warning->layoutRatioX = 100;
    warning->layoutRatioY = 0;
    warning->plastic = true;
    column->AddControl(warning);

    m_styleList = new YListBoxT<YStringListBoxItem>(this, YString(StylesTexts::StyleListId));
    m_styleList->SetCaption(YTranslate(StylesTexts::StyleListCaption), 2);
    m_styleList->SetMinimumVisibleRows(8);
    m_styleList->minimalClientWidth = 300;
    FillStyleList(style);
    // Connected after the list is filled, so that the first selection cannot start OnApply, which
    // reads the size values created only further down.
    m_styleList->OnSelectionChanged.Connect(this, &YTexturedStyleConfiguration::OnApply);
    column->AddControl(m_styleList);

    // Each size value starts at 1.0 on a grid of 0.1 from 0.8 to 2.0, then takes the style's factor.
    m_resizeX = new YValueStepPercents(YValueRef<double>(1.0), 0.1, 0.8, 2.0);
    m_resizeY = new YValueStepPercents(YValueRef<double>(1.0), 0.1, 0.8, 2.0);
    m_resizeX->SetValue(style->resizeX);
    m_resizeY->SetValue(style->resizeY);
    auto* size = new YPanel(this, YString(StylesTexts::SizePanelId), true);
    size->SetCaption(YTranslate(StylesTexts::SizePanelCaption), 2);
    size->layoutRatioY = 0;
    m_resizeXTracker = new YTracker(size, YString(StylesTexts::ResizeXId), m_resizeX, true);
    YAddLabeledControl(size, YContent::FromText(YTranslate(StylesTexts::ResizeXLabel), OneLine),
                       m_resizeXTracker);
    m_resizeYTracker = new YTracker(size, YString(StylesTexts::ResizeYId), m_resizeY, true);
    YAddLabeledControl(size, YContent::FromText(YTranslate(StylesTexts::ResizeYLabel), OneLine),
                       m_resizeYTracker);
    // Connected once both values hold the style's factors, because OnApply writes both of them
    // whichever tracker moved.
    m_resizeXTracker->OnNotify.Connect(this, &YTexturedStyleConfiguration::OnApply);
    m_resizeYTracker->OnNotify.Connect(this, &YTexturedStyleConfiguration::OnApply);
    column->AddControl(size);

    auto* colors = new YPanel(this, YString(StylesTexts::ColorPanelId), true);
    colors->SetCaption(YTranslate(StylesTexts::ColorPanelCaption), 2);
    colors->layoutRatioY = 0;
    // The panel is the host for presets and colour buttons, while both helpers still work on this
    // window's style.
    BindPresets(colors);
    AddColorButtons(colors);
    column->AddControl(colors);

    AddOkCancel(bottom);
}

YTexturedStyleConfiguration::~YTexturedStyleConfiguration() = default;

void YTexturedStyleConfiguration::FillStyleList(YTexturedStyle* style)
{
    YList<YString> files;
    // Without the folder the list shows the built-in style alone.
    if (YFile::DirectoryExists(m_stylesFolder)) {
        YFileFilterList filters;
        filters.Add(new YFileFilter(YString(), YString(StylesTexts::DefinitionFilterExtension)));
        YFile::GetFileList(false, true, YString(), m_stylesFolder, false, files, &filters);
    }
    std::vector<YString> names;
    for (int32_t i = 0; i < files.GetCount(); ++i) {
        names.push_back(YFile::GetFileNameWithoutExtension(files[i]));
    }
    const YString builtin = style->GetDefaultStyleName();
    const auto byName = [](const YString& a, const YString& b) { return YString::CompareNoCase(a, b) < 0; };
    // The search relies on the files arriving in this same order, without regard to case. With
    // Blue and Wood listed and Default built in, the place found is row 1, between them.
    const auto place = std::lower_bound(names.begin(), names.end(), builtin, byName);
    // A file with the built-in style's name takes the row instead; m_builtinRow is then left
    // alone, so choosing that row loads the file.
    if (place == names.end() || YString::CompareNoCase(*place, builtin) != 0) {
        // Computed before the insert, which makes the iterator invalid.
        m_builtinRow = static_cast<int32_t>(place - names.begin());
        names.insert(place, builtin);
    }
    // Without a name the loaded style is the built-in one.
    const YString current =
        style->GetCurrentStyleName().IsEmpty() && m_builtinRow >= 0 ? builtin : style->GetCurrentStyleName();
    int32_t selected = -1;
    for (size_t i = 0; i < names.size(); ++i) {
        if (selected < 0 && YString::CompareNoCase(names[i], current) == 0) {
            selected = static_cast<int32_t>(i);
        }
        m_styleList->AddItem(new YStringListBoxItem(names[i]));
    }
    // The loaded style may have no row, for instance when its file is gone from the folder.
    // Nothing is selected then, and OnApply leaves the library alone until the user picks a row.
    if (selected >= 0) {
        m_styleList->SetSelected(selected, false);
        m_styleChosen = true;
    }
}

// Serves the list and both trackers alike. It starts from the style's present settings, so the
// colours carry over, then overwrites the style name and the two size factors and applies the
// whole through ChangeStyle. With Blue, built-in Default and Wood listed, row 1 loads the default
// resources, row 2 the file of Wood, and no chosen row means that only the settings are applied.
void YTexturedStyleConfiguration::OnApply(YOnNotifyParams& params)
{
    // Until the list itself reports a choice, a moved tracker must not load whichever row happens
    // to be current.
    if (params.sender == m_styleList) {
        m_styleChosen = true;
    }
    auto* textured = static_cast<YTexturedStyle*>(m_style);
    YXmlItem settings;
    textured->SaveSettings(settings);
    const int32_t selected = m_styleChosen && m_styleList->IsValidIndex(m_styleList->GetCurrentIndex())
                                 ? m_styleList->GetCurrentIndex()
                                 : -1;
    const bool builtin = selected >= 0 && selected == m_builtinRow;
    if (selected >= 0) {
        // The built-in style is stored without a name, the form FillStyleList recognises when the
        // window opens again.
        settings.SetAttribute(YString(StylesTexts::StyleSetting),
                              builtin ? YString() : m_styleList->GetItem(selected)->GetText());
    }
    settings.SetAttributeNumber(YString(StylesTexts::ResizeXSetting), m_resizeX->GetValue());
    settings.SetAttributeNumber(YString(StylesTexts::ResizeYSetting), m_resizeY->GetValue());
    try {
        // With a row chosen, a moved tracker replaces the library as well, so each branch for a
        // chosen row has to load one.
        ChangeStyle(selected >= 0, [textured, &settings, selected, builtin] {
            if (builtin) {
                textured->LoadDefaultResources();
                textured->SetCurrentStyleName(YString());
                textured->YBaseStyle::LoadSettings(settings);
            } else if (selected >= 0) {
                // Only a named row goes through the textured style's own LoadSettings, which has
                // to bring in the library for the name. The other branches have their library
                // already and call the base version.
                textured->LoadSettings(settings);
            } else {
                textured->YBaseStyle::LoadSettings(settings);
            }
        });
    } catch (const YException&) {
        ShowLoadError();
    }
}

uint8_t YTexturedStyle::ShowConfiguration(YControl* owner)
{
    // A textured style gets the window with the style list and the size trackers in place of the
    // base one.
    YTexturedStyleConfiguration window(owner, this);
    window.ShowModal(owner);
    return window.GetChanged();
}

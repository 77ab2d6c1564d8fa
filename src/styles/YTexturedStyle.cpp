/*
 * Turns a textured style definition into the picture sets, colours and sizes that controls are
 * drawn and measured with. LoadSettings picks the style file and loads it as the resource file;
 * ParseDefinition then walks the index root of those resources, filling one set per control type
 * and raising that type's sizes to its normal picture. The borders and content offsets of the sets
 * are finally copied into a table indexed by control type. Caption and frame queries answer from
 * the sets and that table, so they depend on a parsed definition.
 */
#include "styles/YTexturedStyle.h"

#include <cmath>

#include "core/YException.h"
#include "io/YFile.h"
#include "io/YResourceLibrary.h"
#include "io/YStdFileStream.h"
#include "styles/StylesTexts.h"
#include "styles/YRenderer_YBitmap.h"
#include "styles/YStyleChoice.h"
#include "styles/YStyleNumbers.h"
#include "windowing/YBitmap.h"
#include "xml/YXmlItem.h"

namespace {

// RaiseControlSizes takes the control type as a plain integer, which a scoped enum value does not
// convert to by itself.
constexpr int32_t TypeOf(YControlType type)
{
    return static_cast<int32_t>(type);
}

} // namespace

YTexturedStyle::YTexturedStyle() : m_defaultName(StylesTexts::DefaultStyleName) {}

YTexturedStyle::~YTexturedStyle() = default;

void YTexturedStyle::GetDescription(YStyleDescription& description)
{
    // Starts from a fresh description so that nothing the caller left in it survives.
    description = YStyleDescription{};
    description.className = YString("YTexturedStyle");
}

// A directory set explicitly wins. Otherwise the styles folder under system path 1 is used if it
// exists, else the one under system path 0, which is returned without checking that it exists.
YString YTexturedStyle::GetStylesDirectory()
{
    if (!m_stylesDirectory.IsEmpty()) {
        return m_stylesDirectory;
    }
    const YString user = YFile::Combine(YFile::GetSystemPath(1), YString(StylesTexts::TexturedStylesFolder));
    if (YFile::DirectoryExists(user)) {
        return user;
    }
    return YFile::Combine(YFile::GetSystemPath(0), YString(StylesTexts::TexturedStylesFolder));
}

void YTexturedStyle::LoadSettings(YXmlItem& settings)
{
    YString name = settings.GetAttribute(YString(StylesTexts::StyleSetting), YString());
    const YString path = YChooseStyleFile(GetStylesDirectory(), name);
    YStdFileStream file(path, YStdFileStream::OpenRead);
    LoadResourceFile(file);
    // Stored only after the file has loaded, so an exception from opening or loading it leaves the
    // previous name in place for SaveSettings.
    m_currentName = name;
    YBaseStyle::LoadSettings(settings);
}

void YTexturedStyle::SaveSettings(YXmlItem& settings)
{
    YBaseStyle::SaveSettings(settings);
    settings.SetAttribute(YString(StylesTexts::StyleSetting), m_currentName);
}

void YTexturedStyle::ParseDefinition(YWindows* windows)
{
    YBaseStyle::ParseDefinition(windows);
    // The renderer is created and configured once; parsing another definition keeps the first one,
    // along with the windows object it was configured with.
    if (!m_renderer) {
        m_renderer = std::make_unique<YRenderer_YBitmap>();
        m_renderer->Configure(windows);
    }
    ReadControlBlocks(RequireResources().GetIndexRoot());
    // Must follow ReadControlBlocks, because the table holds copies of the sets' numbers rather
    // than references to them.
    FillFrameTable();
}

void YTexturedStyle::ReadControlBlocks(const YXmlItem& root)
{
    const auto block = [&root](const char* name) -> const YXmlItem& {
        return *root.GetRequiredSubItem(name);
    };
    // Works from state 0, the normal one, and does nothing when that state is undefined. Sizes
    // only grow here, so a picture smaller than the size already held changes nothing.
    const auto raise = [this](const YStylePartSet& set, YControlType type) {
        if (set.states[0]) {
            set.states[0]->RaiseControlSizes(*this, TypeOf(type));
        }
    };

    window.Load(block("window"), *this);
    panel.Load(block("panel"), *this);
    raise(panel.image, YControlType::Panel);
    control.Load(block("control"), *this);
    raise(control.image, YControlType::Control);
    edit.Load(block("edit"), *this);
    raise(edit.image, YControlType::Edit);
    menu.Load(block("menu"), *this);
    raise(menu.image, YControlType::Menu);
    button.Load(block("button"), *this);
    raise(button.image, YControlType::Button);
    captionButton.Load(block("captionbutton"), *this);
    raise(captionButton.image, YControlType::CaptionButton);
    checkBox.Load(block("checkbox"), *this);
    // The radio button block is optional. Without it the check box set is copied, which is why the
    // check box has to be loaded first.
    if (const YXmlItem* radio = root.FindSubItem("radiobutton")) {
        radioButton.Load(*radio, *this);
    } else {
        radioButton = checkBox;
    }
    tracker.Load(block("tracker"), *this);
    raise(tracker.image, YControlType::Tracker);
    progressBar.Load(block("progressbar"), *this);
    raise(progressBar.image, YControlType::ProgressBar);
    ReadDial(root, rotator, "rotator", StylesTexts::LoadRotatorContext);
    ReadDial(root, knob, "knob", StylesTexts::LoadKnobContext);
    hScrollBar.Load(block("hscrollbar"), *this);
    raise(hScrollBar.image, YControlType::HScrollBar);
    vScrollBar.Load(block("vscrollbar"), *this);
    raise(vScrollBar.image, YControlType::VScrollBar);
    tabSet.Load(block("tabset"), *this);
    raise(tabSet.image, YControlType::TabSet);
    // The second raise adds to the first, axis by axis: an image of 40 x 10 and an item of 30 x 22
    // leave the tab set at least 40 x 22.
    raise(tabSet.item, YControlType::TabSet);
    menuBar.Load(block("menubar"), *this);
    raise(menuBar.image, YControlType::MenuBar);
    raise(menuBar.item, YControlType::MenuBar);

    const YXmlItem& checkIcons = block("controlcheckbox");
    static const char* const iconNames[] = {"iconon", "iconoff", "icongrayed"};
    // Index 0 is the on icon and 1 the off icon, unlike GetCheckState, where 0 is off and 1 is on.
    // The loop is bounded by the icon array, so that array must not outgrow the three names.
    for (size_t i = 0; i < itemCheckBoxIcons.size(); ++i) {
        LoadImage(itemCheckBoxIcons[i], checkIcons.GetRequiredAttribute(iconNames[i]), false);
    }
    // Opaque when the attribute is absent. Only the low eight bits are kept, so the definition
    // should stay within 0 to 255.
    itemCheckBoxAlpha =
        static_cast<uint8_t>(checkIcons.GetAttribute(YString("alpha"), YString("255")).ToInt64());

    const YXmlItem& list = block("listcontrol");
    listSelector.Load(*list.GetRequiredSubItem("selector"), *this);
    listSelectedItem.Load(*list.GetRequiredSubItem("selecteditem"), *this);
    // The menu block is visited a second time: its captions and image were loaded above, and here
    // its selector and selected item are.
    const YXmlItem& menuBlock = block("menu");
    menuSelector.Load(*menuBlock.GetRequiredSubItem("selector"), *this);
    menuSelectedItem.Load(*menuBlock.GetRequiredSubItem("selecteditem"), *this);

    const YXmlItem& tree = block("treecontrol");
    treeLineColor = YColor::ParseHex(tree.GetAttribute(YString("linecolor"), YString("000000A0")));
    treeFillColor = YColor::ParseHex(tree.GetAttribute(YString("fillcolor"), YString("C0C0C0C0")));
    treeParentCrossOffset =
        static_cast<int32_t>(tree.GetAttribute(YString("parentcrossoffset"), YString("3")).ToInt64());

    const YXmlItem& splitter = block("splitter");
    splitterVertical.Load(*splitter.GetRequiredSubItem("vimage"), *this);
    splitterHorizontal.Load(*splitter.GetRequiredSubItem("himage"), *this);
}

// Loads a rotator or knob block without letting a failure stop the rest of the definition. An
// exception also skips the knob sizing, so the sizes held before remain. Exceptions other than
// YException are reported with the context text.
void YTexturedStyle::ReadDial(const YXmlItem& root, YStyleDialSet& dial, const char* name,
                              const char* context)
{
    try {
        dial.Load(*root.GetRequiredSubItem(name), *this);
        // The dial is recognised by address, so the rotator leaves here with its control sizes
        // untouched.
        if (&dial != &knob) {
            return;
        }
        // The knob is as large as its value button's first normal image.
        ControlSize size;
        const auto& normal = knob.valueButton.states[0];
        // The normal state may be undefined or have no images, and front() on an empty vector is
        // undefined behaviour. In that case the size keeps its initial value and is still assigned
        // below.
        if (normal && !normal->images.empty()) {
            size.x = normal->images.front().GetWidth();
            size.y = YStyleTruncate(normal->images.front().GetHeight() * resizeY);
        }
        const auto type = static_cast<size_t>(YControlType::Knob);
        // Assigned rather than raised, so unlike the other types the knob can also end up smaller
        // than before.
        minimalSizes[type] = size;
        defaultSizes[type] = size;
    } catch (const YException&) {
        // The block is optional: whatever it lacks is left as it was.
    } catch (...) {
        YReportUnexpectedException(YString(context));
    }
}

void YTexturedStyle::FillFrameTable()
{
    const auto frameOf = [](const YStylePartSet& set) {
        return Frame{set.borderX, set.borderY, set.contentOffsetX, set.contentOffsetY};
    };
    // Clears what an earlier definition left; types not listed below keep an empty frame. List
    // boxes and trees share the control's frame, and switchers share the edit's.
    frames = {};
    const auto set = [this](YControlType type, const Frame& frame) {
        frames[static_cast<size_t>(type)] = frame;
    };
    set(YControlType::Window, frameOf(window.image));
    set(YControlType::Panel, frameOf(panel.image));
    set(YControlType::Control, frameOf(control.image));
    set(YControlType::Button, frameOf(button.image));
    set(YControlType::CaptionButton, frameOf(captionButton.image));
    set(YControlType::CheckBox, frameOf(radioButton.image));
    set(YControlType::Tracker, frameOf(tracker.image));
    set(YControlType::Rotator, frameOf(rotator.image));
    set(YControlType::Knob, frameOf(knob.image));
    set(YControlType::HScrollBar, frameOf(hScrollBar.image));
    set(YControlType::VScrollBar, frameOf(vScrollBar.image));
    set(YControlType::Edit, frameOf(edit.image));
    set(YControlType::Switcher, frameOf(edit.image));
    set(YControlType::ProgressBar, frameOf(progressBar.image));
    set(YControlType::ListBox, frameOf(control.image));
    set(YControlType::TreeControl, frameOf(control.image));
    set(YControlType::TabSet, frameOf(tabSet.image));
    set(YControlType::Menu, frameOf(menu.image));
    set(YControlType::MenuBar, frameOf(menuBar.image));
}

// Maps a control type to the set holding its captions, with several types sharing one set. The
// result points into this style, so it is not the caller's to free; types without captions, and
// numbers outside the enum, give null.
const YStyleCaptionSet* YTexturedStyle::GetCaptionSet(int32_t controlType) const noexcept
{
    switch (static_cast<YControlType>(controlType)) {
    case YControlType::Window:
        return &window;
    case YControlType::Panel:
        return &panel;
    case YControlType::Control:
    case YControlType::ListBox:
    case YControlType::TreeControl:
        return &control;
    case YControlType::Edit:
    case YControlType::Switcher:
        return &edit;
    case YControlType::Menu:
        return &menu;
    default:
        return nullptr;
    }
}

int32_t YTexturedStyle::GetCaptionHeight(int32_t controlType, int32_t captionType, bool windowBorders)
{
    const YStyleCaptionSet* set = GetCaptionSet(controlType);
    const YStyleCaption* caption = set != nullptr ? set->GetCaption(captionType) : nullptr;
    if (caption == nullptr) {
        return 0;
    }
    // The top border counts only when the window borders are not requested: a caption height of 20
    // with a top border of 4 gives 24 without them and 20 with them.
    return caption->captionHeight + (windowBorders ? 0 : caption->topBorder);
}

// Answers from the table built by FillFrameTable; the unnamed flag has no effect on the result. A
// type outside the table gives 0 x 0 instead of reading past its end.
void YTexturedStyle::GetFrameSize(int32_t controlType, bool, int32_t& x, int32_t& y)
{
    x = y = 0;
    if (controlType >= 0 && controlType < static_cast<int32_t>(ControlTypeCount)) {
        const Frame& frame = frames[static_cast<size_t>(controlType)];
        x = frame.borderX;
        y = frame.borderY;
    }
}

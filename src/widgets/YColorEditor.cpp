// The colour editor's field (plane and strip of hue, saturation and value), and the editor with
// its palette, trackers, hexadecimal entry and clipboard copy and paste.
#include "widgets/YColorEditor.h"

#include <algorithm>
#include <memory>
#include <string_view>
#include <vector>

#include "controls/YContent.h"
#include "controls/YContentImage.h"
#include "controls/YLayoutGrid.h"
#include "controls/YLayoutSide.h"
#include "controls/YStatic.h"
#include "core/YException.h"
#include "io/YClipboard.h"
#include "styles/YCaptionButton.h"
#include "styles/YStyle.h"
#include "widgets/YColorControls.h"
#include "widgets/YEdit.h"
#include "widgets/YLabeledControls.h"
#include "widgets/YValueControls.h"
#include "windowing/YDrawer.h"
#include "windowing/YRenderer.h"
#include "xml/YXmlItem.h"

namespace {

constexpr uint8_t LabelFormat = 24;
// A preset's picture in style units.
constexpr int32_t PreviewWidth = 48;
constexpr int32_t PreviewHeight = 24;

// Hue runs from 0 to 255 like the other two components, not in degrees, so each component maps
// directly to a pixel row or column of the field.
YColor FromHSV(uint8_t hue, uint8_t saturation, uint8_t value)
{
    YColor color = YColor::FromRGBA(0, 0, 0);
    color.SetHSV(hue, saturation, value);
    return color;
}

// A channel or component from 0 to 255 that starts at 255; a reset takes it to the middle.
std::unique_ptr<YColorEditor::Channel> MakeChannel()
{
    auto channel = std::make_unique<YColorEditor::Channel>(YValueRef<int32_t>(128), 0, 255);
    channel->SetValue(255);
    return channel;
}

// A bare cast would wrap: 300 would turn into 44, while the clamp gives 255, and -3 gives 0.
uint8_t Clamp255(int32_t value)
{
    return static_cast<uint8_t>(std::clamp(value, 0, 255));
}

// The texts that hold the widest hexadecimal colour: eight times each digit.
std::vector<YString> WidestHexTexts()
{
    std::vector<YString> texts;
    for (const char digit : std::string_view("0123456789ABCDEF")) {
        // The digits may differ in width with the font, so each gets a text of its own, from eight
        // zeros to eight times F, and the edit can be sized for the widest.
        texts.push_back(YString().AppendFill(static_cast<YChar>(digit), 8));
    }
    return texts;
}

// Returns the slot itself by reference, so that Get and Set share one pointer. It is null until
// Set is called.
YColorPresetService*& PresetService() noexcept
{
    static YColorPresetService* service = nullptr;
    return service;
}

} // namespace

YColorPresetService* YColorPresetService::Get() noexcept
{
    return PresetService();
}

// The pointer is only stored, not owned. An editor asks for the service once, in its constructor,
// so a service set later adds no preset buttons to editors that already exist.
void YColorPresetService::Set(YColorPresetService* service) noexcept
{
    PresetService() = service;
}

// Field.

YColorEditorField::YColorEditorField(YControl* parent, const YString& id) : YControl(parent, id)
{
    tabStop = false;
    controlType = static_cast<int32_t>(YControlType::NoBackground);
    m_plane.Create(PlaneSize, PlaneSize, true);
    m_plane.CreateSysBitmap();
    m_strip.Create(StripWidth, PlaneSize, true);
    m_strip.CreateSysBitmap();
    // Both bitmaps are filled here so that the first Paint, which also reads a pixel of the plane,
    // finds valid colours.
    RenderStrip();
    RenderPlane();
}

YColorEditorField::~YColorEditorField() = default;

// The field knows no alpha; YColorEditor::OnFieldChanged puts the editor's alpha into the colour
// it gets from here.
YColor YColorEditorField::GetColor()
{
    YERWLockGuard reading(GetTreeLock(), YERWLock::ModeRead);
    return FromHSV(m_hue, m_saturation, m_value);
}

// Takes over only the components the colour really determines. Black has neither hue nor
// saturation and a grey has no hue, so the former ones stay: a red darkened to value 0 is red
// again when the value is raised.
void YColorEditorField::SetColor(YColor color)
{
    {
        YERWLockGuard writing(GetTreeLock(), YERWLock::ModeWrite);
        uint8_t hue = 0;
        uint8_t saturation = 0;
        uint8_t value = 0;
        color.GetHSV(hue, saturation, value);
        m_value = value;
        if (value != 0) {
            m_saturation = saturation;
            if (saturation != 0) {
                m_hue = hue;
            }
        }
    }
    RenderStrip();
    RenderPlane();
    Invalidate();
}

// Stores the components without rendering or repainting. The caller has to follow with SetColor,
// as the editor does, or the bitmaps keep showing the former state.
void YColorEditorField::SetComponents(uint8_t hue, uint8_t saturation, uint8_t value)
{
    YERWLockGuard writing(GetTreeLock(), YERWLock::ModeWrite);
    m_hue = hue;
    m_saturation = saturation;
    m_value = value;
}

void YColorEditorField::GetComponents(uint8_t& hue, uint8_t& saturation, uint8_t& value)
{
    YERWLockGuard reading(GetTreeLock(), YERWLock::ModeRead);
    hue = m_hue;
    saturation = m_saturation;
    value = m_value;
}

void YColorEditorField::SetMode(int32_t mode)
{
    {
        YERWLockGuard writing(GetTreeLock(), YERWLock::ModeWrite);
        // The mode is also the position of the editor's check box: 0 for hue, 1 for saturation, 2
        // for value. Numbers outside go to the nearest end.
        m_mode = std::clamp(mode, 0, 2);
    }
    RenderStrip();
    RenderPlane();
    Invalidate();
}

int32_t YColorEditorField::GetMode()
{
    YERWLockGuard reading(GetTreeLock(), YERWLock::ModeRead);
    return m_mode;
}

// Draws the component chosen by the mode, one level per row. The hue strip uses full saturation
// and value and so looks the same for each colour; the other two strips depend on the remaining
// components and must be rendered again when those change.
void YColorEditorField::RenderStrip()
{
    YERWLockGuard reading(GetTreeLock(), YERWLock::ModeRead);
    uint32_t* pixels = m_strip.GetPixels();
    for (int32_t i = 0; i < PlaneSize; ++i) {
        const auto level = static_cast<uint8_t>(i);
        const YColor color = m_mode == ModeHue          ? FromHSV(level, 255, 255)
                             : m_mode == ModeSaturation ? FromHSV(m_hue, level, m_value)
                                                        : FromHSV(m_hue, m_saturation, level);
        // Rows are stored from the top, so level 0 goes to the last row and the highest level to
        // row 0. Paint finds its marker rows as 255 minus the component, which agrees with this
        // only while PlaneSize is 256.
        std::fill_n(pixels + static_cast<ptrdiff_t>(PlaneSize - 1 - i) * StripWidth, StripWidth,
                    color.ToWord());
    }
    // Without a renderer only the pixels in memory change.
    if (YRenderer* renderer = GetRenderer()) {
        renderer->UpdateBitmap(&m_strip);
    }
}

// Draws the two components that the strip does not show. Each call converts every pixel of the
// plane from HSV, so it is called only when the strip's component, the mode or the whole colour
// changes. OnEvent calls it while holding the write lock, so the tree lock has to admit this
// nested read.
void YColorEditorField::RenderPlane()
{
    YERWLockGuard reading(GetTreeLock(), YERWLock::ModeRead);
    uint32_t* pixels = m_plane.GetPixels();
    for (int32_t y = 0; y < PlaneSize; ++y) {
        uint32_t* row = pixels + static_cast<ptrdiff_t>(PlaneSize - 1 - y) * PlaneSize;
        for (int32_t x = 0; x < PlaneSize; ++x) {
            const auto across = static_cast<uint8_t>(x);
            const auto up = static_cast<uint8_t>(y);
            // Hue mode has saturation across and value up, saturation mode hue across and value
            // up, value mode hue across and saturation up. Paint and OnEvent repeat this
            // assignment, so a change here must be made in both.
            const YColor color = m_mode == ModeHue          ? FromHSV(m_hue, across, up)
                                 : m_mode == ModeSaturation ? FromHSV(across, m_saturation, up)
                                                            : FromHSV(across, up, m_value);
            row[x] = color.ToWord();
        }
    }
    if (YRenderer* renderer = GetRenderer()) {
        renderer->UpdateBitmap(&m_plane);
    }
}

void YColorEditorField::GetMinimalContentSize(int32_t& contentWidth, int32_t& contentHeight)
{
    // The extra 16 leaves room to the right of the strip for the second half of the marker line.
    // Nothing is scaled by the style, because Paint copies the bitmaps pixel for pixel.
    contentWidth = PlaneSize + Gap + StripWidth + 16;
    contentHeight = PlaneSize;
}

void YColorEditorField::Paint(YDrawer& drawer)
{
    YERWLockGuard reading(GetTreeLock(), YERWLock::ModeRead);
    const int32_t left = clientRect.left;
    const int32_t top = clientRect.top;
    drawer.BitBlt(YRect{left, top, left + PlaneSize - 1, top + PlaneSize - 1}, &m_plane, 0, 0, 255,
                  YColorOp::Copy);
    // p is the component across and q the one going up, in the assignment used by RenderPlane;
    // these starting values are those of hue mode.
    int32_t p = m_saturation;
    int32_t q = m_value;
    if (m_mode == ModeSaturation) {
        p = m_hue;
    } else if (m_mode == ModeValue) {
        p = m_hue;
        q = m_saturation;
    }
    // The pixel under the marker decides the circle's contrast colour. With p = 100 and q = 200 it
    // is column 100 in row 55, which is also the circle's centre.
    const uint32_t under = m_plane.GetPixels()[static_cast<ptrdiff_t>(255 - q) * PlaneSize + p];
    drawer.Circle(left + p, top + 255 - q, 4, YColor::FromWord(under).GetContrastColor(),
                  YColorOp::Alphablend);

    const int32_t stripX = left + PlaneSize + Gap;
    drawer.BitBlt(YRect{stripX, top, stripX + StripWidth - 1, top + PlaneSize - 1}, &m_strip, 0, 0, 255,
                  YColorOp::Copy);
    const int32_t k = m_mode == ModeHue ? m_hue : m_mode == ModeSaturation ? m_saturation : m_value;
    YColor shape;
    YControl::GetColor(shape, YStdColor::Shape);
    // A component of 255 puts the marker on the top row and 0 puts it 255 rows lower. The line is
    // drawn in two pieces, left and right of the strip, so the strip's colours stay uncovered.
    const int32_t row = top + 255 - k;
    drawer.MoveTo(YPoint{stripX - 8, row});
    drawer.LineTo(YPoint{stripX - 1, row}, shape, YColorOp::Alphablend);
    drawer.MoveTo(YPoint{stripX + StripWidth, row});
    drawer.LineTo(YPoint{stripX + 32, row}, shape, YColorOp::Alphablend);
}

bool YColorEditorField::OnEvent(YSystemEvent& event)
{
    if (event.type != YSystemEvent::LeftDown && event.type != YSystemEvent::MouseMove) {
        return YControl::OnEvent(event);
    }
    // A move without the button held is consumed but changes nothing.
    if (!leftPressed) {
        return true;
    }
    const int32_t dx = event.x - originX;
    const int32_t dy = event.y - originY;
    {
        YERWLockGuard writing(GetTreeLock(), YERWLock::ModeWrite);
        if (dx >= StripZone) {
            // The top is 255 and the bottom 0. A drag that leaves the field above or below stays
            // at the end: dy = 300 is clamped to 255 and gives 0.
            const uint8_t k = Clamp255(255 - std::clamp(dy, 0, 255));
            (m_mode == ModeHue ? m_hue : m_mode == ModeSaturation ? m_saturation : m_value) = k;
            // Only the plane depends on the strip's component; the strip already shows all of its
            // levels.
            RenderPlane();
        } else {
            // Between the plane's right edge and the strip zone the value stays at 255, and left
            // of the plane it stays at 0.
            const uint8_t a = Clamp255(dx);
            const uint8_t b = Clamp255(255 - std::clamp(dy, 0, 255));
            if (m_mode == ModeHue) {
                m_saturation = a;
                m_value = b;
            } else if (m_mode == ModeSaturation) {
                m_hue = a;
                m_value = b;
            } else {
                m_hue = a;
                m_saturation = b;
            }
            RenderStrip();
        }
    }
    Invalidate();
    // The editor listens to this in OnFieldChanged and brings its trackers and hexadecimal text
    // into line.
    PostNotify();
    return true;
}

// Editor.

const std::array<YColor, 16>& YColorEditor::GetPalette() noexcept
{
    static const std::array<YColor, 16> palette{
        YColor::FromRGBA(128, 128, 128), YColor::FromRGBA(255, 0, 0),     YColor::FromRGBA(255, 255, 0),
        YColor::FromRGBA(0, 255, 0),     YColor::FromRGBA(0, 255, 255),   YColor::FromRGBA(0, 0, 255),
        YColor::FromRGBA(255, 0, 255),   YColor::FromRGBA(255, 255, 255), YColor::FromRGBA(0, 0, 0),
        YColor::FromRGBA(128, 0, 0),     YColor::FromRGBA(128, 128, 0),   YColor::FromRGBA(0, 128, 0),
        YColor::FromRGBA(0, 128, 128),   YColor::FromRGBA(0, 0, 128),     YColor::FromRGBA(128, 0, 128),
        YColor::FromRGBA(64, 64, 64)};
    return palette;
}

YColorEditor::YColorEditor(YControl* parent, const YString& id, const YValueRef<YColor>& reference)
    : YPanel(parent, id, false)
{
    if (YColor* bound = reference.GetBound()) {
        m_color = bound;
    } else if (reference.IsSet()) {
        m_ownColor = reference.Get();
    }
    m_colorSet = reference.IsSet() || reference.IsBound();
    tabStop = false;
    saveSubControlState = false;
    captionFlags = static_cast<uint8_t>(captionFlags & ~CaptionHelpButton);

    auto copy = std::make_unique<YCaptionButton>(
        YString::FromUtf8("copy"), YContent::FromStdIcon(static_cast<int32_t>(YStdIcon::ClipboardCopy), 0),
        false);
    copy->OnClick.Connect(this, &YColorEditor::OnCopyButton);
    AddCaptionButton(std::move(copy));
    auto paste = std::make_unique<YCaptionButton>(
        YString::FromUtf8("paste"), YContent::FromStdIcon(static_cast<int32_t>(YStdIcon::ClipboardPaste), 0),
        false);
    paste->OnClick.Connect(this, &YColorEditor::OnPasteButton);
    AddCaptionButton(std::move(paste));
    if (YColorPresetService* service = YColorPresetService::Get()) {
        // The callback captures this editor, so it must not be called after the editor is gone.
        service->CreatePresetButtons(*this, YString::FromUtf8(PresetType),
                                     [this](YXmlItem& preset) { return SetColorFromPreset(preset); });
    }

    auto* palette = new YLayoutGrid(this, 8);
    for (const YColor& color : GetPalette()) {
        // The colour is passed by value, so each button keeps its own copy, which OnPaletteClicked
        // reads back.
        auto* button = new YColorButton(this, YString(), YValueRef<YColor>(color));
        button->OnClick.Connect(this, &YColorEditor::OnPaletteClicked);
        palette->AddControl(button);
    }

    // The field must exist before the check boxes below ask for its mode and before the closing
    // SetColor call passes it the colour.
    m_field = new YColorEditorField(this, YString::FromUtf8("field"));
    m_field->OnNotify.Connect(this, &YColorEditor::OnFieldChanged);
    (new YLayoutLeft(this))->AddControl(m_field);

    auto* rows = new YLayoutGrid(this, 2);
    const char* const channelNames[] = {"Red", "Green", "Blue", "Alpha"};
    // The order red, green, blue, alpha is the index order that GetColor and StoreValues use for
    // m_channels.
    for (size_t i = 0; i < m_channels.size(); ++i) {
        m_channels[i] = MakeChannel();
        const YString name = YString::FromUtf8(channelNames[i]);
        rows->AddControl(new YStatic(this, YString::Concat(name, YString::FromUtf8("label")),
                                     YContent::FromLiteral(channelNames[i], LabelFormat), false));
        // The tracker works directly on the value object owned by m_channels. It is also listed in
        // m_trackers, so that SetColor can refresh it and the destructor can detach it.
        auto* tracker = new YTracker(this, name, m_channels[i].get(), false);
        tracker->minimalClientWidth = 64;
        tracker->useParentHelp = true;
        tracker->OnNotify.Connect(this, &YColorEditor::OnChannelChanged);
        rows->AddControl(tracker);
        m_trackers.push_back(tracker);
    }
    const char* const componentNames[] = {"Hue", "Saturation", "Value"};
    const int32_t mode = m_field->GetMode();
    for (size_t i = 0; i < m_components.size(); ++i) {
        const YString name = YString::FromUtf8(componentNames[i]);
        auto* box = new YCheckBox(
            this, YString::Concat(name, YString::FromUtf8("label")),
            YContent::FromLiteral(componentNames[i], LabelFormat),
            YValueRef<int8_t>(static_cast<int32_t>(i) == mode ? YCheckBox::On : YCheckBox::Off));
        // OnModeChanged takes a box's position in the group as the mode number, so the boxes have
        // to be added in the order hue, saturation, value.
        m_modeGroup.Add(box);
        box->OnNotify.Connect(this, &YColorEditor::OnModeChanged);
        box->layoutRatioX = 0;
        rows->AddControl(box);
        m_components[i] = MakeChannel();
        auto* tracker = new YTracker(this, name, m_components[i].get(), false);
        tracker->minimalClientWidth = 64;
        tracker->useParentHelp = true;
        tracker->OnNotify.Connect(this, &YColorEditor::OnHSVChanged);
        rows->AddControl(tracker);
        m_trackers.push_back(tracker);
    }

    // The whole hexadecimal text and the keyboard button beside it need more than a tracker's width:
    // the field lies under its label, across both columns.
    auto* hexRow = new YContainer(this, YString::FromUtf8("hexrow"));
    rows->AddControl(hexRow);
    rows->SetHorizontalSpan(hexRow, 2, true);
    new YLayoutGrid(hexRow, 1);
    m_hexEdit = new YEdit(hexRow, YString::FromUtf8("hex"), YString(), true);
    m_hexEdit->SetFittingTexts(WidestHexTexts());
    YAddLabeledControl(hexRow, YContent::FromLiteral("Hex", LabelFormat), m_hexEdit);
    m_hexEdit->OnEnter.Connect(this, &YColorEditor::OnHexEntered);

    // The editor shows its colour from the start.
    SetColor(YValueRef<YColor>(*m_color), true);
    // The SetColor call above has marked the colour as set. This puts back what the caller's
    // reference said, so an editor created without a colour does not count as set.
    m_colorSet = reference.IsSet() || reference.IsBound();
}

YColorEditor::~YColorEditor()
{
    // The trackers go with the children; they must not reach the values any more.
    for (YTracker* tracker : m_trackers) {
        // The members holding the values are destroyed before the base class part of the editor,
        // so a tracker still attached would point to freed memory.
        tracker->SetValues(nullptr, false);
    }
}

// The colour is put together from the channel values, not read from *m_color. OnChannelChanged
// depends on this: the tracker has already changed its channel while *m_color still holds the
// former colour.
YColor YColorEditor::GetColor()
{
    YERWLockGuard reading(GetTreeLock(), YERWLock::ModeRead);
    return YColor::FromRGBA(Clamp255(m_channels[0]->GetValue()), Clamp255(m_channels[1]->GetValue()),
                            Clamp255(m_channels[2]->GetValue()), Clamp255(m_channels[3]->GetValue()));
}

void YColorEditor::GetComponents(int32_t& hue, int32_t& saturation, int32_t& value)
{
    YERWLockGuard reading(GetTreeLock(), YERWLock::ModeRead);
    hue = m_components[0]->GetValue();
    saturation = m_components[1]->GetValue();
    value = m_components[2]->GetValue();
}

// The caller must hold the write lock. Hue and saturation are kept where the colour does not
// determine them, by the same rule as in the field's SetColor: black changes only the value, a
// grey the value and the saturation.
void YColorEditor::StoreValues(YColor color)
{
    m_channels[0]->SetValue(color.r);
    m_channels[1]->SetValue(color.g);
    m_channels[2]->SetValue(color.b);
    m_channels[3]->SetValue(color.a);
    uint8_t hue = 0;
    uint8_t saturation = 0;
    uint8_t value = 0;
    color.GetHSV(hue, saturation, value);
    m_components[2]->SetValue(value);
    if (value != 0) {
        m_components[1]->SetValue(saturation);
        if (saturation != 0) {
            m_components[0]->SetValue(hue);
        }
    }
}

// All colour changes of the editor come together here: the colour is stored, then split into
// channels and components, then shown by trackers, field and text. No notification is posted, so
// handlers that answer to the user post it themselves. updateField is false when the field is the
// source of the change.
void YColorEditor::SetColor(const YValueRef<YColor>& reference, bool updateField)
{
    YColor color;
    {
        YERWLockGuard writing(GetTreeLock(), YERWLock::ModeWrite);
        if (YColor* bound = reference.GetBound()) {
            m_color = bound;
            m_colorSet = true;
        } else if (reference.IsSet()) {
            *m_color = reference.Get();
            m_colorSet = true;
        } else {
            m_color = &m_ownColor;
        }
        // A copy is taken under the lock, because the steps after the block need the colour when
        // the lock is released.
        color = *m_color;
        StoreValues(color);
    }
    for (YTracker* tracker : m_trackers) {
        tracker->Actualise();
    }
    if (updateField) {
        int32_t hue = 0;
        int32_t saturation = 0;
        int32_t value = 0;
        GetComponents(hue, saturation, value);
        // The components go first, because the colour alone cannot carry them. For a grey with a
        // kept hue of 170 the field receives 170 here, and its SetColor then leaves that hue alone
        // and renders both bitmaps.
        m_field->SetComponents(Clamp255(hue), Clamp255(saturation), Clamp255(value));
        m_field->SetColor(color);
    }
    // An entry typed by the user is thereby rewritten in the form that ToHexText gives.
    m_hexEdit->SetText(color.ToHexText());
    Invalidate();
}

bool YColorEditor::SetColorFromPreset(YXmlItem& preset)
{
    SetColor(YValueRef<YColor>(YColor::ParseHex(preset.GetAttribute(YString::FromUtf8("value"), YString()))),
             true);
    return true;
}

// Writes the same "value" attribute that SetColorFromPreset and CreatePresetPreview read, so the
// three must keep one name and one text form.
bool YColorEditor::StorePreset(YXmlItem& preset)
{
    preset.SetAttribute(YString::FromUtf8("value"), GetColor().ToHexText());
    return true;
}

bool YColorEditor::CreatePresetPreview(YXmlItem& preset, YContent& content, YControl*)
{
    const YColor color = YColor::ParseHex(preset.GetAttribute(YString::FromUtf8("value"), YString()));
    YStyle* style = GetStyle();
    const int32_t width = style != nullptr ? style->ScaleX(PreviewWidth) : PreviewWidth;
    const int32_t height = style != nullptr ? style->ScaleY(PreviewHeight) : PreviewHeight;
    auto bitmap = std::make_unique<YBitmap>(width, height, false);
    bitmap->Fill(color);
    // The bitmap's ownership moves into the content, so it must not be used here afterwards.
    YSetOwnedImage(content, std::move(bitmap));
    return true;
}

void YColorEditor::Copy()
{
    try {
        // Copy and Paste register the same name, which gives both the same format number.
        const uint32_t format = YClipboard::RegisterFormat(YString::FromUtf8(ClipboardFormat));
        YXmlItem item(YString::FromUtf8("YColor"));
        item.text = GetColor().ToHexText();
        YClipboard::SetXml(format, item);
    } catch (const YException&) {
        // A failed copy leaves the clipboard as it was, without a message.
    }
}

void YColorEditor::Paste()
{
    try {
        const uint32_t format = YClipboard::RegisterFormat(YString::FromUtf8(ClipboardFormat));
        YXmlItem item;
        YClipboard::GetXml(format, item);
        // This stays inside the try block, so a YException from reading or parsing ends in the
        // handler below before any colour is stored, and no notification is posted.
        SetColor(YValueRef<YColor>(YColor::ParseHex(item.GetText())), true);
    } catch (const YException&) {
        // Nothing of the colour format: the colour stays.
        return;
    }
    PostNotify();
}

// Handlers.

void YColorEditor::OnChannelChanged(YOnNotifyParams&)
{
    SetColor(YValueRef<YColor>(GetColor()), true);
    PostNotify();
}

// Starts from the channel colour to keep its alpha and replaces the rest by the three component
// trackers. A hue chosen while the saturation is 0 leaves the colour grey, but is not lost,
// because StoreValues does not touch the hue of a grey.
void YColorEditor::OnHSVChanged(YOnNotifyParams&)
{
    YColor color = GetColor();
    int32_t hue = 0;
    int32_t saturation = 0;
    int32_t value = 0;
    GetComponents(hue, saturation, value);
    color.SetHSV(Clamp255(hue), Clamp255(saturation), Clamp255(value));
    SetColor(YValueRef<YColor>(color), true);
    PostNotify();
}

void YColorEditor::OnPaletteClicked(YOnClickParams& params)
{
    auto* button = dynamic_cast<YColorButton*>(params.sender);
    if (button == nullptr) {
        return;
    }
    // The whole colour is taken over, so the alpha of the palette entry replaces the one set
    // before.
    SetColor(YValueRef<YColor>(button->GetColor()), true);
    PostNotify();
}

void YColorEditor::OnHexEntered(YOnNotifyParams&)
{
    SetColor(YValueRef<YColor>(YColor::ParseHex(m_hexEdit->GetText())), true);
    PostNotify();
}

void YColorEditor::OnFieldChanged(YOnNotifyParams&)
{
    uint8_t hue = 0;
    uint8_t saturation = 0;
    uint8_t value = 0;
    m_field->GetComponents(hue, saturation, value);
    YColor color = m_field->GetColor();
    {
        YERWLockGuard writing(GetTreeLock(), YERWLock::ModeWrite);
        m_components[0]->SetValue(hue);
        m_components[1]->SetValue(saturation);
        m_components[2]->SetValue(value);
        // The field's colour has no alpha of its own, so the alpha channel's current value is
        // added before the colour is stored.
        color.a = Clamp255(m_channels[3]->GetValue());
    }
    // The field is not updated from its own change; components recomputed from the rounded colour
    // could move the marker under the user's mouse.
    SetColor(YValueRef<YColor>(color), false);
    // The field's own components win over those recomputed from the colour.
    {
        // Dark colours show why this is needed: with value 1 each channel is only 0 or 1, so few
        // hues could be recovered from the colour. The trackers must be refreshed once more below,
        // as SetColor has already shown the recomputed values.
        YERWLockGuard writing(GetTreeLock(), YERWLock::ModeWrite);
        m_components[0]->SetValue(hue);
        m_components[1]->SetValue(saturation);
        m_components[2]->SetValue(value);
    }
    for (YTracker* tracker : m_trackers) {
        tracker->Actualise();
    }
    PostNotify();
}

void YColorEditor::OnModeChanged(YOnNotifyParams&)
{
    const YCheckBox* checked = m_modeGroup.GetChecked();
    const std::vector<YCheckBox*>& boxes = m_modeGroup.GetBoxes();
    const auto found = std::find(boxes.begin(), boxes.end(), checked);
    // With no box checked there is no position to use, and the field keeps its mode.
    if (found == boxes.end()) {
        return;
    }
    m_field->SetMode(static_cast<int32_t>(found - boxes.begin()));
}

void YColorEditor::OnCopyButton(YOnItemParams<YCaptionButton*>&)
{
    Copy();
}

void YColorEditor::OnPasteButton(YOnItemParams<YCaptionButton*>&)
{
    Paste();
}

// Control.

void YColorEditor::LoadFromXml(YXmlItem& item)
{
    YControl::LoadFromXml(item);
    if (item.HasAttribute("color")) {
        SetColor(YValueRef<YColor>(YColor::ParseHex(item.GetCachedAttribute())), true);
    }
}

void YColorEditor::GetMinimalContentSize(int32_t& contentWidth, int32_t& contentHeight)
{
    YStyle* style = GetStyle();
    contentWidth = style != nullptr ? style->ScaleX(32) : 32;
    contentHeight = style != nullptr ? style->ScaleY(32) : 32;
}

void YColorEditor::Paint(YDrawer& drawer)
{
    // Unlike the colour buttons, the editor paints with the colour's own alpha, so a translucent
    // colour lets the background through.
    drawer.FillRectangle(GetContentRectangle(), GetColor(), YColorOp::Alphablend);
}

void YColorEditor::SaveState(YXmlItem& item)
{
    YPanel::SaveState(item);
    item.SetAttribute("color", GetColor().ToHexText());
}

void YColorEditor::LoadState(YXmlItem& item)
{
    YPanel::LoadState(item);
    if (item.HasAttribute("color")) {
        // Comes after the panel's own state and goes through SetColor, so trackers, field and text
        // follow the loaded colour, and a bound variable receives it too.
        SetColor(YValueRef<YColor>(YColor::ParseHex(item.GetCachedAttribute())), true);
    }
}

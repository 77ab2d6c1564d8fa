/*
 * Builds the row of button controls that sits over a control's caption and keeps it in step with
 * the control's state. AttachControl makes one instance per captioned control, stores it in the
 * control's tags and runs Update, which places the panel, clears its layouts and adds the standard
 * buttons and then the control's own caption buttons from right to left. Button controls survive
 * from one update to the next, so their events are connected once, at creation, while their place
 * in the row is rebuilt each time. Own buttons are held by a tag in their caption button and not
 * by the instance, so DetachControl has to drop those tags before it deletes the panel.
 */
#include "styles/YTexturedStyleCaption.h"

#include "controls/YLayoutOccupyBorder.h"
#include "controls/YLayoutSide.h"
#include "controls/YPanel.h"
#include "core/YERWLock.h"
#include "styles/YCaptionButton.h"
#include "widgets/YButton.h"

namespace {

using Instance = YTexturedStyle::ControlCaptionInstance;

// Null means "no caption row" to both callers: caption type 0, a control type without a caption
// set, or a set that has no caption of that type.
const YStyleCaption* CaptionOf(const YTexturedStyle& style, const YControl* control)
{
    if (control->captionType == 0) {
        return nullptr;
    }
    const YStyleCaptionSet* set = style.GetCaptionSet(control->controlType);
    return set != nullptr ? set->GetCaption(control->captionType) : nullptr;
}

Instance* InstanceOf(const YControl* control)
{
    return dynamic_cast<Instance*>(control->tags.Get(Instance::InstanceTag));
}

// The close, maximize and minimize buttons need this: a captioned control inside another control
// has no window of its own to act on.
bool IsOwnWindow(const YControl* control)
{
    return control->GetParent() == nullptr && control->GetWindow() == control;
}

// A caption button is hardly larger than what it shows: its frame is the only border, so an icon
// takes the whole client area and a label its full height; only a label keeps its side margins.
YContent CaptionButtonContent(const YContent& content, YStyle* style)
{
    if (content.IsNull()) {
        return content;
    }
    // The margins are changed on a separate YContent value, which is then handed to the button
    // control. A callback counts as a label even while the text is empty, as the text may come
    // later.
    YContent fitted = content;
    const bool labelled = !content->text.IsEmpty() || content->textCallback;
    fitted.Edit().SetMargins(
        labelled && style != nullptr ? style->GetMetric(static_cast<int32_t>(YStyleMetric::XBorderInYContent)) : 0,
        0);
    return fitted;
}

} // namespace

// The button may still be null when the tag dies before SetButton has filled it; delete accepts
// that.
YTexturedStyle::SpecialCaptionButtonTag::~SpecialCaptionButtonTag()
{
    delete button;
}

YTexturedStyle::ControlCaptionInstance::ControlCaptionInstance(YControl* control, YTexturedStyle&)
    : m_control(control), m_panel(new YPanel(control, "CaptionPanel", false))
{
    m_panel->enableSaveState = false;
    m_panel->captionPanel = true;
    m_panel->overlayControl = true;
    m_panel->OnLeftDoubleClick.Connect(this, &ControlCaptionInstance::OnPanelDoubleClick);
}

// The instance has no destructor that deletes the panel, so this has to be called before the
// instance is dropped. The standard slots are cleared because their buttons go with the panel; own
// buttons must already be gone, since their tags would otherwise delete them a second time.
void YTexturedStyle::ControlCaptionInstance::DeletePanel()
{
    delete m_panel;
    m_panel = nullptr;
    m_buttons.fill(nullptr);
}

// Can run any number of times on the same instance. Without a caption it stops after hiding the
// panel and leaves buttons and layouts as they were, ready for a later update that finds a caption
// again.
void YTexturedStyle::ControlCaptionInstance::Update(YTexturedStyle& style, YControl* control)
{
    const YStyleCaption* caption = CaptionOf(style, control);
    if (caption == nullptr) {
        m_panel->SetVisible(false);
        return;
    }
    m_panel->x = caption->contentLeftBorder;
    m_panel->y = caption->contentTopBorder;
    // The content borders are cut from the caption image, not from the whole control. A control
    // 300 wide with borders 4 left and 6 right gives a panel at x 4, 290 wide; an image height of
    // 24 with borders 3 and 2 gives a height of 19.
    m_panel->width = control->GetEffectiveWidth() - caption->contentRightBorder - caption->contentLeftBorder;
    m_panel->height = caption->captionImageHeight - caption->contentBottomBorder - caption->contentTopBorder;
    // The buttons are kept but every shown one is added to a new layout below, so the old layouts
    // must go first or they would pile up with each update. The count restarts with them.
    m_panel->ClearLayouts();
    m_count = 0;

    const uint8_t flags = control->captionFlags;
    const bool ownWindow = IsOwnWindow(control);
    const bool maximizable = (flags & 2) != 0 && ownWindow && !control->collapsed &&
                             control->backgroundBitmap == nullptr && control->resizableX &&
                             control->resizableY;
    const auto icon = [](YStdIcon id) { return YContent::FromStdIcon(static_cast<int32_t>(id), 0); };
    // The order of these calls is the order in the row from the right edge, so Close comes
    // outermost. It differs from the order of the slots in m_buttons.
    SetButton(m_buttons[Close], (flags & 1) != 0 && ownWindow, "Close", icon(YStdIcon::Close), Handler::Close,
              false, 0, 0);
    SetButton(m_buttons[Maximize], maximizable, "Maximize", icon(YStdIcon::Maximize), Handler::Maximize,
              false, 0, 0);
    // The slot stays filled once the button was made, so this also refreshes a hidden button. The
    // checked state is read from the window each time, because it can change by other ways than
    // this button, such as a double click on the panel.
    if (YButton* maximize = m_buttons[Maximize]) {
        maximize->SetSwitchable(true);
        maximize->SetChecked(ownWindow && control->IsMaximized());
    }
    SetButton(m_buttons[Minimize], (flags & 4) != 0 && ownWindow && control->CanMinimize(), "Minimize",
              icon(YStdIcon::Minimize), Handler::Minimize, false, 0, 0);
    SetButton(m_buttons[Collapse], control->collapsable, "Collapse", icon(YStdIcon::Collapse),
              Handler::Collapse, false, 0, 0);
    SetButton(m_buttons[Help], (flags & YControl::CaptionHelpButton) != 0 && !control->useParentHelp, "Help",
              icon(YStdIcon::Help), Handler::Help, false, 0, 0);

    const auto& own = control->GetCaptionButtons();
    // Runs from last to first because each button joins at the left of the one before. Own buttons
    // 0, 1, 2 therefore read 0, 1, 2 from left to right, followed by the standard ones.
    for (int32_t index = static_cast<int32_t>(own.size()) - 1; index >= 0; --index) {
        if (auto* captionButton = dynamic_cast<YCaptionButton*>(own[static_cast<size_t>(index)].get())) {
            SetOwnButton(*captionButton, index);
        }
    }
    m_panel->SetVisible(true);
}

// The tag's button pointer serves as the slot for SetButton, so the control made at the first call
// is found again through the caption button at later calls. Everything after SetButton is copied
// anew on each update, which is how changed flags, help or content reach the control.
void YTexturedStyle::ControlCaptionInstance::SetOwnButton(YCaptionButton& captionButton, int32_t index)
{
    auto* tag = dynamic_cast<SpecialCaptionButtonTag*>(captionButton.tags.Get(SpecialTag));
    if (tag == nullptr) {
        tag = new SpecialCaptionButtonTag;
        captionButton.tags.Set(SpecialTag, YOwnedRef::KindOwned, tag);
    }
    YString id("Button");
    id.Append(YString::FromInt64(index, 10, 0, u'0'));
    // A gap separates a button from its right neighbour, so the first button in the row gets none.
    // A hidden own button also raises the count, since it is passed to SetButton as shown.
    const bool gap = m_count != 0 && (captionButton.flags & YCaptionButton::GapBefore) != 0;
    // Hidden buttons keep their control: hidden now, shown again at a later update.
    SetButton(tag->button, true, id, captionButton.GetContent(), Handler::Own, gap,
              captionButton.minimalClientWidth, captionButton.minimalClientHeight);
    YButton* button = tag->button;
    // Links the control back to its caption button for OnCaptionButtonClick; needed once per
    // control.
    if (button->tags.Find(ButtonTag) < 0) {
        button->tags.Set(ButtonTag, 1, &captionButton);
    }
    button->SetHelp(captionButton.GetHelp());
    button->SetVisible((captionButton.flags & YCaptionButton::Visible) != 0);
    button->SetEnabled((captionButton.flags & YCaptionButton::Enabled) != 0);
    const bool switchable = (captionButton.flags & YCaptionButton::Switchable) != 0;
    button->SetSwitchable(switchable);
    if (switchable) {
        button->SetSwitchOffAllowed((captionButton.flags & YCaptionButton::Unswitchable) != 0);
        if ((captionButton.flags & YCaptionButton::ShowsCheckedContent) != 0) {
            button->SetSwitchedContent(captionButton.GetAlternateContent());
        } else {
            button->DropSwitchedContent();
        }
    }
    // Ties the control's checked state to the caption button's own state variable, so the caption
    // button must outlive the control; the owning tag sees to that.
    button->BindChecked(YValueRef<uint8_t>::Bind(*captionButton.GetStatePointer()));
}

// The minimal sizes, the id and the handler count only when the button is made; a later call
// changes content, visibility and place in the row. A button that is not shown gets no layout
// entry and is not counted.
void YTexturedStyle::ControlCaptionInstance::SetButton(YButton*& slot, bool shown, const YString& id,
                                                       const YContent& content, Handler handler, bool gap,
                                                       int32_t minimalWidth, int32_t minimalHeight)
{
    if (!shown) {
        if (slot != nullptr) {
            slot->SetVisible(false);
        }
        return;
    }
    // Has to come before the button's own layout entry, so that the free space falls between the
    // previous button and this one.
    if (gap) {
        new YLayoutOccupyBorder(m_panel, 0, 0, 8, 0);
    }
    if (slot != nullptr) {
        slot->SetContent(CaptionButtonContent(content, m_control->GetStyle()));
        slot->SetVisible(true);
    } else {
        slot = new YButton(m_panel, id, CaptionButtonContent(content, m_control->GetStyle()));
        slot->SetControlType(static_cast<int32_t>(YControlType::CaptionButton));
        slot->minimalClientWidth = minimalWidth;
        slot->minimalClientHeight = minimalHeight;
        slot->layoutRatioX = 0;
        slot->tabStop = false;
        slot->ApplyDefaultSize();
        // The panel is laid out without a minimal-size pass: a button that asks for more room than
        // the style's default takes it now.
        if (minimalWidth != 0 || minimalHeight != 0) {
            slot->ComputeMinimalSizes();
        }
        switch (handler) {
        case Handler::Close:
            slot->OnClick.Connect(m_control, &YControl::OnCloseButton);
            slot->OnRightClick.Connect(m_control, &YControl::OnCloseButton);
            break;
        case Handler::Maximize:
            slot->OnClick.Connect(m_control, &YControl::OnMaximizeButton);
            slot->OnRightClick.Connect(m_control, &YControl::OnMaximizeButton);
            break;
        case Handler::Minimize:
            slot->OnClick.Connect(m_control, &YControl::OnMinimizeButton);
            slot->OnRightClick.Connect(m_control, &YControl::OnMinimizeButton);
            break;
        case Handler::Collapse:
            slot->OnClick.Connect(m_control, &YControl::OnCollapseButton);
            slot->OnRightClick.Connect(m_control, &YControl::OnCollapseButton);
            break;
        case Handler::Help:
            slot->OnClick.Connect(m_control, &YControl::OnHelpButtonClicked);
            slot->OnRightClick.Connect(m_control, &YControl::OnHelpButtonMiddleClicked);
            slot->OnMiddleClick.Connect(m_control, &YControl::OnHelpButtonMiddleClicked);
            break;
        case Handler::Own:
            slot->OnClick.Connect(this, &ControlCaptionInstance::OnCaptionButtonClick);
            slot->OnRightClick.Connect(this, &ControlCaptionInstance::OnCaptionButtonClick);
            break;
        }
    }
    (new YLayoutSide(m_panel, YLayoutSide::Right))->AddControl(slot);
    ++m_count;
}

void YTexturedStyle::ControlCaptionInstance::OnPanelDoubleClick(YOnClickParams&)
{
    // Collapsing wins over maximising when a control could do both.
    if (m_control->collapsable) {
        m_control->SetCollapsed(!m_control->collapsed);
    } else if (IsOwnWindow(m_control) && (m_control->captionFlags & 2) != 0) {
        if (m_control->IsMaximized()) {
            m_control->Restore();
        } else {
            m_control->Maximize();
        }
    }
}

void YTexturedStyle::ControlCaptionInstance::OnCaptionButtonClick(YOnClickParams& params)
{
    auto* button = dynamic_cast<YButton*>(params.sender);
    auto* captionButton =
        button != nullptr ? dynamic_cast<YCaptionButton*>(button->tags.Get(ButtonTag)) : nullptr;
    if (captionButton == nullptr) {
        return;
    }
    // The state is stored before the event fires, so a handler that asks the caption button
    // already sees the new value.
    captionButton->SetState(button->IsChecked() ? 1 : 0);
    captionButton->OnClick.Fire(YOnItemParams<YCaptionButton*>{nullptr, captionButton, 0});
}

// Only the outer vertical frame counts here. With a frame of 3, a caption height of 20 gives 23;
// without a caption the result is the frame at top and bottom, 6.
void YTexturedStyle::GetCaptionExtent(YControl* control, YObject*& record, int32_t& height)
{
    record = nullptr;
    int32_t x = 0;
    int32_t y = 0;
    GetFrameSize(control->controlType, false, x, y);
    const YStyleCaptionSet* set = GetCaptionSet(control->controlType);
    const YStyleCaption* caption = set != nullptr ? set->GetCaption(control->captionType) : nullptr;
    height = caption != nullptr ? caption->captionHeight + y : 2 * y;
}

// Null for an object that is no caption button, and for one whose control has not been made by an
// update yet.
YControl* YTexturedStyle::GetCaptionButtonControl(YControl*, YObject* captionButton)
{
    auto* owned = dynamic_cast<YCaptionButton*>(captionButton);
    auto* tag =
        owned != nullptr
            ? dynamic_cast<SpecialCaptionButtonTag*>(owned->tags.Get(ControlCaptionInstance::SpecialTag))
            : nullptr;
    return tag != nullptr ? tag->button : nullptr;
}

void YTexturedStyle::AttachControl(YControl* control)
{
    YBaseStyle::AttachControl(control);
    Instance* instance = InstanceOf(control);
    // A new instance is made only when there is a caption, but an existing one is updated even
    // after the caption is gone, because Update is what hides its panel.
    if (instance == nullptr && CaptionOf(*this, control) != nullptr) {
        instance = new Instance(control, *this);
        control->tags.Set(Instance::InstanceTag, YOwnedRef::KindOwned, instance);
    }
    if (instance != nullptr) {
        instance->Update(*this, control);
    }
}

void YTexturedStyle::DetachControl(YControl* control)
{
    YBaseStyle::DetachControl(control);
    Instance* instance = InstanceOf(control);
    if (instance == nullptr) {
        return;
    }
    // Removing each tag deletes its button control while the panel still exists. After that the
    // panel can be deleted without leaving a tag that points to a dead button.
    const auto& own = control->GetCaptionButtons();
    for (auto it = own.rbegin(); it != own.rend(); ++it) {
        if (auto* captionButton = dynamic_cast<YCaptionButton*>(it->get())) {
            captionButton->tags.Remove(Instance::SpecialTag);
        }
    }
    instance->DeletePanel();
    control->tags.Remove(Instance::InstanceTag);
}

// Pictures of caption rows drawn with the built-in default style, compared with their goldens: a
// window with every standard caption button and two of its own, and a collapsable panel collapsed
// and expanded.
#include <gtest/gtest.h>

#include <memory>

#include "controls/YPanel.h"
#include "styles/YCaptionButton.h"
#include "styles/YTexturedStyleCaption.h"
#include "support/DefaultStyleWindowTest.h"
#include "widgets/YButton.h"

namespace {

using defaultwindowtest::DefaultStyleWindowTest;
using defaultwindowtest::Window;
using Instance = YTexturedStyle::ControlCaptionInstance;

Instance* InstanceOf(YControl& control)
{
    return dynamic_cast<Instance*>(control.tags.Get(Instance::InstanceTag));
}

// An icon filling its button, as the standard caption buttons show theirs.
YContent IconContent(YStdIcon icon)
{
    YContent content = YContent::FromStdIcon(static_cast<int32_t>(icon), 0);
    content.Edit().SetMargins(0, 0);
    return content;
}

YCaptionButton& AddOwn(YControl& control, const char* name, YStdIcon icon, uint16_t extraFlags)
{
    auto button = std::make_unique<YCaptionButton>(YString(name), IconContent(icon), false);
    button->flags |= extraFlags;
    YCaptionButton& added = *button;
    control.AddCaptionButton(std::move(button));
    return added;
}

void Place(YControl& control, int32_t x, int32_t y, int32_t w, int32_t h)
{
    control.x = x;
    control.y = y;
    control.width = w;
    control.height = h;
    control.followsMinimalSize = false;
}

class CaptionPictureTest : public DefaultStyleWindowTest
{
};

TEST_F(CaptionPictureTest, AWindowWithEveryStandardCaptionButtonAndTwoOfItsOwn)
{
    Window window(320, 90, "Mixer");
    window.captionType = static_cast<int32_t>(YCaptionType::Normal);
    window.captionFlags = 15;
    // Resizable for Maximize, collapsable for Collapse.
    window.resizableX = true;
    window.resizableY = true;
    window.collapsable = true;
    // Help only for a window that has some.
    window.SetHelp("The mixer's channels and their effects.");
    // A switchable button shown checked with its checked content, then one after a gap.
    YCaptionButton& pin = AddOwn(window, "pin", YStdIcon::Eye,
                                 YCaptionButton::Switchable | YCaptionButton::ShowsCheckedContent);
    pin.SetAlternateContent(IconContent(YStdIcon::Pencil));
    pin.SetState(1);
    AddOwn(window, "save", YStdIcon::Save, YCaptionButton::GapBefore);
    Open(window);

    Instance* instance = InstanceOf(window);
    ASSERT_NE(instance, nullptr);
    EXPECT_EQ(instance->GetCount(), 7);
    for (const Instance::Standard which :
         {Instance::Close, Instance::Maximize, Instance::Minimize, Instance::Collapse, Instance::Help}) {
        const YButton* button = instance->GetStandardButton(which);
        ASSERT_NE(button, nullptr) << which;
        EXPECT_TRUE(button->IsShown()) << which;
    }
    // Buttons about as large as their icons: all seven lie inside the caption panel.
    const YPanel* panel = instance->GetPanel();
    for (const YControl* button : panel->GetChildren()) {
        EXPECT_GE(button->x, 0) << button->GetId().ToStdUtf8();
        EXPECT_LE(button->x + button->width, panel->width) << button->GetId().ToStdUtf8();
        EXPECT_LE(button->width, 24) << button->GetId().ToStdUtf8();
    }
    ExpectPicture(window, "styles/caption_buttons.png");
}

TEST_F(CaptionPictureTest, ACollapsablePanelCollapsedAndExpanded)
{
    Window window(320, 150);
    YPanel* panels[2] = {};
    const char* captions[] = {"Collapsed", "Expanded"};
    for (int32_t i = 0; i < 2; ++i) {
        auto* panel = new YPanel(&window, YString(), true);
        panel->SetCaption(YString(captions[i]), static_cast<int32_t>(YCaptionType::Normal));
        panel->collapsable = true;
        Place(*panel, 10, 10 + i * 40, 300, 90);
        panels[i] = panel;
    }
    Open(window);
    panels[0]->SetCollapsed(true);
    Settle();

    for (int32_t i = 0; i < 2; ++i) {
        Instance* instance = InstanceOf(*panels[i]);
        ASSERT_NE(instance, nullptr) << captions[i];
        const YButton* collapse = instance->GetStandardButton(Instance::Collapse);
        ASSERT_NE(collapse, nullptr) << captions[i];
        EXPECT_TRUE(collapse->IsShown()) << captions[i];
    }
    EXPECT_TRUE(panels[0]->collapsed);
    EXPECT_LT(panels[0]->GetEffectiveHeight(), panels[1]->GetEffectiveHeight());
    ExpectPicture(window, "styles/collapsable_panels.png");
}

} // namespace

// The style sheet of the built-in default style: every kind of control drawn from its part sets in
// every draw state (enabled, focused, hovered, pressed, disabled), with its text, over the window
// ground. A change to the style changes this golden on purpose.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "DefaultStyleTestSupport.h"
#include "StyleDefinitionTestSupport.h"
#include "io/YBuiltinResources.h"
#include "io/YMemoryStream.h"
#include "io/YResourceLibrary.h"
#include "raster/YDrawerToYBitmap.h"
#include "styles/YTexturedStyle.h"
#include "support/DrawingTestSupport.h"
#include "windowing/YFont.h"
#include "windowing/YFontEngine.h"

namespace {

using namespace defaultstyletest;

// Draws pieces of controls the way the textured style lays them out.
class Sheet
{
public:
    Sheet(YTexturedStyle& style, YBitmap& bitmap) : m_style(style), m_drawer(&bitmap) {}

    YDrawerToYBitmap& Drawer() { return m_drawer; }

    YColor TextColor(uint8_t state, bool inverted, YColor base) const
    {
        return StateTextColor(m_style, state, inverted, base);
    }

    void Text(const YRect& box, const char* text, uint8_t state, bool inverted = false, int32_t align = 0x19,
              YStdFont font = YStdFont::Normal)
    {
        Text(box, text, TextColor(state, inverted, m_style.colors[0]), align, font);
    }

    void Text(const YRect& box, const char* text, YColor color, int32_t align, YStdFont font)
    {
        m_drawer.AlignedTextOut(m_style.fonts[static_cast<int32_t>(font)].get(), box, YString(text), align,
                                color, YColorOp::Alphablend);
    }

    void Clipped(const YRect& clip, const std::function<void()>& draw)
    {
        const YRect saved = m_drawer.GetClipRect();
        m_drawer.SetClipRect(YRect{std::max(clip.left, saved.left), std::max(clip.top, saved.top),
                                   std::min(clip.right, saved.right), std::min(clip.bottom, saved.bottom)});
        draw();
        m_drawer.SetClipRect(saved);
    }

    void Captioned(const YStyleCaptionSet& set, const YRect& r, uint8_t state, const char* caption)
    {
        const YStyleCaption& normal = set.captions[1];
        set.image.Draw(m_drawer, r, state);
        const int32_t height = normal.captionImageHeight;
        Clipped(YRect{r.left, r.top, r.right, r.top + height - 1}, [&] {
            normal.parts.ChoosePart(state).DrawCaption(
                m_drawer, YRect{r.left, r.top, r.right, r.top + height - 1}, normal.parts.ChooseAlpha(state));
        });
        Text(YRect{r.left + normal.contentLeftBorder, r.top, r.right, r.top + height - 1}, caption,
             TextColor(state, false, normal.captionTextColor), 0x18,
             static_cast<YStdFont>(normal.captionFont));
    }

    void ValueBar(const YStyleValueBarSet& set, YRect r, uint8_t state, double value, const char* shown)
    {
        if (set.enableValueButton != 0) {
            int32_t bw = 0;
            int32_t bh = 0;
            set.valueButton.states[0]->GetSize(bw, bh);
            const YRect button{r.right - bw, r.top, r.right, r.bottom};
            set.valueButton.Draw(m_drawer, button, state);
            Text(button, shown, state);
            r.right -= bw + 1;
        }
        const int32_t b = set.borderSize;
        const int32_t length = r.right - 2 * b - r.left;
        const int32_t x2 = r.left + static_cast<int32_t>(length * value) + b;
        Clipped(YRect{x2 + 1, r.top, r.right, r.bottom}, [&] { set.image.Draw(m_drawer, r, state); });
        Clipped(YRect{r.left, r.top, x2, r.bottom}, [&] { set.selector.Draw(m_drawer, r, state); });
    }

    void Dial(const YStyleDialSet& set, const YRect& r, uint8_t state, double value, bool knob)
    {
        const double angle = set.baseAngle + (2 * M_PI - 2 * set.baseAngle) * value - M_PI / 2;
        const double dx = -std::cos(angle);
        const double dy = -std::sin(angle);
        int32_t iw = 0;
        int32_t ih = 0;
        set.image.states[0]->GetFirstImageSize(iw, ih);
        const int32_t h = r.bottom - r.top + 1;
        int32_t cx = 0;
        int32_t cy = 0;
        int32_t rx = 0;
        int32_t ry = 0;
        if (knob) {
            set.image.Draw(m_drawer, YRect{r.left, r.top, r.left + iw - 1, r.bottom}, state);
            set.valueButton.Draw(m_drawer, r, state);
            Text(YRect{r.left + iw + 4, r.top, r.right, r.bottom}, "-6.0 dB", state);
            cx = r.left + iw / 2;
            cy = r.top + h / 2;
            rx = iw / 2;
            ry = h / 2;
        } else {
            set.image.Draw(m_drawer, YRect{r.left, r.top, r.left + iw - 1, r.top + ih - 1}, state);
            cx = r.left + iw / 2;
            cy = r.top + ih / 2;
            rx = iw / 2;
            ry = ih / 2;
        }
        const int32_t ox = static_cast<int32_t>(static_cast<int32_t>(rx * dx) * set.selectorRatio);
        const int32_t oy = static_cast<int32_t>(static_cast<int32_t>(ry * dy) * set.selectorRatio);
        int32_t sw = 0;
        int32_t sh = 0;
        set.selector.states[0]->GetFirstImageSize(sw, sh);
        const int32_t left = cx + ox - sw / 2;
        const int32_t top = cy + oy - sh / 2;
        set.selector.Draw(m_drawer, YRect{left, top, left + sw - 1, top + sh - 1}, state);
    }

private:
    YTexturedStyle& m_style;
    YDrawerToYBitmap m_drawer;
};

TEST(DefaultStyleSheet, EveryKindOfControlInEveryDrawState)
{
    YMemoryStream memory;
    memory.Attach(YBuiltinResourceImage, YBuiltinResourceImageSize);
    YResourceLibrary library;
    library.LoadFromMemory(memory);
    YTexturedStyle style;
    style.LoadResourceFile(library.FindResource("ystyle").OpenContent());
    ASSERT_EQ(styletest::FailureMessage([&] { style.ParseDefinition(nullptr); }), "");

    struct Row
    {
        const char* name;
        int32_t height;
        std::function<void(Sheet&, const YRect&, uint8_t)> draw;
    };
    const YTexturedStyle& s = style;
    const auto standard = [&](YStdColor id, uint8_t state) {
        return StateTextColor(style, state, false, StandardColor(style, id));
    };
    const std::vector<Row> rows = {
        {"page header", 24,
         [&](Sheet& sheet, const YRect& r, uint8_t state) {
             sheet.Text(r, "Welcome", standard(YStdColor::Red, state), 0x18, YStdFont::Large1);
             sheet.Text(YRect{r.left + 80, r.top, r.right, r.bottom}, "ready",
                        standard(YStdColor::Green, state), 0x18, YStdFont::Normal);
             sheet.Text(YRect{r.left + 120, r.top, r.right, r.bottom}, "link",
                        standard(YStdColor::Blue, state), 0x18, YStdFont::Normal);
         }},
        {"window", 56,
         [&](Sheet& sheet, const YRect& r, uint8_t state) { sheet.Captioned(s.window, r, state, "Setup"); }},
        {"panel", 56,
         [&](Sheet& sheet, const YRect& r, uint8_t state) { sheet.Captioned(s.panel, r, state, "Panel"); }},
        {"list box", 76,
         [&](Sheet& sheet, const YRect& r, uint8_t state) {
             sheet.Captioned(s.control, r, state, "Files");
             const int32_t top = r.top + s.control.captions[1].captionImageHeight + 3;
             const char* items[] = {"intro.wav", "loop.flac", "take 2.mp3"};
             for (int32_t i = 0; i < 3; ++i) {
                 const YRect row{r.left + 3, top + i * 16, r.right - 3, top + i * 16 + 15};
                 if (i == 1) {
                     s.listSelectedItem.Draw(sheet.Drawer(), row, state);
                     if ((state & Focused) != 0) {
                         s.listSelector.Draw(sheet.Drawer(), row, state);
                     }
                 }
                 sheet.Text(YRect{row.left + 4, row.top, row.right, row.bottom}, items[i], state, false,
                            0x18);
             }
         }},
        {"edit", 24,
         [&](Sheet& sheet, const YRect& r, uint8_t state) {
             s.edit.image.Draw(sheet.Drawer(), r, state);
             sheet.Text(YRect{r.left + 6, r.top, r.right, r.bottom}, "Project name", state, false, 0x18);
         }},
        {"button", 26,
         [&](Sheet& sheet, const YRect& r, uint8_t state) {
             s.button.image.Draw(sheet.Drawer(), r, state);
             const int32_t move = (state & Pressed) != 0 ? s.button.contentMoveY : 0;
             sheet.Text(YRect{r.left, r.top + move, r.right, r.bottom + move}, "Install", state,
                        (state & Pressed) != 0);
         }},
        {"check box", 22,
         [&](Sheet& sheet, const YRect& r, uint8_t state) {
             for (int32_t i = 0; i < 2; ++i) {
                 const YStyleCheckBoxSet& set = i == 0 ? s.checkBox : s.radioButton;
                 const YRect box{r.left + i * 64, r.top, r.left + i * 64 + 60, r.bottom};
                 set.image.Draw(sheet.Drawer(), box, state);
                 const int32_t size = s.metrics[static_cast<int32_t>(YStyleMetric::CheckBoxIconSize)];
                 (i == 0 ? set.on : set.off)
                     .DrawFitted(sheet.Drawer(), 0, YRect{box.left, box.top, box.left + size, box.bottom},
                                 state);
                 sheet.Text(YRect{box.left + size + 5, box.top, box.right, box.bottom},
                            i == 0 ? "Loop" : "Mono", state, false, 0x18);
             }
         }},
        {"tracker", 20,
         [&](Sheet& sheet, const YRect& r, uint8_t state) {
             sheet.ValueBar(s.tracker, r, state, 0.6, "60 %");
         }},
        {"progress bar", 18,
         [&](Sheet& sheet, const YRect& r, uint8_t state) {
             sheet.ValueBar(s.progressBar, r, state, 0.6, "");
             sheet.Text(r, "60%", state);
         }},
        {"rotator, knob", 32,
         [&](Sheet& sheet, const YRect& r, uint8_t state) {
             sheet.Dial(s.rotator, YRect{r.left, r.top, r.left + 31, r.bottom}, state, 0.3, false);
             sheet.Dial(s.knob, YRect{r.left + 40, r.top, r.left + 40 + 87, r.bottom}, state, 0.7, true);
         }},
        {"scroll bars", 40,
         [&](Sheet& sheet, const YRect& r, uint8_t state) {
             const YRect h{r.left, r.top, r.right - 20, r.top + 13};
             s.hScrollBar.image.Draw(sheet.Drawer(), h, state);
             s.hScrollBar.locator.Draw(sheet.Drawer(), YRect{h.left + 30, h.top, h.left + 70, h.bottom},
                                       state);
             const YRect v{r.right - 13, r.top, r.right, r.bottom};
             s.vScrollBar.image.Draw(sheet.Drawer(), v, state);
             s.vScrollBar.locator.Draw(sheet.Drawer(), YRect{v.left, v.top + 14, v.right, v.top + 25}, state);
         }},
        {"tab set", 24,
         [&](Sheet& sheet, const YRect& r, uint8_t state) {
             s.tabSet.image.Draw(sheet.Drawer(), r, state);
             const YRect first{r.left + 4, r.top, r.left + 52, r.bottom};
             const YRect second{r.left + 54, r.top, r.left + 102, r.bottom};
             s.tabSet.selectedItem.Draw(sheet.Drawer(), first, state);
             sheet.Text(first, "Mixer", state, true);
             s.tabSet.item.Draw(sheet.Drawer(), second, state);
             sheet.Text(second, "Effects", state);
         }},
        {"menu bar, menu", 86,
         [&](Sheet& sheet, const YRect& r, uint8_t state) {
             const YRect bar{r.left, r.top, r.right, r.top + 21};
             s.menuBar.image.Draw(sheet.Drawer(), bar, state);
             const YRect file{bar.left + 4, bar.top, bar.left + 40, bar.bottom};
             s.menuBar.selectedItem.Draw(sheet.Drawer(), file, state);
             sheet.Text(file, "File", state);
             const YRect edit{bar.left + 42, bar.top, bar.left + 78, bar.bottom};
             s.menuBar.item.Draw(sheet.Drawer(), edit, state);
             sheet.Text(edit, "Edit", state);
             const YRect menu{r.left + 4, bar.bottom + 1, r.right - 20, r.bottom};
             s.menu.image.Draw(sheet.Drawer(), menu, state);
             const char* items[] = {"Open...", "Save", "Export"};
             for (int32_t i = 0; i < 3; ++i) {
                 const YRect row{menu.left + 3, menu.top + 4 + i * 19, menu.right - 3,
                                 menu.top + 4 + i * 19 + 18};
                 if (i == 1) {
                     s.menuSelectedItem.Draw(sheet.Drawer(), row, state);
                 }
                 sheet.Text(YRect{row.left + 6, row.top, row.right, row.bottom}, items[i], state, false,
                            0x18);
             }
         }},
        {"splitter, caption buttons", 20,
         [&](Sheet& sheet, const YRect& r, uint8_t state) {
             s.splitterHorizontal.Draw(sheet.Drawer(), YRect{r.left, r.top + 7, r.left + 60, r.top + 12},
                                       state);
             s.splitterVertical.Draw(sheet.Drawer(), YRect{r.left + 66, r.top, r.left + 71, r.bottom}, state);
             for (int32_t i = 0; i < 3; ++i) {
                 const YRect button{r.left + 80 + i * 20, r.top + 2, r.left + 97 + i * 20, r.top + 17};
                 s.captionButton.image.Draw(sheet.Drawer(), button, state);
                 YBitmap* icon = s.icons[static_cast<int32_t>(i == 0   ? YStdIcon::Minimize
                                                              : i == 1 ? YStdIcon::Maximize
                                                                       : YStdIcon::Close)]
                                     .get();
                 sheet.Drawer().BitBlt(YRect{button.left + 1, button.top, button.left + 16, button.top + 15},
                                       icon, 0, 0, (state & Enabled) != 0 ? 255 : 110, YColorOp::Alphablend);
             }
         }},
    };
    const std::pair<uint8_t, const char*> states[] = {{Enabled, "enabled"},
                                                      {Enabled | Focused, "focused"},
                                                      {Enabled | Hovered, "hovered"},
                                                      {Enabled | Hovered | Pressed, "pressed"},
                                                      {0, "disabled"}};
    constexpr int32_t LabelWidth = 120;
    constexpr int32_t Column = 180;
    constexpr int32_t Gap = 10;
    int32_t height = 30;
    for (const Row& row : rows) {
        height += row.height + Gap;
    }
    YBitmap bitmap;
    bitmap.Create(LabelWidth + 5 * Column, height, true);
    Sheet sheet(style, bitmap);
    style.window.image.Draw(sheet.Drawer(), YRect{0, 0, bitmap.GetWidth() - 1, bitmap.GetHeight() - 1},
                            Enabled);
    for (int32_t i = 0; i < 5; ++i) {
        sheet.Text(YRect{LabelWidth + i * Column, 4, LabelWidth + (i + 1) * Column - 12, 24},
                   states[i].second, Enabled, false, 0x18 | 0x01, YStdFont::Bold);
    }
    int32_t top = 30;
    for (const Row& row : rows) {
        sheet.Text(YRect{8, top, LabelWidth - 8, top + row.height - 1}, row.name, Enabled, false, 0x18);
        for (int32_t i = 0; i < 5; ++i) {
            const YRect cell{LabelWidth + i * Column, top, LabelWidth + (i + 1) * Column - 12,
                             top + row.height - 1};
            sheet.Clipped(cell, [&] { row.draw(sheet, cell, states[i].first); });
        }
        top += row.height + Gap;
    }
    if (drawingtest::GoldenFreeTypeVersion() != YFontEngine::GetVersionText()) {
        GTEST_SKIP() << "the style sheet's text needs FreeType " << drawingtest::GoldenFreeTypeVersion();
    }
    drawingtest::ExpectGolden(bitmap, "styles/default_style_sheet.png");
}

} // namespace

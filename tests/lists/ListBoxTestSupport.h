// The fixture of the list box tests: the content-control window with list metrics, lists that record
// the items they draw, items of a fixed content height, and a journal of the events the lists post.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "controls/StaticTestSupport.h"
#include "lists/YListBox.h"
#include "windowing/YEventProcessor.h"

namespace listtest {

constexpr int32_t RowHeight = 20;
constexpr int32_t BoxSize = 10;
// Where the fixture's window lies on the screen.
constexpr int32_t WindowX = 10;
constexpr int32_t WindowY = 10;

// Content of a fixed height, so that layouts of content heights need no fonts.
class Block : public YContentObject
{
public:
    explicit Block(int32_t height) : m_height(height) {}
    YContentObject* Clone() override { return new Block(m_height); }
    void Draw(const YContent&, YDrawer&, const YRect&) override {}
    void Measure(const YContent&, YDrawer&, int32_t& width, int32_t& height) override
    {
        width = 10;
        height = m_height;
    }
    bool WrapsLines(const YContent&) override { return false; }
    int32_t GetWidthForHeight(const YContent&, YDrawer&, int32_t) override { return 10; }
    int32_t GetHeightForWidth(const YContent&, YDrawer&, int32_t, int32_t*) override { return m_height; }
    int32_t GetNaturalWidth(const YContent&, YDrawer&) override { return 10; }
    int32_t GetNaturalHeight(const YContent&, YDrawer&) override { return m_height; }

private:
    int32_t m_height;
};

// An enabled item with a check box, named, whose content is the given height.
inline YListBoxItem* BlockItem(const std::string& name, int32_t height)
{
    YContent content;
    YContentData& data = content.Edit();
    data.SetContentObject(new Block(height), true);
    data.SetMargins(0, 0);
    data.text = YString::FromUtf8(name);
    auto* item = new YListBoxItem(content);
    item->flags = YListBoxItemBaseWithFeatures::NewItemFlags;
    return item;
}

struct Drawn
{
    int32_t index;
    YRect rectangle;
};

// A list that records what it draws.
class RecordingList : public YListBoxT<YListBoxItem>
{
public:
    using YListBoxT<YListBoxItem>::YListBoxT;
    void DrawItem(YDrawer& drawer, const YRect& rectangle, int32_t index) override
    {
        drawn.push_back(Drawn{index, rectangle});
        YListBoxT<YListBoxItem>::DrawItem(drawer, rectangle, index);
    }
    std::string Names()
    {
        std::string names;
        for (int32_t i = 0; i < GetItemCount(); ++i) {
            names += GetItem(i)->GetText().ToStdUtf8();
        }
        return names;
    }
    // The indices whose items carry the selected mark, as "0 2 3".
    std::string Marked()
    {
        std::string marked;
        for (int32_t i = 0; i < GetItemCount(); ++i) {
            if ((GetItemFlags(i) & YListBoxItemBaseWithFeatures::SelectedMark) != 0) {
                marked += (marked.empty() ? "" : " ") + std::to_string(i);
            }
        }
        return marked;
    }

    std::vector<Drawn> drawn;
};

// Counts the posted events of one list once they ran.
class Journal : public YEventTarget
{
public:
    void Watch(RecordingList& list)
    {
        list.OnSelectionChanged.Connect(this, &Journal::Selection);
        list.OnScrolled.Connect(this, &Journal::Scrolled);
        list.OnItemsMoved.Connect(this, &Journal::Moved);
        list.OnItemsMoveEnded.Connect(this, &Journal::MoveEnded);
        list.OnItemCheckChanged.Connect(this, &Journal::Checked);
    }
    void Selection(YOnNotifyParams&) { ++selectionChanged; }
    void Scrolled(YOnNotifyParams&) { ++scrolled; }
    void Moved(YOnNotifyParams&) { ++moved; }
    void MoveEnded(YOnNotifyParams&) { ++moveEnded; }
    void Entered(YOnNotifyParams&) { ++entered; }
    void Checked(YOnItemParams<YListBoxItem*>& params)
    {
        checked.push_back(params.item->GetText().ToStdUtf8());
    }

    int selectionChanged = 0;
    int scrolled = 0;
    int moved = 0;
    int moveEnded = 0;
    int entered = 0;
    std::vector<std::string> checked;
};

class ListBoxTest : public statictest::ContentControlTest
{
protected:
    ListBoxTest()
    {
        YControl::ResetAutomaticIds();
        statictest::SetMetric(*style, YStyleMetric::DefaultListBoxItemHeight, RowHeight);
        statictest::SetMetric(*style, YStyleMetric::ListBoxItemCheckBoxSize, BoxSize);
    }
    ~ListBoxTest() override { YGlobalEventProcessor().Clear(); }

    // A list filling a window of its size, with items of the given content heights named a, b, c ...
    RecordingList& MakeList(int32_t width, int32_t height, const std::vector<int32_t>& heights)
    {
        window = std::make_unique<statictest::TestWindow>(width, height);
        auto* list = new RecordingList(window.get(), YString("list"));
        statictest::Place(*list, 0, 0, width, height);
        for (size_t i = 0; i < heights.size(); ++i) {
            list->AddItem(BlockItem(std::string(1, static_cast<char>('a' + i)), heights[i]));
        }
        return *list;
    }
    RecordingList& MakeList(int32_t width, int32_t height, int32_t count)
    {
        return MakeList(width, height, std::vector<int32_t>(static_cast<size_t>(count), RowHeight));
    }
    // Shown, active and laid out, with the posted events run.
    void Open()
    {
        window->Show(nullptr);
        display.AdvanceClock(YWindows::InputTimeout);
        Settle();
    }
    void Settle()
    {
        display.RunUntilIdle();
        YGlobalEventProcessor().ExecutePendingEvents();
    }
    // Paints the whole window; what the list drew.
    std::vector<Drawn> PaintList(RecordingList& list)
    {
        list.drawn.clear();
        window->RepaintNow();
        return list.drawn;
    }
    static YPoint Screen(const YControl& control, int32_t x, int32_t y)
    {
        return YPoint{WindowX + control.originX + x, WindowY + control.originY + y};
    }

    std::unique_ptr<statictest::TestWindow> window;
};

} // namespace listtest

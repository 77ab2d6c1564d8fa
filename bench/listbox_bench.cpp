// List boxes: 100,000 fixed-height string items (re-layout, moving the current item, a full paint,
// selecting all, finding by text beside the same search over a std::vector<std::u16string>), and
// 10,000 rich-text rows of content heights in one and three columns (End and Home, Page Down, a
// paint beside the visible rows' texts drawn straight with the text output, a hit test per mouse
// move). Y_BENCH_SMALL=1 uses 2,000 and 300 items and a few iterations.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "BenchFont.h"
#include "BenchSmall.h"
#include "controls/YSTML.h"
#include "lists/YListBox.h"
#include "raster/YDrawerToYBitmap.h"
#include "support/BaseTestStyle.h"
#include "windowing/YBitmap.h"
#include "windowing/YFont.h"
#include "windowing/YWindowSystemOffscreen.h"
#include "windowing/YWindows.h"
#include "windowing/YWindowsModule.h"

namespace {

// Each benchmark builds its window and items before its timed loop, so the loop measures only the
// list operation. The two builder functions return an opened offscreen window whose list is
// already filled: one with plain string items, the other with rich-text rows in a chosen number of
// columns. The loops then call the list directly, repaint the window or pass key events to the
// list. Two benchmarks do the search and the text drawing without the list's code, as floors to
// compare with. The item counts come from functions that the builders and loops share, so indices
// stay in range in the small run too.
constexpr int32_t KeyPageDown = 34;
constexpr int32_t KeyEnd = 35;
constexpr int32_t KeyHome = 36;
constexpr int32_t ListWidth = 600;
constexpr int32_t ListHeight = 400;

int32_t FixedCount()
{
    return BenchSmall() ? 2000 : 100000;
}

int32_t RowCount()
{
    return BenchSmall() ? 300 : 10000;
}

// The text is pure ASCII, so copying it byte by byte into char16_t units gives correct UTF-16; any
// other character would need a real conversion. Item 17 becomes "Preset 17 (bank 1)", and the
// running number makes each text unique.
std::u16string ItemText(int32_t i)
{
    std::string text = "Preset " + std::to_string(i) + " (bank " + std::to_string(i % 16) + ")";
    return std::u16string(text.begin(), text.end());
}

// A component-like row: its name in bold and a description that wraps.
class RowItem : public YSTMLListBoxItem<0>
{
public:
    // Only the index is stored, as the text is made from it in BuildSTML. The flags member is
    // inherited, so it has to be set in the body and not in the initialiser list.
    explicit RowItem(int32_t i) : m_index(i) { flags = NewItemFlags; }
    // Makes a new document on each call and hands it out as a plain pointer; the item keeps no
    // copy. Rows 0, 3, 6 and so on get a longer sentence, so not all rows wrap alike.
    YSTML* BuildSTML(YControl*, bool) override
    {
        auto* document = new YSTML();
        document->Parse(
            YString::FromUtf8("<b>Component " + std::to_string(m_index) +
                              "</b> installs the files of this part into a folder of your choice" +
                              (m_index % 3 == 0 ? " and registers its sounds" : "")));
        return document;
    }

private:
    int32_t m_index;
};

// An offscreen window with one list filling most of it.
template <class List> class ListWindow
{
public:
    // The style and the window system are set up and handed to the module before the first control
    // is made. The list of 600 by 400 sits at 10, 10 in a window of 620 by 420, which leaves 10 on
    // every side.
    ListWindow()
    {
        auto ownStyle = std::make_unique<guitest::BaseTestStyle>();
        ownStyle->fonts[static_cast<size_t>(YStdFont::Normal)] = LoadBenchFont(12);
        ownStyle->metrics[static_cast<size_t>(YStyleMetric::DefaultListBoxItemHeight)] = 18;
        ownStyle->metrics[static_cast<size_t>(YStyleMetric::ListBoxItemCheckBoxSize)] = 12;
        ownStyle->metrics[static_cast<size_t>(YStyleMetric::AlphaEnabled)] = 255;
        auto ownSystem = std::make_unique<YWindowSystemOffscreen>();
        // The plain pointer must be taken before the move below, which leaves ownSystem empty;
        // Open needs it later.
        system = ownSystem.get();
        module.CreateWindows(std::move(ownStyle), std::move(ownSystem));
        window = std::make_unique<YControl>(nullptr, "window");
        window->CreateTopLevelWindow(nullptr, "window", 1, YPoint{10, 10},
                                     YWindowSize{ListWidth + 20, ListHeight + 20}, 0);
        window->moveToScreenCenter = false;
        window->autoDetectMinimalSize = false;
        list = new List(window.get(), "list");
        list->x = 10;
        list->y = 10;
        list->width = ListWidth;
        list->height = ListHeight;
        list->followsMinimalSize = false;
    }
    // Members are destroyed only after this body has run, so the window is reset by hand here.
    // Otherwise the control would still exist while DeleteWindows runs.
    ~ListWindow()
    {
        window.reset();
        module.DeleteWindows();
    }
    // Handles the messages that showing the window leaves behind, so they are not pending when
    // timing starts. The builders call it last, once all items are in.
    void Open()
    {
        window->Show(nullptr);
        system->ProcessPendingMessages();
    }
    // Passes the key press straight to the list, without the window system's message handling, so
    // that only the list's own reaction is timed. No key release follows.
    void Key(int32_t key)
    {
        YSystemEvent event;
        event.type = YSystemEvent::KeyDown;
        event.key = key;
        list->OnEvent(event);
    }

    YWindowsModule module;
    // Not owned: ownership went to the module in CreateWindows, so this must not be used after
    // DeleteWindows.
    YWindowSystemOffscreen* system = nullptr;
    std::unique_ptr<YControl> window;
    List* list = nullptr;
};

using StringList = YListBoxT<YStringListBoxItem>;
using RowList = YListBoxT<RowItem>;

// Sets the selection mode before the first item is added and opens the window only when the list
// is full, so no message is processed for a half-filled list.
std::unique_ptr<ListWindow<StringList>> FixedWindow(bool multiple)
{
    auto window = std::make_unique<ListWindow<StringList>>();
    window->list->SetListFlag(YListBoxBase::MultipleSelection, multiple);
    for (int32_t i = 0; i < FixedCount(); ++i) {
        window->list->AddItem(new YStringListBoxItem(YString::FromUtf16(ItemText(i))));
    }
    window->Open();
    return window;
}

// The item height of 0 and the column count are set before any row is added, so the rows never
// pass through a fixed-height layout first.
std::unique_ptr<ListWindow<RowList>> RowWindow(int32_t columns)
{
    auto window = std::make_unique<ListWindow<RowList>>();
    window->list->SetItemHeight(0);
    window->list->SetColumnCount(columns);
    for (int32_t i = 0; i < RowCount(); ++i) {
        window->list->AddItem(new RowItem(i));
    }
    window->Open();
    return window;
}

void BM_FixedActualise(benchmark::State& state)
{
    auto window = FixedWindow(false);
    for (auto _ : state) {
        window->list->Actualise();
    }
    state.counters["items"] = FixedCount();
}

void BM_FixedSetSelected(benchmark::State& state)
{
    auto window = FixedWindow(false);
    int32_t index = 0;
    for (auto _ : state) {
        // The step 7919 is prime and divides neither list size, so every index comes up once
        // before one repeats. With 2,000 items the sequence runs 1919, 1838, 1757 and so on, far
        // from the neighbouring item each time.
        index = (index + 7919) % FixedCount();
        window->list->SetSelected(index, true);
    }
    YGlobalEventProcessor().Clear();
}

void BM_FixedPaint(benchmark::State& state)
{
    auto window = FixedWindow(false);
    window->list->SetSelected(FixedCount() / 2, false);
    for (auto _ : state) {
        window->window->RepaintNow();
    }
    state.counters["rows"] = window->list->GetVisibleCount();
}

// The value flips after every pass, so each call has to change the items' state instead of setting
// what is already set. This needs the list built with multiple selection.
void BM_FixedSetAllSelected(benchmark::State& state)
{
    auto window = FixedWindow(true);
    bool selected = true;
    for (auto _ : state) {
        window->list->SetAllSelected(selected, false);
        selected = !selected;
    }
}

void BM_FixedFindItemByText(benchmark::State& state)
{
    auto window = FixedWindow(false);
    // The last item, in other letter case: the whole list is searched.
    std::u16string wanted = ItemText(FixedCount() - 1);
    wanted[0] = u'p';
    const YString text = YString::FromUtf16(wanted);
    int32_t found = -1;
    for (auto _ : state) {
        found = window->list->FindItemByText(text);
        benchmark::DoNotOptimize(found);
    }
    // Shows that the search really reached the end: a match gives 99999, or 1999 in the small run,
    // while -1 would mean that nothing was compared successfully.
    state.counters["found"] = found;
}

// The floor: the same search over plain strings, ASCII case ignored.
void BM_U16StringVectorFind(benchmark::State& state)
{
    std::vector<std::u16string> texts;
    for (int32_t i = 0; i < FixedCount(); ++i) {
        texts.push_back(ItemText(i));
    }
    std::u16string wanted = ItemText(FixedCount() - 1);
    wanted[0] = u'p';
    // Only A to Z are shifted by 32, which suffices because all texts are ASCII.
    const auto lower = [](char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c; };
    int32_t found = -1;
    for (auto _ : state) {
        found = -1;
        for (size_t i = 0; i < texts.size(); ++i) {
            const std::u16string& t = texts[i];
            // Texts of another length are skipped without looking at their characters. The wanted
            // "preset 99999 (bank 15)" has 22 units, so "Preset 5 (bank 5)" with 17 is dropped
            // here. The equal lengths also keep wanted[k] in range in the loop below.
            if (t.size() != wanted.size()) {
                continue;
            }
            size_t k = 0;
            while (k < t.size() && lower(t[k]) == lower(wanted[k])) {
                ++k;
            }
            if (k == t.size()) {
                found = static_cast<int32_t>(i);
                break;
            }
        }
        benchmark::DoNotOptimize(found);
    }
    state.counters["found"] = found;
}

// One iteration is two key presses, and Home brings the list back to the top so that every
// iteration starts from the same place. The argument is the column count.
void BM_RowsEndAndHome(benchmark::State& state)
{
    auto window = RowWindow(static_cast<int32_t>(state.range(0)));
    for (auto _ : state) {
        window->Key(KeyEnd);
        window->Key(KeyHome);
    }
    YGlobalEventProcessor().Clear();
}

void BM_RowsPageDown(benchmark::State& state)
{
    auto window = RowWindow(static_cast<int32_t>(state.range(0)));
    for (auto _ : state) {
        // Goes back to the top when less than a page is left, so that Page Down always has
        // somewhere to go. With 300 rows and 12 visible, index 288 triggers it. That Home press
        // counts towards the iteration's time.
        if (window->list->GetCurrentIndex() >= RowCount() - window->list->GetVisibleCount()) {
            window->Key(KeyHome);
        }
        window->Key(KeyPageDown);
    }
    YGlobalEventProcessor().Clear();
}

void BM_RowsPaint(benchmark::State& state)
{
    auto window = RowWindow(static_cast<int32_t>(state.range(0)));
    // Starts the view in the middle, at row 5,000 or 150, so the painted rows are not the first
    // ones.
    window->list->SetFirstVisible(RowCount() / 2);
    for (auto _ : state) {
        window->window->RepaintNow();
    }
    state.counters["rows"] = window->list->GetVisibleCount();
    YGlobalEventProcessor().Clear();
}

// The floor of a paint: the texts of as many rows drawn straight into a bitmap, one line each.
void BM_RowsTextOutFloor(benchmark::State& state)
{
    auto window = RowWindow(static_cast<int32_t>(state.range(0)));
    // The list window is built only for this number, so that the floor draws as many texts as the
    // list shows rows.
    const int32_t rows = window->list->GetVisibleCount();
    std::unique_ptr<YFont> font = LoadBenchFont(12);
    YBitmap bitmap;
    bitmap.Create(ListWidth, ListHeight, false);
    YDrawerToYBitmap drawer(&bitmap);
    // Guards against division by zero when no row is visible. With 7 rows the height is 57, and
    // the last row ends at 398.
    const int32_t rowHeight = rows > 0 ? ListHeight / rows : ListHeight;
    std::vector<YString> texts;
    for (int32_t i = 0; i < rows; ++i) {
        texts.push_back(YString::FromUtf8("Component " + std::to_string(i) +
                                          " installs the files of this part into a folder of your choice"));
    }
    for (auto _ : state) {
        bitmap.Fill(YColor{});
        for (int32_t i = 0; i < rows; ++i) {
            drawer.AlignedTextOut(font.get(), YRect{0, i * rowHeight, ListWidth - 1, (i + 1) * rowHeight - 1},
                                  texts[static_cast<size_t>(i)], 0x18, YColor::FromRGBA(230, 230, 230),
                                  YColorOp::Alphablend);
        }
        benchmark::DoNotOptimize(bitmap.GetWidth());
    }
    state.counters["rows"] = rows;
}

void BM_RowsHitTestPerMouseMove(benchmark::State& state)
{
    auto window = RowWindow(static_cast<int32_t>(state.range(0)));
    int32_t y = 0;
    int32_t x = 0;
    for (auto _ : state) {
        // The steps 37 and 101 share no factor with 400 and 600, so y and x each run through their
        // whole range, and a point repeats only after 1,200 moves. The first is 101, 37.
        y = (y + 37) % ListHeight;
        x = (x + 101) % ListWidth;
        benchmark::DoNotOptimize(window->list->HitTest(x, y));
    }
}

// The small run fixes three iterations; otherwise the library chooses the count from the measured
// time.
void Configure(benchmark::internal::Benchmark* benchmark)
{
    benchmark->Unit(benchmark::kMicrosecond);
    if (BenchSmall()) {
        benchmark->Iterations(3);
    }
}

void Columns(benchmark::internal::Benchmark* benchmark)
{
    benchmark->Arg(1)->Arg(3)->ArgName("columns");
    Configure(benchmark);
}

BENCHMARK(BM_FixedActualise)->Apply(Configure);
BENCHMARK(BM_FixedSetSelected)->Apply(Configure);
BENCHMARK(BM_FixedPaint)->Apply(Configure);
BENCHMARK(BM_FixedSetAllSelected)->Apply(Configure);
BENCHMARK(BM_FixedFindItemByText)->Apply(Configure);
BENCHMARK(BM_U16StringVectorFind)->Apply(Configure);
// The row benchmarks read state.range(0), so they must be registered through Columns, which
// supplies 1 and 3 and then applies Configure itself.
BENCHMARK(BM_RowsEndAndHome)->Apply(Columns);
BENCHMARK(BM_RowsPageDown)->Apply(Columns);
BENCHMARK(BM_RowsPaint)->Apply(Columns);
BENCHMARK(BM_RowsTextOutFloor)->Apply(Columns);
BENCHMARK(BM_RowsHitTestPerMouseMove)->Apply(Columns);

} // namespace

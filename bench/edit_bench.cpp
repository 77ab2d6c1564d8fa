// One typed character in a 50 KB wrapped multi-line edit (insert, rebuild the line table, repaint
// the window) beside inserting the character into a std::u16string and rescanning its line starts.
// Y_BENCH_SMALL=1 uses 5 KB and a few characters.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "BenchSmall.h"
#include "support/BaseTestStyle.h"
#include "widgets/YEdit.h"
#include "windowing/YBitmap.h"
#include "windowing/YFont.h"
#include "windowing/YWindowSystemOffscreen.h"
#include "windowing/YWindows.h"
#include "windowing/YWindowsModule.h"

namespace {

// Words of prose with a paragraph break now and then.
std::u16string MakeText(size_t size)
{
    static const char16_t* const words[] = {u"install", u"the",  u"files",  u"into", u"a",    u"folder",
                                            u"of",      u"your", u"choice", u"and",  u"start"};
    std::u16string text;
    size_t word = 0;
    while (text.size() < size) {
        text += words[word % std::size(words)];
        // The counter goes up after the word was taken, so a paragraph ends after words 40, 80 and
        // so on. With 11 words in the table, successive paragraphs end on different words.
        text += ++word % 40 == 0 ? u'\n' : u' ';
    }
    // The loop stops at or past the wanted size; cutting the last word makes the length exact.
    text.resize(size);
    return text;
}

// A window with one edit, ready for typing: the constructor shows it and handles the pending
// messages, so that work stays out of the timed loops.
class EditWindow
{
public:
    explicit EditWindow(const std::u16string& text)
    {
        auto ownStyle = std::make_unique<guitest::BaseTestStyle>();
        YFontDescriptor descriptor;
        descriptor.SetPath(YString::FromUtf8(std::string(Y_ASSETS_DIR) + "/fonts/DejaVuSans.ttf"));
        auto font = std::make_unique<YFont>();
        font->LoadFromFile(descriptor);
        font->SetSize(12, 0);
        ownStyle->fonts[static_cast<size_t>(YStdFont::Normal)] = std::move(font);
        auto ownSystem = std::make_unique<YWindowSystemOffscreen>();
        // Kept as a plain pointer because ownership moves to the module on the next line.
        system = ownSystem.get();
        module.CreateWindows(std::move(ownStyle), std::move(ownSystem));
        window = std::make_unique<YControl>(nullptr, "window");
        window->CreateTopLevelWindow(nullptr, "window", 1, YPoint{10, 10}, YWindowSize{420, 320}, 0);
        window->moveToScreenCenter = false;
        window->autoDetectMinimalSize = false;
        edit = new YMultiLineEdit(window.get(), "edit", YString::FromUtf16(text), false);
        edit->x = 10;
        edit->y = 10;
        edit->width = 400;
        edit->height = 300;
        edit->followsMinimalSize = false;
        window->Show(nullptr);
        system->ProcessPendingMessages();
        // The middle of the text, the same offset at which the std::u16string benchmark inserts.
        edit->SetCursorPosition(static_cast<int32_t>(text.size() / 2));
    }
    ~EditWindow()
    {
        // The window has to go before the module's windows are deleted. Left to the member
        // destructors, it would be destroyed only after this body had run.
        window.reset();
        module.DeleteWindows();
    }

    // Gives the event straight to the edit, then handles the pending messages, so the work that
    // the character causes there is part of the measured time.
    void Type(char16_t ch)
    {
        YSystemEvent event;
        event.type = YSystemEvent::Character;
        event.character = ch;
        edit->OnEvent(event);
        system->ProcessPendingMessages();
    }

    YWindowsModule module;
    YWindowSystemOffscreen* system = nullptr;
    std::unique_ptr<YControl> window;
    YMultiLineEdit* edit = nullptr;
};

void BM_EditTypeCharacter(benchmark::State& state)
{
    // The text grows by one character per pass, so later passes work on a slightly longer text.
    // The std::u16string benchmark grows in the same way.
    EditWindow window(MakeText(BenchSmall() ? 5000 : 50000));
    for (auto _ : state) {
        window.Type(u'x');
    }
    state.counters["lines"] = static_cast<double>(window.edit->GetLines().size());
}

void BM_U16StringInsertAndRescan(benchmark::State& state)
{
    std::u16string text = MakeText(BenchSmall() ? 5000 : 50000);
    const size_t at = text.size() / 2;
    std::vector<size_t> starts;
    for (auto _ : state) {
        text.insert(at, 1, u'x');
        // Clearing keeps the vector's capacity, so passes after the first seldom allocate.
        starts.clear();
        starts.push_back(0);
        for (size_t i = 0; i < text.size(); ++i) {
            if (text[i] == u'\n') {
                starts.push_back(i + 1);
            }
        }
        benchmark::DoNotOptimize(starts.data());
    }
    // Counts line breaks plus one, so it gives paragraphs and not the wrapped lines of the edit.
    state.counters["lines"] = static_cast<double>(starts.size());
}

void Configure(benchmark::internal::Benchmark* benchmark)
{
    benchmark->Unit(benchmark::kMicrosecond);
    if (BenchSmall()) {
        // A fixed count replaces the library's own search for a long enough run.
        benchmark->Iterations(3);
    }
}

BENCHMARK(BM_EditTypeCharacter)->Apply(Configure);
BENCHMARK(BM_U16StringInsertAndRescan)->Apply(Configure);

} // namespace

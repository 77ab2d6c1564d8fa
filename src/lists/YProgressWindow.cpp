// The progress window: building it, levels, statistics, the throttled repaint and Cancel.
#include "lists/YProgressWindow.h"

#include <algorithm>
#include <cmath>

#include "controls/YLayoutOccupyBorder.h"
#include "controls/YLayoutSide.h"
#include "controls/YPanel.h"
#include "controls/YPanelGradient.h"
#include "controls/YStatic.h"
#include "controls/YTextLayout.h"
#include "core/YDateTime.h"
#include "core/YEnumNames.h"
#include "core/YException.h"
#include "core/YFormatter.h"
#include "core/YTranslate.h"
#include "lists/ListsTexts.h"
#include "lists/YMessageDialogWindow.h"
#include "widgets/YButton.h"
#include "widgets/YProgressBar.h"
#include "windowing/YWindowSystem.h"
#include "windowing/YWindows.h"

namespace {

// Reports progress on up to MaxLevels nested levels, each a line of text over a bar. SetProgress,
// AddProgress and SetRange store a value per level and end in Update, which positions the bars
// from the deepest level up, refreshes the time estimate and, at a limited rate, repaints and
// processes messages. Those messages bring in the click on Cancel, which only sets a flag; the
// next reporting call turns it into an exception if throwOnCancel is set. Layout and the timer
// refresh the same statistics without processing messages.
constexpr uint8_t OneLine = YTextLayout::SingleLine | YTextLayout::CenterV;
constexpr uint8_t Wrapping = YTextLayout::CenterV;
// Differences below this count as equal. It is an absolute bound, so for values around 1 it
// amounts to exact equality.
constexpr double Tiny = 1e-20;

bool ValidLevel(int32_t level) noexcept
{
    return level >= 0 && level < YProgressWindow::MaxLevels;
}

// The minimum wins over the maximum when they cross.
double Clamp(double value, double minimum, double maximum) noexcept
{
    return std::max(std::min(value, maximum), minimum);
}

// Falls back to the plain tick count when there is no window system to ask.
uint32_t Milliseconds()
{
    YWindows* windows = YGetWindows();
    YWindowSystem* system = windows != nullptr ? windows->GetWindowSystem() : nullptr;
    return system != nullptr ? system->GetTime() : YTickCount();
}

} // namespace

YProgressWindow::YProgressWindow(YContent firstLine, YControl* owner, double minimum, double maximum,
                                 double value, bool allowCancel, int32_t levelCount, YString title)
    : YControl(nullptr, YString())
{
    // Only level 0 starts at the caller's value; the loop below starts the deeper levels at the
    // minimum.
    m_values[0] = value;
    if (title.IsEmpty()) {
        title = YTranslate(ListsTexts::WaitPlease);
    }
    CreateTopLevelWindow(owner, title, 1, YPoint{0, 0}, YWindowSize{1, 1}, 0);
    YERWLockGuard writing(GetTreeLock(), YERWLock::ModeWrite);
    SetCaptionFlags(4);
    resizableX = false;
    resizableY = false;
    closeOnEscape = false;
    autoSaveState = false;
    autoDetectMinimalSize = true;
    layoutSizesDone = false;
    dragByCaption = false;
    windowBorders = true;
    SetCaptionType(0);

    auto* header = new YPanelGradientBlack(this, YString(ListsTexts::GradientId),
                                           YContent::FromText(title, OneLine), true);
    header->SetFont(static_cast<int32_t>(YStdFont::Large3));
    (new YLayoutTop(this))->AddControl(header);
    new YLayoutOccupyBorder(this, 8, 8, 8, 8);

    YContent cancelContent(YTranslate(ListsTexts::Cancel), YStdIcon::Cancel, YContentData::ImageLeft);
    cancelContent.Edit().textFormat = OneLine;
    cancelContent.Edit().imageFit = 1;
    m_cancel = new YButton(this, YString(ListsTexts::CancelButtonId), cancelContent, this,
                           &YProgressWindow::OnCancelClicked);
    m_cancel->SetVisible(allowCancel);
    (new YLayoutBottom(this))->AddControl(m_cancel);

    m_statisticsContainer = new YContainer(this, YString(ListsTexts::StatisticsContainerId));
    (new YLayoutBottom(this))->AddControl(m_statisticsContainer);
    auto* image = new YStatic(m_statisticsContainer, YString(ListsTexts::StatisticsImageId),
                              YContent::FromStdBitmap(static_cast<int32_t>(YStdBitmap::Notice), 0), false);
    (new YLayoutLeft(m_statisticsContainer))->AddControl(image);
    auto* times = new YLayoutHorizontal(m_statisticsContainer);
    m_statistics = new YStatic(m_statisticsContainer, YString(ListsTexts::StatisticsId),
                               YContent::FromText(YString(), OneLine), true);
    m_statistics->minimalClientWidth = 250;
    times->AddControl(m_statistics);
    m_customStatistics = new YStatic(m_statisticsContainer, YString(ListsTexts::CustomStatisticsId),
                                     YContent::FromText(YString(), OneLine), true);
    times->AddControl(m_customStatistics);

    auto* levels = new YLayoutVertical(this);
    // All levels are built whatever levelCount says, so SetLevelCount can later show or hide them
    // without creating controls.
    for (size_t i = 0; i < MaxLevels; ++i) {
        const YContent line = i == 0 ? firstLine : YContent::FromText(YString(), OneLine);
        m_info[i] = new YStatic(this, YString(ListsTexts::ProgressInfoId), line, false);
        m_info[i]->layoutRatioX = 100;
        m_info[i]->layoutRatioY = 100;
        m_info[i]->layoutBorderX = 10;
        m_info[i]->layoutBorderY = 10;
        m_info[i]->minimalClientHeight = 40;
        levels->AddControl(m_info[i]);
        if (i > 0) {
            m_values[i] = minimum;
        }
        m_bars[i] = new YProgressBar(this, YString(ListsTexts::ProgressBarId), minimum, maximum);
        m_bars[i]->SetPosition(m_values[i]);
        m_bars[i]->layoutBorderX = 3;
        m_bars[i]->layoutBorderY = 3;
        levels->AddControl(m_bars[i]);
    }
    // Needs the finished loop above, since it touches the text and bar of every level, hidden ones
    // included.
    SetLevelCount(levelCount);
    m_statisticsContainer->SetVisible(true);
    // Must come before the first statistics, which count the elapsed time from it.
    m_startTime = NowSeconds();
    // The three lines are there before the first layout measures them.
    UpdateStatistics();
}

YProgressWindow::~YProgressWindow() = default;

uint64_t YProgressWindow::NowSeconds()
{
    // Reports come far more often than the millisecond clock moves; the local time is read again
    // only when it has.
    const uint32_t milliseconds = Milliseconds();
    // m_nowRead forces the first read, whatever value the millisecond field starts with.
    if (!m_nowRead || milliseconds != m_nowMilliseconds) {
        m_nowSeconds = YDateTime::Now().ToSeconds();
        m_nowMilliseconds = milliseconds;
        m_nowRead = true;
    }
    return m_nowSeconds;
}

void YProgressWindow::UpdateGeometry()
{
    YControl::UpdateGeometry();
    // The constructor creates the last bar at the end of its loop, so once it is set all the other
    // bars and texts exist too.
    if (m_bars[MaxLevels - 1] == nullptr || m_customStatistics == nullptr) {
        return; // still being built
    }
    if (showStatistics) {
        // The timer keeps the elapsed time moving while no reports come in.
        StartTimer(1000);
    } else {
        StopTimer();
    }
    // Only the bars and the texts: a layout is no place to repaint and dispatch messages.
    ShowStatistics(PositionBars());
}

void YProgressWindow::OnTimer()
{
    UpdateStatistics();
}

void YProgressWindow::CheckCancelled()
{
    // Called at the start of the reporting methods, so after a cancel they throw before changing
    // anything. Without throwOnCancel they carry on, and the caller has to look at cancelled
    // itself.
    if (cancelled && throwOnCancel) {
        throw YException(YString(), YTranslate(ListsTexts::ProcessingCancelled), 0);
    }
}

void YProgressWindow::SetText(int32_t level, const YContent& content)
{
    CheckCancelled();
    if (!ValidLevel(level)) {
        return;
    }
    YStatic* line = m_info[static_cast<size_t>(level)];
    line->SetContent(content);
    // Unlike Update, this repaints and processes messages on each call, without the
    // RepaintInterval limit, so frequent text changes cost more than frequent progress reports.
    line->UpdateNow();
    ProcessMessages();
}

void YProgressWindow::SetProgress(double value, int32_t level)
{
    CheckCancelled();
    if (!ValidLevel(level)) {
        return;
    }
    double minimum = 0;
    double maximum = 0;
    m_bars[static_cast<size_t>(level)]->GetRange(minimum, maximum);
    const double clamped = Clamp(value, minimum, maximum);
    if (clamped == minimum && showStatistics) {
        m_startTime = NowSeconds();
    }
    double& stored = m_values[static_cast<size_t>(level)];
    // A report that changes nothing ends here, without moving bars, repainting or processing
    // messages.
    if (std::fabs(stored - clamped) < Tiny) {
        return;
    }
    stored = clamped;
    // A step on one level starts the levels below it afresh: with three levels, a new value on
    // level 0 puts levels 1 and 2 back to their minimum. Hidden levels keep their values.
    for (int32_t deeper = level + 1; deeper < m_levelCount; ++deeper) {
        m_values[static_cast<size_t>(deeper)] = m_bars[static_cast<size_t>(deeper)]->GetMinimum();
    }
    Update();
}

void YProgressWindow::AddProgress(double amount, int32_t level)
{
    CheckCancelled();
    if (ValidLevel(level)) {
        // Going through SetProgress keeps the sum in range: on a bar from 0 to 10 standing at 9,
        // adding 5 gives 10.
        SetProgress(m_values[static_cast<size_t>(level)] + amount, level);
    }
}

void YProgressWindow::SetRange(double minimum, double maximum, int32_t level)
{
    CheckCancelled();
    if (!ValidLevel(level)) {
        return;
    }
    if (level == 0 && showStatistics) {
        m_startTime = NowSeconds();
    }
    double& stored = m_values[static_cast<size_t>(level)];
    // The old value is kept as far as the new range allows: 80 becomes 50 when the range changes
    // to 0 to 50.
    stored = Clamp(stored, minimum, maximum);
    m_bars[static_cast<size_t>(level)]->SetRange(minimum, maximum, stored);
    Update();
}

double YProgressWindow::PositionBars()
{
    // Each bar's MoveTo result is added to the value of the level above, so a level moves smoothly
    // while the one below it works. If level 1 returns 0.5 and level 0 stores 3, bar 0 is moved to
    // 3.5. The stored values stay as reported, so the fractions do not pile up over repeated
    // calls. The result for level 0 is what the statistics use.
    double below = 0;
    for (int32_t n = m_levelCount - 1; n >= 0; --n) {
        below = m_bars[static_cast<size_t>(n)]->MoveTo(m_values[static_cast<size_t>(n)] + below);
    }
    return below;
}

void YProgressWindow::Update()
{
    CheckCancelled();
    ShowStatistics(PositionBars());
    const uint64_t now = Milliseconds();
    // The distance is taken in either direction because the millisecond clock has 32 bits and
    // wraps. With a last repaint at 4294967290 and a clock now at 5, the difference is huge and
    // the window repaints at once.
    const uint64_t since = now > m_lastRepaint ? now - m_lastRepaint : m_lastRepaint - now;
    if (since >= RepaintInterval) {
        // Set before the messages are processed, so that a report made from a handler counts its
        // interval from this repaint.
        m_lastRepaint = now;
        UpdateNow();
        ProcessMessages();
    }
}

void YProgressWindow::UpdateStatistics()
{
    if (showStatistics) {
        // Reads where bar 0 stands instead of positioning the bars again, so the timer moves
        // nothing.
        ShowStatistics(m_bars[0]->GetRelativeCurrentPosition());
    }
}

void YProgressWindow::ShowStatistics(double levelZero)
{
    if (!showStatistics) {
        return;
    }
    const double a = levelZero;
    const double b = m_baseFraction;
    // The share done since the marked base: with the bar at 0.6 and the base at 0.2, p is 0.4 /
    // 0.8 = 0.5. A base of 1 would divide by zero, so the bar's own position is used then.
    const double p = std::fabs(b - 1) < Tiny ? a : std::clamp((a - b) / (1 - b), 0.0, 1.0);
    const uint64_t now = NowSeconds();
    // A clock set back behind the start gives 0 instead of a wrapped unsigned difference.
    const int64_t elapsed = now > m_startTime ? static_cast<int64_t>(now - m_startTime) : 0;
    // Assumes an even pace: 30 seconds for a quarter of the work give a total of 120, so 90
    // remain. With almost nothing done, -1 marks the total as unknown, and both estimates stay
    // empty.
    const int64_t total = p > 1e-8 ? static_cast<int64_t>(static_cast<double>(elapsed) / p) : -1;
    // Times are whole seconds, so most reports change neither number and skip formatting and
    // setting the text.
    if (elapsed != m_shownElapsed || total != m_shownTotal) {
        m_shownElapsed = elapsed;
        m_shownTotal = total;
        YString estimated;
        YString remaining;
        if (total >= 0) {
            estimated = YTimeSpanToText(total);
            remaining = YTimeSpanToText(total - elapsed);
        }
        YFormatter text(YTranslate(ListsTexts::Statistics));
        text << YTimeSpanToText(elapsed) << estimated << remaining;
        m_statistics->SetContent(YContent::FromText(text.ToString(), Wrapping));
    }
    if (!customStatistics.IsEmpty() && customStatistics != m_shownCustomStatistics) {
        m_shownCustomStatistics = customStatistics;
        m_customStatistics->SetContent(YContent::FromText(customStatistics, Wrapping));
    }
}

void YProgressWindow::MarkStatisticsBase()
{
    // Brings bar 0 up to the stored values before its position is read. It throws after a cancel,
    // and the base then stays as it was.
    Update();
    m_baseFraction = m_bars[0]->GetRelativeCurrentPosition();
}

void YProgressWindow::SetLevelCount(int32_t count)
{
    // At least one level remains, since the statistics read bar 0; a count of 0 becomes 1.
    m_levelCount = std::clamp(count, 1, MaxLevels);
    for (int32_t i = 0; i < MaxLevels; ++i) {
        m_info[static_cast<size_t>(i)]->SetVisible(i < m_levelCount);
        m_bars[static_cast<size_t>(i)]->SetVisible(i < m_levelCount);
    }
}

double YProgressWindow::GetValue(int32_t level) const noexcept
{
    // An invalid level answers 0, which a caller cannot tell from a real value of 0.
    return ValidLevel(level) ? m_values[static_cast<size_t>(level)] : 0;
}

void YProgressWindow::OnCancelClicked(YOnClickParams&)
{
    const YContent question = YContent::FromText(YTranslate(ListsTexts::CancelQuestion), OneLine);
    // No is the default button, so a stray Return does not cancel. The handler throws nothing
    // itself; CheckCancelled does that later, in the code that reports progress.
    if (YAskQuestion(question, this, false, YString())) {
        cancelled = true;
    }
}

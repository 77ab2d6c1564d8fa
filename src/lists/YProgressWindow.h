// The progress window of long operations on the thread that owns it: a dark header with the title,
// up to four nested levels (a text line above a bar each), elapsed, estimated and remaining time,
// and an optional Cancel that asks first. Reports repaint and dispatch at most every 100 ms.
#pragma once

#include <array>
#include <cstdint>

#include "controls/YContent.h"
#include "controls/YControl.h"

class YButton;
class YContainer;
class YProgressBar;
class YStatic;

class YProgressWindow : public YControl
{
public:
    static constexpr int32_t MaxLevels = 4;
    // Repaints and message dispatch happen at most this often (milliseconds).
    static constexpr uint32_t RepaintInterval = 100;

    // All levels share the range; level 0 starts at the value, the others at the minimum.
    YProgressWindow(YContent firstLine, YControl* owner, double minimum, double maximum, double value,
                    bool allowCancel, int32_t levelCount, YString title);
    ~YProgressWindow() override;

    // The bars' positions, then the window's geometry; the statistics timer follows the
    // statistics' visibility.
    void UpdateGeometry() override;
    // The elapsed time moves on every second.
    void OnTimer() override;

    // Each of these first throws once the operation was cancelled (with throw-on-cancel on). A
    // level outside 0 to 3 is ignored.
    void SetText(int32_t level, const YContent& content);
    // Clamped into the level's range; deeper levels go back to their minimum.
    void SetProgress(double value, int32_t level);
    void AddProgress(double amount, int32_t level);
    void SetRange(double minimum, double maximum, int32_t level);
    void CheckCancelled();
    // The bars from the values; the statistics; a repaint and dispatch when the last is 100 ms ago.
    void Update();
    void UpdateStatistics();
    // The estimate counts only the work done from the present position on.
    void MarkStatisticsBase();
    // Clamped to 1 to 4; the other levels are hidden.
    void SetLevelCount(int32_t count);
    int32_t GetLevelCount() const noexcept { return m_levelCount; }
    double GetValue(int32_t level) const noexcept;

    YStatic* GetInfo(int32_t level) const noexcept { return m_info[static_cast<size_t>(level)]; }
    YProgressBar* GetBar(int32_t level) const noexcept { return m_bars[static_cast<size_t>(level)]; }
    YButton* GetCancelButton() const noexcept { return m_cancel; }
    YStatic* GetStatistics() const noexcept { return m_statistics; }
    YStatic* GetCustomStatistics() const noexcept { return m_customStatistics; }
    YContainer* GetStatisticsContainer() const noexcept { return m_statisticsContainer; }

    // Set once the user confirmed Cancel; stays set.
    bool cancelled = false;
    // Off: reports never throw and the caller polls the flag.
    bool throwOnCancel = true;
    bool showStatistics = true;
    // Shown beside the times at the next update when not empty.
    YString customStatistics;

private:
    void OnCancelClicked(YOnClickParams& params);
    // The bars show each level's value plus the relative position of the level below; answers
    // the level-0 bar's relative position.
    double PositionBars();
    // The statistics for that relative position of the level-0 bar.
    void ShowStatistics(double levelZero);
    uint64_t NowSeconds();

    int32_t m_levelCount = 1;
    std::array<YStatic*, MaxLevels> m_info{};
    std::array<YProgressBar*, MaxLevels> m_bars{};
    std::array<double, MaxLevels> m_values{};
    YButton* m_cancel = nullptr;
    YContainer* m_statisticsContainer = nullptr;
    YStatic* m_statistics = nullptr;
    YStatic* m_customStatistics = nullptr;
    uint64_t m_startTime = 0;
    double m_baseFraction = 0;
    uint64_t m_lastRepaint = 0;
    // The local time in seconds as last read, and the millisecond clock then.
    uint64_t m_nowSeconds = 0;
    uint32_t m_nowMilliseconds = 0;
    bool m_nowRead = false;
    // What the statistics show now, so that a report that changes none of their numbers does not
    // format them again; a total of -1 stands for no estimate.
    int64_t m_shownElapsed = -1;
    int64_t m_shownTotal = -1;
    YString m_shownCustomStatistics;
};

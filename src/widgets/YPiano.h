// A musical keyboard of whole octaves that scrolls sideways: a press selects a key, or toggles its
// mark when the piano keeps a set of marked keys. The frequency piano serves the text-entry window
// of frequency values: it shows the key nearest to the typed frequency and writes a picked key's
// frequency back.
#pragma once

#include <cstdint>
#include <vector>

#include "controls/YControl.h"
#include "windowing/YEvent.h"
#include "xml/YValueRef.h"

class YEdit;
class YRepeaterButton;
class YScrollBar;

class YPiano : public YControl
{
public:
    static constexpr int32_t OctaveWidth = 110;
    static constexpr int32_t KeysPerOctave = 12;
    static constexpr int32_t ButtonStep = 55;
    static constexpr int32_t WheelStep = 22;
    // Bits of derivedFlags.
    static constexpr uint8_t MayShrink = 0x04;

    // With buttons, Left and Right scroll by half an octave; without, a scroll bar lies below.
    YPiano(YControl* parent, const YString& id, bool withButtons);

    // Binds an outside key, takes a carried one, or (empty) returns to the own key; then the key
    // is scrolled into view.
    void SetValue(const YValueRef<int32_t>& reference);
    int32_t GetValue();
    bool IsChanged();
    void ClearChanged();

    // A key per octave key, non-zero = marked; empty: only the current key shows marked.
    void SetMarks(const std::vector<uint8_t>& marks);
    std::vector<uint8_t> GetMarks();
    // A key per octave key, non-zero = the key carries data.
    void SetDataMarks(const std::vector<uint8_t>& marks);
    // Labels under the octaves in place of their numbers.
    void SetOctaveLabels(const std::vector<YString>& labels);
    void SetOctaves(int32_t octaves, int32_t firstOctaveNumber);
    int32_t GetOctaves();
    // Used when its alpha is not 0; else the style colour (red for marks, blue for data).
    void SetMarkColor(YColor color);
    void SetDataColor(YColor color);
    void SetMayShrink(bool shrink);

    // Control coordinates; -1 outside the keys (the label strip, beyond the last octave).
    int32_t GetKeyAt(int32_t x, int32_t y);
    void PressAt(int32_t x, int32_t y);
    int32_t GetHoveredKey();
    int32_t GetScrollOffset();
    void SetScrollOffset(int32_t offset);
    void UpdateScrollBar();
    void EnsureVisible(int32_t key);
    YScrollBar* GetScrollBar() const noexcept { return m_scrollBar; }
    YRepeaterButton* GetLeftButton() const noexcept { return m_leftButton; }
    YRepeaterButton* GetRightButton() const noexcept { return m_rightButton; }

    void GetMinimalContentSize(int32_t& width, int32_t& height) override;
    void GetAdaptDirections(uint8_t& directions) override;
    void UpdateGeometry() override;
    void Paint(YDrawer& drawer) override;
    bool OnEvent(YSystemEvent& event) override;
    // Its kind, description and usage lines for help pages.
    void Describe(YXmlItem& item) override;
    bool ProvidesOwnHelp() override;

    // Posted at every left press, whether it hit a key or not.
    YEvent<YOnNotifyParams> OnKeyPressed;

private:
    void OnScrollButton(YOnClickParams& params);
    void OnScrollBarChanged(YOnNotifyParams& params);
    int32_t KeyAtUnlocked(int32_t x, int32_t y) const noexcept;
    int32_t ScrollOffsetUnlocked() const;
    int32_t KeyRowsEnd() const noexcept;
    void SetHoveredKey(int32_t key);

    int32_t m_hoveredKey = -1;
    YScrollBar* m_scrollBar = nullptr;
    YRepeaterButton* m_leftButton = nullptr;
    YRepeaterButton* m_rightButton = nullptr;
    int32_t m_scrollOffset = 0;
    int32_t m_ownValue = 0;
    int32_t* m_value = &m_ownValue;
    bool m_changed = false;
    int32_t m_firstOctaveNumber = -2;
    int32_t m_octaves = 10;
    std::vector<uint8_t> m_marks;
    std::vector<uint8_t> m_dataMarks;
    std::vector<YString> m_octaveLabels;
    bool m_hasOctaveLabels = false;
    int32_t m_markColorId = static_cast<int32_t>(YStdColor::Red);
    YColor m_markColor{};
    int32_t m_dataColorId = static_cast<int32_t>(YStdColor::Blue);
    YColor m_dataColor{};
};

// The piano of a frequency's text-entry window, placed at the top of the window's panel: the edit's
// frequency selects the nearest key, and a picked key writes its frequency into the edit.
class YValueFrequencyTextEditorPiano : public YPiano
{
public:
    // The panel lies inside the window; the edit is the window's.
    YValueFrequencyTextEditorPiano(YEdit& edit, YControl& panel, double lowestHz, double highestHz);

    double GetLowestHz() const noexcept { return m_lowestHz; }
    double GetHighestHz() const noexcept { return m_highestHz; }

private:
    void OnPianoChanged(YOnNotifyParams& params);

    double m_lowestHz;
    double m_highestHz;
    YEdit* m_edit;
};

// Check boxes: a box in front of a content, two states (off, on) or three (and grayed), kept in the
// box or in an outside byte of the owner. Boxes of a group hold exactly one checked box.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "controls/YControlContent.h"
#include "styles/YStyledControlQueries.h"
#include "xml/YValueRef.h"

class YCheckBoxGroup;

class YCheckBox : public YControlContent, public YCheckBoxQueries
{
public:
    static constexpr int8_t Off = 0;
    static constexpr int8_t On = 1;
    static constexpr int8_t Grayed = 2;

    // A bound reference makes its byte the state in use; a carried value goes into the box's own
    // byte; a reference without value leaves the box off.
    YCheckBox(YControl* parent, const YString& id, const YContent& content, const YValueRef<int8_t>& state);
    ~YCheckBox() override;

    // A bound reference switches to its byte; a carried value is stored into the byte in use; a
    // reference without value goes back to the box's own byte. A change repaints and tells the group.
    void SetValue(const YValueRef<int8_t>& state);
    // Off, on (and grayed for a three-state box), then off again; posts the change notification.
    void Toggle(int32_t x, int32_t y);
    // The state in use, always 0 to 2, whatever an outside byte holds.
    int32_t GetCheckState() override;
    // The default state, which a saved state without "check" restores.
    int32_t GetDefaultState();
    bool IsStateSet();
    bool IsThreeState();
    void SetThreeState(bool threeState);
    // A box of a group is drawn as a radio box.
    bool IsRadioBox() override;
    YCheckBoxGroup* GetGroup() const noexcept { return m_group; }
    // The box's own image for a state 0 to 2 and its opacity; null when it has none. Other states
    // throw.
    YBitmap* GetStateImage(int32_t state, uint8_t& opacity) override;

    void LoadFromXml(YXmlItem& item) override;
    void GetMinimalContentSize(int32_t& width, int32_t& height) override;
    // A wrapping label is measured beside the box.
    int32_t ComputePlasticSize(int32_t direction, int32_t extent) override;
    void AdjustClientRectangles(YRect& client, YRect& inner) override;
    bool OnEvent(YSystemEvent& event) override;
    YStdCursor GetCursorType(int32_t x, int32_t y, YCursor*& cursor) override;
    void SaveState(YXmlItem& item) override;
    void LoadState(YXmlItem& item) override;

    // Clamped into 0..2.
    static int8_t ClampState(int64_t state) noexcept;

private:
    friend class YCheckBoxGroup;

    int32_t IconSize();
    // Stores a clamped state into the byte in use; whether it changed.
    bool StoreState(int8_t state);
    int8_t CurrentState() const noexcept { return ClampState(*m_state); }

    int32_t m_defaultState = 0;
    int8_t m_ownState = 0;
    int8_t* m_state = &m_ownState;
    bool m_stateSet = false;
    YCheckBoxGroup* m_group = nullptr;
    std::array<YBitmap*, 3> m_stateImages{}; // on, off, grayed
    std::array<uint8_t, 3> m_stateOpacities{255, 255, 255};
    bool m_threeState = false;
};

// A bold title over an information text.
class YCheckBoxWithInfo : public YCheckBox
{
public:
    YCheckBoxWithInfo(YControl* parent, const YString& id, const YString& title, const YString& information,
                      const YValueRef<int8_t>& state);
};

// Exactly one box of the group is checked. The group does not own its boxes; a box that goes away
// leaves its group, and a group that goes away lets its boxes go.
class YCheckBoxGroup
{
public:
    YCheckBoxGroup() = default;
    ~YCheckBoxGroup();
    YCheckBoxGroup(const YCheckBoxGroup&) = delete;
    YCheckBoxGroup& operator=(const YCheckBoxGroup&) = delete;

    // A box added to a group that has a checked box is set off; otherwise a box that is on becomes
    // the checked one.
    void Add(YCheckBox* box);
    // The box becomes the checked one and every other box goes off.
    void OnBoxChanged(YCheckBox* box);
    void Remove(YCheckBox* box) noexcept;

    YCheckBox* GetChecked() const noexcept { return m_checked; }
    const std::vector<YCheckBox*>& GetBoxes() const noexcept { return m_boxes; }

private:
    std::vector<YCheckBox*> m_boxes;
    YCheckBox* m_checked = nullptr;
};

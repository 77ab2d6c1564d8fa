// The envelope graph's right-click menu: the envelope's drawing mode and snapping, the flags, type
// and smoothing of the points it was opened for, and commands that distribute, randomise, insert
// and clear points. Changes apply at once; Insert point and Clear points close it and are carried
// out when its modal run has ended.
#pragma once

#include <array>
#include <cstdint>

#include "core/YList.h"
#include "widgets/YButton.h"
#include "widgets/YWindowMenu.h"
#include "windowing/YBitmap.h"
#include "windowing/YColor.h"
#include "windowing/YEvent.h"
#include "windowing/YGeometry.h"

class YCheckBoxWithInfo;
class YEnvelope;
class YEnvelopeGraph;
class YGraphEditor;
class YSelector;
struct YEnvelopePoint;

class YEnvelopeGraphMenu : public YWindowMenu
{
public:
    // Modal results of the two commands that close the menu.
    static constexpr int32_t InsertResult = 10;
    static constexpr int32_t ClearResult = 12;
    // Size of a point type's icon, and the square its curve spans.
    static constexpr int32_t IconSize = 48;

    // The targets belong to the caller and stay valid while the menu runs; insert offers Insert
    // point at the position (the editor's coordinates).
    YEnvelopeGraphMenu(YGraphEditor* editor, YEnvelopeGraph* graph, const YPoint& position,
                       YList<YEnvelopePoint*>* targets, bool insert);
    ~YEnvelopeGraphMenu() override;

    // Shows the menu at the pointer, modally over the editor, and carries out the command it was
    // closed with. The modal result.
    int32_t ExecuteMenu();
    // Posts the graph's two change events (the second with the menu as sender) and repaints the
    // editor.
    void PostNotify() override;

    // The graph's point menu: built, run and gone.
    static void Run(YEnvelopeGraph& graph, YGraphEditor& editor, const YPoint& mouse,
                    YList<YEnvelopePoint*>& targets, int32_t kind);
    // The curve of a point type from (0, 0) to (1, 1) drawn into a transparent 48 x 48 bitmap.
    static void DrawTypeIcon(YBitmap& icon, int32_t type, YColor color);

    // Handlers of the rows.
    void OnGlobalChange(YOnNotifyParams& params);
    void OnLockChange(YOnNotifyParams& params);
    void OnCurvatureChange(YOnNotifyParams& params);
    void OnLockSidesChange(YOnNotifyParams& params);
    void OnProportionalChange(YOnNotifyParams& params);
    void OnSmoothnessCheckChange(YOnNotifyParams& params);
    void OnDistribute(YOnClickParams& params);
    void OnRandomize(YOnClickParams& params);
    void OnClearCurvature(YOnClickParams& params);
    void OnClearSmoothing(YOnClickParams& params);
    // Edits the graph's step store in the step sequencer; OK turns the steps into Stairs points
    // and closes the menu with 1.
    void OnStepSequencer(YOnClickParams& params);
    // The divisions popup of the snap box whose "Menu" button was clicked.
    void OnAxisDivisions(YOnClickParams& params);

    // Null for a row the menu does not have.
    YCheckBoxWithInfo* GetDrawingModeBox() const noexcept { return m_drawingModeBox; }
    YCheckBoxWithInfo* GetLockedBox() const noexcept { return m_lockedBox; }
    YCheckBoxWithInfo* GetSnapToGridXBox() const noexcept { return m_snapToGridXBox; }
    YCheckBoxWithInfo* GetSnapToGridYBox() const noexcept { return m_snapToGridYBox; }
    YButton* GetSnapMenuButton(bool yAxis) const noexcept { return yAxis ? m_snapMenuY : m_snapMenuX; }
    YCheckBoxWithInfo* GetLockSidesBox() const noexcept { return m_lockSidesBox; }
    YCheckBoxWithInfo* GetProportionalBox() const noexcept { return m_proportionalBox; }
    YCheckBoxWithInfo* GetFasterSmoothnessBox() const noexcept { return m_fasterSmoothnessBox; }
    YSelector* GetCurvatureSelector() const noexcept { return m_curvatureSelector; }
    YButton* GetInsertButton() const noexcept { return m_insertButton; }
    YButton* GetStepSequencerButton() const noexcept { return m_stepSequencerButton; }
    YButton* GetDistributeButton() const noexcept { return m_distributeButton; }
    YButton* GetRandomizeButton() const noexcept { return m_randomizeButton; }
    YButton* GetClearButton() const noexcept { return m_clearButton; }
    YButton* GetClearCurvatureButton() const noexcept { return m_clearCurvatureButton; }
    YButton* GetClearSmoothingButton() const noexcept { return m_clearSmoothingButton; }
    const YButtonRow& GetButtonRow() const noexcept { return m_buttonRow; }
    const YBitmap& GetTypeIcon(int32_t type) const { return m_typeIcons.at(static_cast<size_t>(type)); }

private:
    void Build(bool insert);
    void AddCommonRows(bool insert);
    void AddPointRows();
    YCheckBoxWithInfo* AddSnapBox(YLayout* row, bool yAxis);
    void AddCurvaturePanel();
    void AddSmoothingPanel();
    // The graph's envelope; null when it has none.
    YEnvelope* Envelope() const noexcept;
    // Forgets targets that the envelope no longer holds (a preset may have been loaded meanwhile).
    void DropVanishedTargets();
    // Under the graph's lock, with vanished targets dropped first, then notifies.
    template <class Change> void ChangeTargets(const char* place, Change change);
    // Sets or clears the flag on every target as the box says.
    void SetTargetsFlag(const char* place, YCheckBoxWithInfo* box, uint8_t flag);
    // Deletes the targets fixed in neither axis from the envelope.
    void ClearPoints();

    YGraphEditor* m_editor;
    YEnvelopeGraph* m_graph;
    YList<YEnvelopePoint*>* m_targets;
    YPoint m_position;
    int32_t m_lockedCount = 0;
    YCheckBoxWithInfo* m_drawingModeBox = nullptr;
    YCheckBoxWithInfo* m_snapToGridXBox = nullptr;
    YCheckBoxWithInfo* m_snapToGridYBox = nullptr;
    YCheckBoxWithInfo* m_lockedBox = nullptr;
    YCheckBoxWithInfo* m_proportionalBox = nullptr;
    YCheckBoxWithInfo* m_lockSidesBox = nullptr;
    YCheckBoxWithInfo* m_fasterSmoothnessBox = nullptr;
    YSelector* m_curvatureSelector = nullptr;
    YButton* m_snapMenuX = nullptr;
    YButton* m_snapMenuY = nullptr;
    YButton* m_insertButton = nullptr;
    YButton* m_stepSequencerButton = nullptr;
    YButton* m_distributeButton = nullptr;
    YButton* m_randomizeButton = nullptr;
    YButton* m_clearButton = nullptr;
    YButton* m_clearCurvatureButton = nullptr;
    YButton* m_clearSmoothingButton = nullptr;
    std::array<YBitmap, 12> m_typeIcons;
    YButtonRow m_buttonRow;
};

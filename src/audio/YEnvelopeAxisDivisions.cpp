// The axis divisions popup of the envelope point menu: "Disable" or 3 to 16 divisions of one axis,
// the current choice marked, and the update of the envelope and the editor that a choice makes.
#include "audio/AudioTexts.h"
#include "audio/YEnvelopeGraph.h"
#include "audio/YGraphEditor.h"
#include "core/YTranslate.h"
#include "lists/YMenu.h"

namespace {

constexpr int32_t FewestDivisions = 3;
constexpr int32_t MostDivisions = 16;
// Standard icons of unchosen and chosen entries.
constexpr int32_t IconUnchosen = 47;
constexpr int32_t IconChosen = 48;

} // namespace

namespace YEnvelopeAxisDivisions {

std::vector<Entry> GetEntries(const YEnvelope& shown, bool yAxis)
{
    const int32_t current = yAxis ? shown.OverrideUnitsY : shown.OverrideUnitsX;
    const auto icon = [current](int32_t value) { return value == current ? IconChosen : IconUnchosen; };
    std::vector<Entry> entries;
    entries.push_back(Entry{YTranslate(YString(AudioTexts::AxisDivisionsDisable), YString()), icon(0), 0});
    for (int32_t value = FewestDivisions; value <= MostDivisions; ++value) {
        entries.push_back(Entry{YString::FromInt64(value, 10), icon(value), value});
    }
    return entries;
}

void BuildMenu(YMenu& menu, const YEnvelope& shown, bool yAxis)
{
    for (const Entry& entry : GetEntries(shown, yAxis)) {
        menu.AddItem(new YMenuItem(entry.text, entry.icon, entry.value));
    }
}

void Apply(YEnvelopeGraph& graph, YGraphEditor& editor, bool yAxis, int32_t value)
{
    {
        YOptionalLockGuard editing(graph.GetLock(), -1);
        YEnvelope* shown = graph.GetEnvelope();
        if (shown == nullptr) {
            return;
        }
        (yAxis ? shown->OverrideUnitsY : shown->OverrideUnitsX) = value < FewestDivisions ? 0 : value;
    }
    graph.UpdateAxisDivisions(editor);
    editor.Invalidate();
}

int32_t Run(YMenu& menu, YEnvelopeGraph& graph, YGraphEditor& editor, bool yAxis, YControl* owner)
{
    {
        YOptionalLockGuard editing(graph.GetLock(), -1);
        if (graph.GetEnvelope() == nullptr) {
            return YMenuBase::ResultCancelled;
        }
        BuildMenu(menu, *graph.GetEnvelope(), yAxis);
    }
    const int32_t result = menu.ShowModal(owner);
    if (result == YMenuBase::ResultChosen) {
        Apply(graph, editor, yAxis, menu.GetChosenValue());
    }
    return result;
}

} // namespace YEnvelopeAxisDivisions

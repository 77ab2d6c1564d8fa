/*
 * Builds the graph editor for one envelope, either as a window with OK and Cancel or as a control
 * embedded in a parent. Both edit the caller's envelope in place through a graph object, with
 * preset buttons acting on that same graph, and pass its changes on through their own notify
 * event. The window also copies the envelope on opening, and Cancel writes that copy back.
 */
#include "audio/YEnvelopeEditor.h"

#include "audio/AudioTexts.h"
#include "audio/YGraphEditor.h"
#include "core/YEnumNames.h"
#include "presets/YPresetButtons.h"
#include "windowing/YGeometry.h"

namespace {

namespace T = AudioTexts::EnvelopeEditor;

// The graph's and the clipboard's change events become the control's notify event.
void ForwardToNotify(YEvent<YOnNotifyParams>& source, YControl& control)
{
    source.Connect(&control.OnNotify, &YEvent<YOnNotifyParams>::OnForward);
}

// The editor holds plain pointers to label renderers that are members of its owner. Members die
// before the base class destructor runs, so the owners' destructors clear the pointers first;
// otherwise an editor still alive then would point at destroyed renderers.
void DetachRenderers(YGraphEditor* editor)
{
    if (editor != nullptr) {
        editor->bottomRenderer = nullptr;
        editor->leftRenderer = nullptr;
    }
}

} // namespace

// Turns fractions into whole percents for the axis labels: 0.25 to 1 becomes 25 to 100.
void YSetPercentRange(YAxisRendererPercents& labels, double lo, double hi)
{
    labels.SetRange(YRoundPixel(100.0 * lo), YRoundPixel(100.0 * hi), 20.0);
}

YEnvelopeEditor::YEnvelopeEditor(const YString& id, const YString& caption, YEnvelope& envelope)
    : YWindow(nullptr, id, caption, 1), m_envelope(&envelope)
{
    YERWLockGuard writing(GetTreeLock(), YERWLock::ModeWrite);
    saveSubControlState = false;
    SetCaptionType(static_cast<int32_t>(YCaptionType::Normal));
    SetCaptionFlags(CaptionHelpButton);

    // The copy has to be taken before the graph, presets and clipboard get hold of the envelope,
    // since they change the original.
    m_backup.Assign(envelope);
    YSetPercentRange(m_xLabels, envelope.MinX, envelope.MaxX);
    YSetPercentRange(m_yLabels, envelope.MinY, envelope.MaxY);

    // Set before the change event is connected, so this first assignment cannot reach OnNotify as
    // if it were an edit.
    m_graph.SetEnvelope(&envelope, false);
    ForwardToNotify(m_graph.OnChange, *this);

    m_editor = new YGraphEditor(this, YString(T::GraphId));
    m_editor->AddGraph(&m_graph, true);
    m_editor->minimalClientWidth = 400;
    m_editor->minimalClientHeight = 400;
    m_editor->bottomRenderer = &m_xLabels;
    m_editor->leftRenderer = &m_yLabels;
    SetClientControl(m_editor);

    m_buttons = YButtonRow::CreateOkCancel(this, true);
    // Cancel restores before it closes the window: the click is posted, so its own modal value
    // could end the run before the restore.
    m_buttons.second->SetModalValue(0);
    m_buttons.second->OnClick.Connect(this, &YEnvelopeEditor::OnCancel);

    m_presets.Attach(&m_graph, this);
    m_presets.CreatePresetButtons(this, true, false);

    m_clipboard.Attach(&envelope, YString(T::ClipboardFormat), YString(T::FileTypeText), T::FileTypeWord,
                       YString(), YString(), true);
    m_clipboard.CreateButtons(this, true, false);
    // The clipboard is attached to the envelope and not to the graph, so its changes need their
    // own route to OnNotify.
    ForwardToNotify(m_clipboard.changeEvent, *this);
}

YEnvelopeEditor::~YEnvelopeEditor()
{
    DetachRenderers(m_editor);
}

void YEnvelopeEditor::OnCancel(YOnClickParams&)
{
    // Undoes graph, preset and clipboard changes alike, back to the state at construction.
    m_envelope->Assign(m_backup);
    Close(2);
}

// A null envelope gives a disabled control without axis labels. A minimalSize of 0 or less leaves
// the editor's own minimum size in place.
YEnvelopeEditorControl::YEnvelopeEditorControl(YControl* parent, const YString& id, YEnvelope* envelope,
                                               int32_t minimalSize)
    : YControl(parent, id)
{
    YERWLockGuard writing(GetTreeLock(), YERWLock::ModeWrite);
    if (envelope != nullptr) {
        YSetPercentRange(m_xLabels, envelope->MinX, envelope->MaxX);
        YSetPercentRange(m_yLabels, envelope->MinY, envelope->MaxY);
    }
    m_editor = new YGraphEditor(this, YString(T::ControlGraphId));
    m_editor->SetControlType(static_cast<int32_t>(YControlType::NoBackground));
    if (minimalSize > 0) {
        m_editor->minimalClientWidth = minimalSize;
        m_editor->minimalClientHeight = minimalSize;
    }
    if (envelope != nullptr) {
        m_editor->bottomRenderer = &m_xLabels;
        m_editor->leftRenderer = &m_yLabels;
    }
    SetClientControl(m_editor);

    if (envelope == nullptr) {
        // The graph gets an envelope of its own here, because it is still added to the editor and
        // attached to the presets below.
        m_graph.CreateOwnEnvelope();
        SetEnabled(false);
    } else {
        m_graph.SetEnvelope(envelope, false);
        SetEnabled(true);
    }
    ForwardToNotify(m_graph.OnChange, *this);
    m_editor->AddGraph(&m_graph, true);
    m_presets.Attach(&m_graph, this);
    m_presets.CreatePresetButtons(this, true, false);
}

YEnvelopeEditorControl::~YEnvelopeEditorControl()
{
    DetachRenderers(m_editor);
}

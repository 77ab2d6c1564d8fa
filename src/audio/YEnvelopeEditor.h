// The two ready-made envelope editors: a modal window with OK and Cancel that restores the envelope
// on Cancel, and a control to embed in another window. Both show the envelope in a graph editor
// with percent labels and the preset caption buttons; the window also copies and pastes it.
#pragma once

#include "audio/YEnvelope.h"
#include "audio/YEnvelopeGraph.h"
#include "controls/YAxisRenderer.h"
#include "controls/YWindow.h"
#include "presets/YClipboardManager.h"
#include "presets/YPresetManager.h"
#include "widgets/YButton.h"

class YGraphEditor;

// The labels of a range (lo, hi): lo and hi in percent, rounded half up, every 20.
void YSetPercentRange(YAxisRendererPercents& labels, double lo, double hi);

class YEnvelopeEditor : public YWindow
{
public:
    // The envelope is edited in place and must outlive the window. Shown modally: 1 after OK, 2
    // after Cancel.
    YEnvelopeEditor(const YString& id, const YString& caption, YEnvelope& envelope);
    ~YEnvelopeEditor() override;

    // Puts the envelope back as it was when the window opened, without the graph's lock and
    // without a notify event, then closes the window.
    void OnCancel(YOnClickParams& params);

    YGraphEditor* GetGraphEditor() const noexcept { return m_editor; }
    YEnvelopeGraph& GetGraph() noexcept { return m_graph; }
    const YAxisRendererPercents& GetXLabels() const noexcept { return m_xLabels; }
    const YAxisRendererPercents& GetYLabels() const noexcept { return m_yLabels; }
    const YButtonRow& GetButtonRow() const noexcept { return m_buttons; }
    YEnvelopeGraphPresetManager& GetPresets() noexcept { return m_presets; }
    YClipboardManagerT<YEnvelope>& GetClipboard() noexcept { return m_clipboard; }

private:
    YEnvelope* m_envelope;
    YButtonRow m_buttons;
    YEnvelope m_backup;
    YAxisRendererPercents m_xLabels{0.0, 100.0, 20.0};
    YAxisRendererPercents m_yLabels{0.0, 100.0, 20.0};
    YEnvelopeGraph m_graph;
    YGraphEditor* m_editor = nullptr;
    YEnvelopeGraphPresetManager m_presets;
    YClipboardManagerT<YEnvelope> m_clipboard;
};

class YEnvelopeEditorControl : public YControl
{
public:
    // With an envelope (which must outlive the control) the control edits it; without one it is
    // disabled and shows an empty envelope of its own. A minimal size above 0 makes the graph at
    // least that square.
    YEnvelopeEditorControl(YControl* parent, const YString& id, YEnvelope* envelope, int32_t minimalSize);
    ~YEnvelopeEditorControl() override;

    YGraphEditor* GetGraphEditor() const noexcept { return m_editor; }
    YEnvelopeGraph& GetGraph() noexcept { return m_graph; }
    const YAxisRendererPercents& GetXLabels() const noexcept { return m_xLabels; }
    const YAxisRendererPercents& GetYLabels() const noexcept { return m_yLabels; }
    YEnvelopeGraphPresetManager& GetPresets() noexcept { return m_presets; }

private:
    YAxisRendererPercents m_xLabels{0.0, 100.0, 20.0};
    YAxisRendererPercents m_yLabels{0.0, 100.0, 20.0};
    YEnvelopeGraph m_graph;
    YGraphEditor* m_editor = nullptr;
    YEnvelopeGraphPresetManager m_presets;
};

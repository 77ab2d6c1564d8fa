// An envelope graph in a graph editor that fills an offscreen window of the built-in default style,
// with a journal of the graph's two change events.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>

#include "audio/EnvelopeGraphTestSupport.h"
#include "audio/YEnvelopeGraph.h"
#include "audio/YGraphEditor.h"
#include "support/DefaultStyleWindowTest.h"

namespace envelopetest {

class EnvelopeEditorTest : public defaultwindowtest::DefaultStyleWindowTest
{
public:
    EnvelopeEditorTest() : window(560, 460)
    {
        window.SetCaptionType(static_cast<int32_t>(YCaptionType::None));
        window.SetClientControl(editor);
        graph.OnChange.Connect(&journal, &ChangeJournal::OnFirst);
        graph.OnSecondChange.Connect(&journal, &ChangeJournal::OnSecond);
    }

    // The points in the envelope, the window open with the editor focused, the journal empty.
    void OpenWith(std::initializer_list<PointSpec> points)
    {
        SetPoints(Envelope(), points);
        editor->AddGraph(&graph, false);
        Open(window);
        editor->ComputeMinimalSizes();
        editor->Actualise();
        editor->SetFocus();
        Flush();
        journal.first.clear();
        journal.second.clear();
    }
    void Flush()
    {
        Settle();
        system->ProcessPendingMessages();
        Settle();
    }
    // The posts so far, which always come in pairs.
    size_t Posts()
    {
        Settle();
        EXPECT_EQ(journal.first.size(), journal.second.size()) << "both events go together";
        return journal.first.size();
    }
    YEnvelope& Envelope() { return *graph.envelope; }
    YEnvelopePoint& Point(int32_t index) { return *Envelope().points[index]; }

    // Outlives the window, as a member of the window that owns it would.
    YEnvelopeGraph graph;
    ChangeJournal journal;
    defaultwindowtest::Window window;
    YGraphEditor* editor = new YGraphEditor(&window, "editor");
};

} // namespace envelopetest

// One copy and paste of an envelope through the desktop's clipboard on the test program's X server:
// one manager offers its envelope, another program on the display takes it and offers it again as
// its own, and a second manager pastes it from that program.
#include <gtest/gtest.h>

#include <poll.h>

#include <atomic>
#include <string>
#include <thread>

#include "audio/YEnvelope.h"
#include "io/YClipboard.h"
#include "io/YClipboardX11.h"
#include "presets/YClipboardManager.h"
#include "windowing/X11TestSupport.h"

namespace {

using x11test::ColouredWindow;

// The clipboard is served while another program's thread reads it and offers it again.
class ClipboardManagerX11 : public x11test::X11Test
{
};

void Bind(YClipboardManagerT<YEnvelope>& manager, YControl& window, YEnvelope& envelope)
{
    manager.target = &envelope;
    manager.ownerControl = &window;
    manager.formatName = YString("Envelope");
}

std::string Points(const YEnvelope& envelope)
{
    std::string text;
    for (const YEnvelopePoint* point : envelope.points) {
        text += std::to_string(point->X) + "," + std::to_string(point->Y) + "," +
                std::to_string(point->Type) + " ";
    }
    return text;
}

TEST_F(ClipboardManagerX11, AnEnvelopeCopiedInOneWindowIsPastedInAnotherThroughAnotherProgramsClipboard)
{
    Start();
    ASSERT_NE(dynamic_cast<YX11Clipboard*>(&YClipboard::GetBackend()), nullptr) << "the desktop's clipboard";
    ColouredWindow firstWindow("first");
    ColouredWindow secondWindow("second", YPoint{400, 100});
    YEnvelope copied;
    copied.AddEndPoints(0.2, 0.9);
    auto* middle = new YEnvelopePoint();
    middle->X = 0.6;
    middle->Y = 0.1;
    middle->Type = 11;
    copied.points.Insert(1, middle);
    copied.DrawingMode = true;
    YEnvelope pasted;
    pasted.AddEndPoints(0.5, 0.5);
    YClipboardManagerT<YEnvelope> first;
    YClipboardManagerT<YEnvelope> second;
    Bind(first, firstWindow, copied);
    Bind(second, secondWindow, pasted);

    first.Copy();
    // The other program reads the offer while the program serves it, then owns the clipboard and
    // serves the same bytes until the paste is done.
    YX11Clipboard other(display);
    std::string received;
    std::atomic<bool> offered{false};
    std::atomic<bool> stop{false};
    std::thread program([&] {
        const uint32_t format = other.RegisterFormat(YString("Envelope"));
        YSharedByteBlock block;
        if (other.Open()) {
            other.GetData(format, block);
            other.Close();
        }
        received.assign(reinterpret_cast<const char*>(block.GetData()), static_cast<size_t>(block.GetSize()));
        if (other.Open()) {
            other.SetData(format, block);
            other.Close();
        }
        offered = true;
        while (!stop) {
            pollfd readable{other.GetDescriptor(), POLLIN, 0};
            poll(&readable, 1, 10);
            other.Serve();
        }
    });
    ASSERT_TRUE(PumpUntil(&firstWindow, [&] { return offered.load(); }));
    try {
        second.Paste();
    } catch (const YException& e) {
        ADD_FAILURE() << e.GetMessage().ToStdUtf8();
    }
    stop = true;
    program.join();

    EXPECT_EQ(received.rfind("<?xml", 0), 0u) << received;
    EXPECT_NE(received.find("<Envelope"), std::string::npos) << received;
    EXPECT_EQ(Points(pasted), Points(copied));
    EXPECT_TRUE(pasted.DrawingMode);
}

} // namespace

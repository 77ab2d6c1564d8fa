// Tests of a signal generator's secondary windows: a window of type W over a generator, on the
// offscreen display with the default style, inside a sandbox, its messages answered and recorded.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "audio/YSignalGenerator.h"
#include "io/YMessageService.h"
#include "support/DefaultStyleWindowTest.h"
#include "support/SystemSandbox.h"
#include "widgets/WalkTestSupport.h"

namespace audiotest {

template <class W> class GeneratorWindowTest : public defaultwindowtest::DefaultStyleWindowTest
{
protected:
    GeneratorWindowTest() : previous(YMessageService::SetResponder(&responder)) {}
    // A derived fixture whose owner the window reaches resets the window first, in its own
    // destructor, since its members go before this one runs.
    ~GeneratorWindowTest() override
    {
        window.reset();
        YMessageService::SetResponder(previous);
    }

    template <class C = YControl> C* Find(const std::string& id)
    {
        auto* control = dynamic_cast<C*>(walktest::FindById(*window, YString::FromUtf8(id)));
        EXPECT_NE(control, nullptr) << id;
        return control;
    }
    // Both hops of a forwarded post.
    void Drain()
    {
        for (int i = 0; i < 3; ++i) {
            Settle();
        }
    }
    std::string Path(const std::string& name) const { return sandbox.Temp() + "/" + name; }

    SystemSandbox sandbox;
    YScriptedResponder responder;
    YMessageResponder* previous;
    YSignalGenerator generator;
    std::unique_ptr<W> window;
};

} // namespace audiotest

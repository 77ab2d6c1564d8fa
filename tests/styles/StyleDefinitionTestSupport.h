// The message a definition reading fails with.
#pragma once

#include <string>

#include "core/YException.h"

namespace styletest {

// The message of the YException the action throws; empty when it throws none.
template <class Action> std::string FailureMessage(Action&& action)
{
    try {
        action();
    } catch (const YException& e) {
        return e.GetMessage().ToStdUtf8();
    }
    return "";
}

} // namespace styletest

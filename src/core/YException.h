// The one exception type of the framework: context, message and code.
#pragma once

#include <cstdint>

#include "core/YString.h"

class YException
{
public:
    YException(const YString& context, const YString& message, int32_t code = 0);
    YException(const YException& other) = default;
    YException& operator=(const YException& other) = default;
    virtual ~YException();

    const YString& GetContext() const noexcept { return m_context; }
    const YString& GetMessage() const noexcept { return m_message; }
    int32_t GetCode() const noexcept { return m_code; }

private:
    YString m_context;
    YString m_message;
    int32_t m_code;
};

// The report hook for exceptions other than YException caught where other code or the system calls
// back. It drops the text unless a receiver is installed (tests install one); it never throws.
using YSystemExceptionReceiver = void (*)(const YString& report);
void YReportSystemException(const YString& report) noexcept;
// Installs a receiver (null drops reports again); gives the previous one.
YSystemExceptionReceiver YSetSystemExceptionReceiver(YSystemExceptionReceiver receiver) noexcept;

// "SYSTEM EXCEPTION! {0}" filled with the qualified name of the place that caught it.
YString YSystemExceptionText(const YString& place);
// Builds that text and hands it to the report hook.
void YReportUnexpectedException(const YString& place) noexcept;

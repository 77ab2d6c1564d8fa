// The exception type and the report hook for unexpected exceptions.
#include "core/YException.h"

#include <atomic>

#include "core/CoreTexts.h"
#include "core/YFormatter.h"

namespace {

std::atomic<YSystemExceptionReceiver> systemExceptionReceiver{nullptr};

} // namespace

YException::YException(const YString& context, const YString& message, int32_t code)
    : m_context(context), m_message(message), m_code(code)
{
}

YException::~YException() = default;

void YReportSystemException(const YString& report) noexcept
{
    const YSystemExceptionReceiver receiver = systemExceptionReceiver.load(std::memory_order_acquire);
    if (receiver == nullptr) {
        return;
    }
    try {
        receiver(report);
    } catch (...) {
        // A report must never end the program.
    }
}

YSystemExceptionReceiver YSetSystemExceptionReceiver(YSystemExceptionReceiver receiver) noexcept
{
    return systemExceptionReceiver.exchange(receiver, std::memory_order_acq_rel);
}

YString YSystemExceptionText(const YString& place)
{
    // The template is not translated; its one argument is the place name.
    YFormatter formatter{YString(CoreTexts::SystemException)};
    formatter << place;
    return formatter.ToString();
}

void YReportUnexpectedException(const YString& place) noexcept
{
    try {
        YReportSystemException(YSystemExceptionText(place));
    } catch (...) {
        // Building the text failed (no memory): the report is dropped.
    }
}

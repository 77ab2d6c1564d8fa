// The desktop's clipboard: the CLIPBOARD selection of an X display. The program's offer is kept
// here and handed to whoever asks while the serving thread waits; the text formats travel as
// UTF-8 (and 8-bit text on request), a registered format under an atom of its name, and large data
// in increments. What the program offers is gone when it exits.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "io/YClipboard.h"

struct YX11ClipboardState;

class YX11Clipboard final : public YClipboardBackend
{
public:
    // How long a read waits for the selection's owner.
    static constexpr int32_t DefaultTimeoutMilliseconds = 2000;

    // Opens a connection of its own to the display (empty: DISPLAY's); throws a YException when
    // none opens.
    explicit YX11Clipboard(const std::string& display = std::string());
    ~YX11Clipboard() override;
    YX11Clipboard(const YX11Clipboard&) = delete;
    YX11Clipboard& operator=(const YX11Clipboard&) = delete;

    // The connection's descriptor, readable when requests arrive, for the serving thread's wait.
    int GetDescriptor() const noexcept;
    // Answers the requests that arrived; true when anything did. On the serving thread.
    bool Serve();
    void SetTimeout(int32_t milliseconds) noexcept;

    uint32_t RegisterFormat(const YString& name) override;
    bool Open() override;
    void Close() override;
    bool SetData(uint32_t format, const YSharedByteBlock& bytes) override;
    bool GetData(uint32_t format, YSharedByteBlock& bytes) override;
    YString GetLastErrorText() override;

private:
    std::unique_ptr<YX11ClipboardState> m;
};

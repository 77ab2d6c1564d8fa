// Static access to the clipboard: byte blocks under numbered formats, text, memory streams and
// XML documents. The data live in a backend: an in-process store unless a window system
// installs its own.
#pragma once

#include <cstdint>
#include <mutex>
#include <vector>

#include "core/YByteBlock.h"
#include "core/YString.h"

class YMemoryStream;
class YXmlItem;

// The store behind the clipboard. An operation opens it, works and closes it again.
class YClipboardBackend
{
public:
    virtual ~YClipboardBackend() = default;

    // The same number for the same name (without regard to case); 0 when refused.
    virtual uint32_t RegisterFormat(const YString& name) = 0;
    // False when the clipboard cannot be had now (another holder has it open).
    virtual bool Open() = 0;
    virtual void Close() = 0;
    // Replaces the whole content by the bytes under the format; false on failure.
    virtual bool SetData(uint32_t format, const YSharedByteBlock& bytes) = 0;
    // The bytes held under the format; false when there are none.
    virtual bool GetData(uint32_t format, YSharedByteBlock& bytes) = 0;
    // The system's text for the last failure; empty when it has none.
    virtual YString GetLastErrorText() = 0;
};

// A clipboard inside the process, for programs without a window system and for tests. Tests can
// make it refuse operations.
class YInProcessClipboard final : public YClipboardBackend
{
public:
    uint32_t RegisterFormat(const YString& name) override;
    bool Open() override;
    void Close() override;
    bool SetData(uint32_t format, const YSharedByteBlock& bytes) override;
    bool GetData(uint32_t format, YSharedByteBlock& bytes) override;
    YString GetLastErrorText() override { return YString(); }

    // Empties the clipboard and forgets refusals (registered formats stay).
    void Reset();
    void RefuseOpen(bool refuse);
    void RefuseSet(bool refuse);

private:
    std::mutex m_lock;
    std::vector<YString> m_formatNames; // number FirstRegistered + index
    std::vector<std::pair<uint32_t, YSharedByteBlock>> m_content;
    bool m_open = false;
    bool m_refuseOpen = false;
    bool m_refuseSet = false;
};

class YClipboard
{
public:
    YClipboard() = delete;

    static constexpr uint32_t FormatText = 1;         // 8-bit text
    static constexpr uint32_t FormatUnicodeText = 13; // UTF-16 text
    static constexpr uint32_t FirstRegisteredFormat = 0xC000;

    static uint32_t RegisterFormat(const YString& name);

    // An empty block changes nothing.
    static void SetData(uint32_t format, const YSharedByteBlock& block);
    // The text as UTF-16 with one 0 character after it.
    static void SetText(const YString& text);
    static void SetStream(uint32_t format, YMemoryStream& stream);
    // The document in the indented form, "utf-8".
    static void SetXml(uint32_t format, const YXmlItem& item);

    // Replaces the block by the data of the format.
    static void GetData(uint32_t format, YSharedByteBlock& block);
    // The Unicode text, else the 8-bit text; each up to its first 0 character.
    static YString GetText();
    // Replaces the stream's content by the data of the format; position 0.
    static void GetStream(uint32_t format, YMemoryStream& stream);
    static void GetXml(uint32_t format, YXmlItem& item);

    static YClipboardBackend& GetBackend() noexcept;
    // Installs a backend (not owned; null restores the in-process one); gives the previous one.
    static YClipboardBackend* SetBackend(YClipboardBackend* backend) noexcept;
    // The built-in in-process backend.
    static YInProcessClipboard& GetInProcessBackend() noexcept;
};

// Named objects that turn themselves into text and back and live as one attribute of an XML
// item, and the typed values built on them: a number or an enumeration index with its limits,
// steps, text form, parser and normalised position, as value controls and settings files use it.
#pragma once

#include <cstdint>

#include "core/YCharFilter.h"
#include "core/YObject.h"
#include "core/YString.h"
#include "windowing/YOwnedRef.h"

class YXmlItem;
class YValueTextEditor;

class YStorable : public YObject
{
public:
    YStorable();
    // Deletes an attached object held as owned.
    ~YStorable() override;
    YStorable(const YStorable&) = delete;
    YStorable& operator=(const YStorable&) = delete;

    virtual YString ToText();
    virtual void FromText(const YString& text);
    // True when the stored value changed.
    virtual bool ResetToDefault();
    // The attribute named after the name gets ToText.
    virtual bool SaveToXml(YXmlItem& item);
    // FromText with the attribute named after the name, or ResetToDefault when it is missing.
    virtual void LoadFromXml(YXmlItem& item);

    YString GetName() const { return m_name; }
    void SetName(const YString& name) { m_name = name; }
    YOwnedRef& GetAttachedObject() noexcept { return m_attached; }

protected:
    YString m_name;
    YOwnedRef m_attached;
};

// Values send no events and take no lock: an operation that may change the stored value answers
// whether it did, and the owner refreshes and notifies.
class YValue : public YStorable
{
public:
    // Called with an empty text for the text to show, and with a typed text to hand it over
    // (the answer is then dropped).
    using TextCallback = YString (*)(YValue& value, const YString& text);

    // Control content of value texts is made single-line with these text format flags.
    static constexpr uint32_t ContentTextFlags = 0x18;

    YValue() = default;

    // Reads the value's definition element; every family's version starts with LoadId.
    virtual void LoadDefinition(YXmlItem& item) = 0;
    // Shared filter objects, never deleted by the caller.
    virtual const YCharFilter::Interface* GetCharFilter() const = 0;
    // The callback's text when one is set, else GetDisplayText.
    virtual YString GetText();
    virtual YString GetDisplayText() const = 0;
    // The text the value would show at a normalised position (0 to 1); controls make it content.
    virtual YString GetTextAt(double position) const = 0;
    // Takes a typed text: through the callback when one is set (answering true), else SetFromText;
    // clamps in both cases.
    virtual bool AcceptText(const YString& text);
    // The family's parser; true when the stored value changed.
    virtual bool SetFromText(const YString& text) = 0;
    // Adds value-specific controls to the text-entry window; by default nothing.
    virtual void AddTextEditorControls(YValueTextEditor& editor);
    virtual void Clamp() = 0;
    virtual bool StepBy(int32_t count, int32_t exponent) = 0;
    virtual bool Increment(int32_t count) = 0;
    virtual double GetNormalized() const = 0;
    virtual bool SetNormalized(double position) = 0;
    // The number of discrete positions; 0 for a continuous value.
    virtual int32_t GetCount() const = 0;
    // The text of a discrete position.
    virtual YString GetIndexText(int32_t index) const = 0;
    virtual int32_t GetMenuColumnCount() const;
    virtual bool SetIndex(int32_t index) = 0;

    // "id", when present, becomes the name (and so the attribute the value is stored under).
    void LoadId(YXmlItem& item);

    TextCallback GetTextCallback() const noexcept { return m_textCallback; }
    void SetTextCallback(TextCallback callback) noexcept { m_textCallback = callback; }

protected:
    TextCallback m_textCallback = nullptr;
};

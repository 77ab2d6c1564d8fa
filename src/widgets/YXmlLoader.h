// The one registry of creators that build layouts, controls and typed values from XML elements by
// name. A control loading its element hands each sub-element to the creator registered for its
// name; value controls build the value a "value" element describes by its "type". Names match
// without regard to case; names without a creator are skipped.
#pragma once

#include <memory>

#include "controls/YControl.h"
#include "core/YString.h"

class YXmlItem;
class YValue;

class YControl::YXmlLoader
{
public:
    class Creator
    {
    public:
        explicit Creator(const YString& name) : m_name(name) {}
        virtual ~Creator() = default;
        Creator(const Creator&) = delete;
        Creator& operator=(const Creator&) = delete;

        // Builds one layout or control for the element on the parent; the parent owns it.
        virtual void Create(YControl* parent, YXmlItem& element, bool addToLayout) = 0;
        const YString& GetName() const noexcept { return m_name; }

    private:
        YString m_name;
    };

    class ValueCreator
    {
    public:
        explicit ValueCreator(const YString& name) : m_name(name) {}
        virtual ~ValueCreator() = default;
        ValueCreator(const ValueCreator&) = delete;
        ValueCreator& operator=(const ValueCreator&) = delete;

        // A new value with its own storage, its definition read from the element.
        virtual std::unique_ptr<YValue> Create(YXmlItem& element) = 0;
        const YString& GetName() const noexcept { return m_name; }

    private:
        YString m_name;
    };

    // Builds a control of the element's class on the parent, loads it and, when adding, places it
    // in the parent's most recent layout unless it became the parent's client control.
    template <class T> class Control;
    // Builds a layout on the parent and the element's sub-elements into it.
    template <class T> class Layout;
    template <class T> class Value;

    // Fills the tables with the framework's vocabulary once; every lookup calls it first.
    static void RegisterAll();
    // The registry owns the creator; a creator of a name already registered replaces it. For a
    // program's own element names.
    static void Register(std::unique_ptr<Creator> creator);
    // The creator of the element's name; null when none is registered.
    static Creator* FindCreator(const YXmlItem& element);
    // A new value of the element's required "type"; null when that type is not registered.
    static std::unique_ptr<YValue> CreateValue(YXmlItem& element);
    // Empties the element table; the next lookup fills it again.
    static void Clear();

    static int32_t GetElementCount();
    static int32_t GetValueCount();

private:
    template <class T> static void RegisterLayout(const char* name);
    template <class T, class Make> static void RegisterControl(const char* name, Make make);
    template <class T, class Make> static void RegisterValue(const char* name, Make make);
};

// The registry is a start-up global: made by the start-up step, freed by its exit step (values
// first). Lookups before or after that find nothing.
void YCreateControlLoader();
void YDeleteControlLoader();

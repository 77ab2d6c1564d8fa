// The one registry of creators that build layouts and controls from XML elements by name. A control
// loading its element hands each sub-element to the creator registered for its name; names match
// without regard to case, and names without a creator are skipped.
#pragma once

#include <memory>

#include "controls/YControl.h"
#include "core/YString.h"

class YXmlItem;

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

        // Builds one layout or control for the element on the parent.
        virtual void Create(YControl* parent, YXmlItem& element, bool addToLayout) = 0;
        const YString& GetName() const noexcept { return m_name; }

    private:
        YString m_name;
    };

    // The registry owns the creator; a second creator of a name replaces the first.
    static void Register(std::unique_ptr<Creator> creator);
    // The creator of the element's name; null when none is registered.
    static Creator* FindCreator(const YXmlItem& element);
    // Empties the registry.
    static void Clear();
};

// A control for the help and documentation tests: its type, help text and place are given, and its
// kind, when it has one, describes itself with a name, a description and usage lines.
#pragma once

#include <utility>
#include <vector>

#include "controls/YControl.h"
#include "controls/YControlDescriber.h"
#include "core/YEnumNames.h"
#include "windowing/YGeometry.h"
#include "xml/YXmlItem.h"

namespace helptest {

class Described : public YControl
{
public:
    // help, kind and description may be null: none.
    Described(YControl* parent, const char* id, YControlType type, const char* help, YRect place,
              const char* kind = nullptr, const char* description = nullptr, std::vector<const char*> usages = {})
        : YControl(parent, YString(id)), m_kind(kind), m_description(description), m_usages(std::move(usages))
    {
        SetControlType(static_cast<int32_t>(type));
        if (help != nullptr) {
            SetHelp(YString(help));
        }
        x = place.left;
        y = place.top;
        width = place.right - place.left + 1;
        height = place.bottom - place.top + 1;
    }

    void Describe(YXmlItem& item) override
    {
        YControl::Describe(item);
        YControlDescriber describer(*this, item);
        if (m_kind != nullptr) {
            describer.SetKind(YString(m_kind), YString(m_description != nullptr ? m_description : ""));
        }
        for (const char* usage : m_usages) {
            describer.AddUsage(YString(usage));
        }
    }

private:
    const char* m_kind;
    const char* m_description;
    std::vector<const char*> m_usages;
};

} // namespace helptest

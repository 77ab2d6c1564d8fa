// What a control writes about its kind into a documentation item: the kind's name and description
// and its usage lines, each through YTranslate with an empty context. A control's Describe calls
// the base first (which writes its help text), then fills the item through one of these.
#pragma once

#include <initializer_list>

#include "core/YERWLock.h"
#include "core/YString.h"

class YControl;
class YXmlItem;

class YControlDescriber
{
public:
    // Holds the control's tree lock for reading while it lives.
    YControlDescriber(const YControl& control, YXmlItem& item);
    YControlDescriber(const YControlDescriber&) = delete;
    YControlDescriber& operator=(const YControlDescriber&) = delete;

    // Replaces a name and description written before, so a kind that builds on another's
    // description can rename it.
    void SetKind(const YString& name, const YString& description);
    // Appended after the lines written before.
    void AddUsage(const YString& line);
    void AddUsages(std::initializer_list<const char*> lines);

private:
    YERWLockGuard m_reading;
    YXmlItem& m_item;
};

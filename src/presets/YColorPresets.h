// The preset service of the colour editors: each editor gets a preset manager of the family
// "ycolor" with the Random and preset caption buttons; a chosen preset is applied through the
// editor's handler, and a new preset keeps the editor's colour.
#pragma once

#include <functional>

#include "widgets/YColorEditor.h"

class YColorPresets final : public YColorPresetService
{
public:
    // The manager lives as the owner's attached object; its change event becomes the owner's
    // notify event.
    void CreatePresetButtons(YControl& owner, const YString& typeWord,
                             std::function<bool(YXmlItem&)> apply) override;

    // The service that every colour editor made from now on uses.
    static void Install();
};

#include "presets/YColorPresets.h"

#include <memory>

#include "presets/YPresetButtons.h"
#include "xml/YXmlItem.h"

namespace {

// What the manager loads into and stores from: the editor, through its handler and its colour.
class ColorPresetTarget : public YObject
{
public:
    ColorPresetTarget(YControl& owner, std::function<bool(YXmlItem&)> apply)
        : m_owner(owner), m_apply(std::move(apply))
    {
    }

    bool LoadPreset(YXmlItem& preset, void*) { return m_apply && m_apply(preset); }
    // The preset window's row: the editor's picture of the colour.
    bool CreatePresetPreview(YXmlItem& preset, YContent& content, YControl* showing)
    {
        auto* editor = dynamic_cast<YColorEditor*>(&m_owner);
        return editor != nullptr && editor->CreatePresetPreview(preset, content, showing);
    }
    // The editor's colour as "value"; nothing for an owner that is not a colour editor.
    bool StorePreset(YXmlItem& preset, int32_t, YControl*, bool)
    {
        auto* editor = dynamic_cast<YColorEditor*>(&m_owner);
        return editor != nullptr && editor->StorePreset(preset);
    }

private:
    YControl& m_owner;
    std::function<bool(YXmlItem&)> m_apply;
};

// The target and its manager, owned by the editor.
class ColorPresets : public YObject
{
public:
    ColorPresets(YControl& owner, std::function<bool(YXmlItem&)> apply) : target(owner, std::move(apply)) {}

    ColorPresetTarget target;
    YPresetManagerT<ColorPresetTarget> manager;
};

} // namespace

void YColorPresets::CreatePresetButtons(YControl& owner, const YString& typeWord,
                                        std::function<bool(YXmlItem&)> apply)
{
    auto presets = std::make_unique<ColorPresets>(owner, std::move(apply));
    YPresetManagerT<ColorPresetTarget>& manager = presets->manager;
    manager.typeWord = typeWord;
    manager.target = &presets->target;
    manager.ownerControl = &owner;
    manager.changeEvent.Connect(&owner.OnNotify, &YEvent<YOnNotifyParams>::OnForward);
    manager.CreateRandomButton(&owner);
    manager.CreatePresetButtons(&owner, true, false);
    owner.SetAttachedObject(std::move(presets));
}

void YColorPresets::Install()
{
    static YColorPresets service;
    YColorPresetService::Set(&service);
}

// Loading controls from XML: the attributes common to every control, applied in their order, and the
// sub-elements built through the loader's registry.
#include "controls/YLayoutLimits.h"
#include "widgets/YXmlLoader.h"
#include "xml/YXmlItem.h"

namespace {

// Integers from their leading digits; booleans are integers, any value but 0 true.
int32_t ReadInt(YXmlItem& item, const char* name, int32_t defaultValue)
{
    // GetCachedAttribute takes no name, so it belongs to the HasAttribute call just before it;
    // another lookup between the two would read the wrong value.
    return item.HasAttribute(name) ? static_cast<int32_t>(item.GetCachedAttribute().ToInt64()) : defaultValue;
}

// Sets the field when the attribute is present.
void ReadFlag(YXmlItem& item, const char* name, bool& field)
{
    if (item.HasAttribute(name)) {
        // An absent attribute leaves the field at its present value, while "0" turns it off.
        field = item.GetCachedAttribute().ToInt64() != 0;
    }
}

// A length in pixels (positions, sizes, ratios and borders), within the layouts' range.
void ReadNumber(YXmlItem& item, const char* name, int32_t& field)
{
    if (item.HasAttribute(name)) {
        field = YLayoutLimits::Length(item.GetCachedAttribute().ToInt64());
    }
}

} // namespace

// Runs from top to bottom under the tree lock. Attributes that are absent leave the control as it
// was, apart from "showhelp", which counts as 1 when missing. Some values go through setters and
// others straight into fields, so moving one between the two groups changes what else happens on
// loading.
void YControl::LoadFromXml(YXmlItem& item)
{
    // Held until the children are loaded. LoadChildrenFromXml takes the same lock again on this
    // thread, so the lock has to allow its writer to re-enter.
    YERWLockGuard writing(GetTreeLock(), YERWLock::ModeWrite);
    if (item.HasAttribute("id")) {
        m_id = item.GetCachedAttribute();
    }
    if (item.HasAttribute("visible")) {
        SetVisible(item.GetCachedAttribute().ToInt64() != 0);
    }
    if (item.HasAttribute("controltype")) {
        SetControlType(YParseControlType(item.GetCachedAttribute()));
    }
    if (item.HasAttribute("enabled")) {
        SetEnabled(item.GetCachedAttribute().ToInt64() != 0);
    }
    ReadFlag(item, "tabstop", tabStop);
    if (item.HasAttribute("font")) {
        SetFont(YParseStdFont(item.GetCachedAttribute()));
    }
    // Position and size are stored directly, limited to the layouts' range; no setter is called
    // for them here.
    ReadNumber(item, "posx", x);
    ReadNumber(item, "posy", y);
    ReadNumber(item, "sizex", width);
    ReadNumber(item, "sizey", height);
    ReadNumber(item, "minclientsizex", minimalClientWidth);
    ReadNumber(item, "minclientsizey", minimalClientHeight);
    ReadFlag(item, "autodetectminimalsize", autoDetectMinimalSize);
    ReadFlag(item, "overlaycontrol", overlayControl);
    ReadFlag(item, "adaptsize", adaptSize);
    ReadFlag(item, "plastic", plastic);
    ReadFlag(item, "plasticadaptsize", plasticAdaptSize);
    ReadFlag(item, "collapsable", collapsable);
    if (item.HasAttribute("collapsed")) {
        SetCollapsed(item.GetCachedAttribute().ToInt64() != 0);
    }
    ReadNumber(item, "layoutratiox", layoutRatioX);
    ReadNumber(item, "layoutratioy", layoutRatioY);
    ReadNumber(item, "layoutborderx", layoutBorderX);
    ReadNumber(item, "layoutbordery", layoutBorderY);
    // A root element has no parent to take it as client control: nothing happens.
    if (ReadInt(item, "clientlayout", 0) != 0 && m_parent != nullptr) {
        m_parent->SetClientControl(this);
    }
    if (item.HasAttribute("layoutplacement")) {
        layoutPlacement = static_cast<uint8_t>(YParseAlignment(item.GetCachedAttribute()));
    }
    ReadFlag(item, "layoutsaveratio", layoutSaveRatio);
    if (item.HasAttribute("caption")) {
        SetCaption(item.GetCachedAttribute(), static_cast<int32_t>(YCaptionType::Normal));
    }
    // Has to follow the caption: SetCaption above is passed the Normal type, and this attribute
    // must have the last word.
    if (item.HasAttribute("captiontype")) {
        SetCaptionType(YParseCaptionType(item.GetCachedAttribute()));
    }
    // With the attribute missing the default 1 adds the help button bit; "0" adds nothing and
    // leaves the other caption flags alone.
    if (ReadInt(item, "showhelp", 1) != 0) {
        SetCaptionFlags(static_cast<uint8_t>(captionFlags | CaptionHelpButton));
    }
    if (item.HasAttribute("help")) {
        SetHelp(item.GetCachedAttribute());
    }
    ReadFlag(item, "useparenthelp", useParentHelp);
    ReadFlag(item, "closeonescape", closeOnEscape);
    ReadFlag(item, "movetoscreencenter", moveToScreenCenter);
    ReadFlag(item, "autosavestate", autoSaveState);
    ReadFlag(item, "savewindowpos", saveWindowPos);
    ReadFlag(item, "savewindowsize", saveWindowSize);
    ReadFlag(item, "enablesavestate", enableSaveState);
    ReadFlag(item, "savesubcontrolstate", saveSubControlState);
    // Children come last, so their creators receive a parent whose own attributes are already
    // applied.
    LoadChildrenFromXml(item, false);
}

// Builds the sub-elements in document order, handing each creator this control as the parent and
// passing addToLayout through unchanged.
void YControl::LoadChildrenFromXml(YXmlItem& item, bool addToLayout)
{
    YERWLockGuard writing(GetTreeLock(), YERWLock::ModeWrite);
    for (int32_t index = 0; index < item.GetSubItemCount(); ++index) {
        YXmlItem* element = item.GetSubItem(index);
        // An element for which the registry has no creator is skipped without an error.
        if (YXmlLoader::Creator* creator = YXmlLoader::FindCreator(*element)) {
            creator->Create(this, *element, addToLayout);
        }
    }
}

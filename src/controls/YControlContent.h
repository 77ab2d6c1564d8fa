// The base of every control that shows a content: it holds one content handle under a lock of its
// own and takes its minimal size, its plastic size and its painting from the content.
#pragma once

#include <cstdint>

#include "controls/YContent.h"
#include "controls/YControl.h"
#include "core/YLock.h"

// Null when the control has no style; a renderer that keeps no drawers leaves the style to answer
// through a drawer of its own.
class YControl::ReleaseDrawer
{
public:
    explicit ReleaseDrawer(YControl* control);
    ReleaseDrawer(const ReleaseDrawer&) = delete;
    ReleaseDrawer& operator=(const ReleaseDrawer&) = delete;
    ~ReleaseDrawer();

    YDrawer* Get() const noexcept { return m_drawer; }

private:
    YRenderer* m_renderer = nullptr;
    YDrawer* m_drawer = nullptr;
    bool m_own = false;
};

class YControlContent : public YControl
{
public:
    YControlContent(YControl* parent, const YString& id, const YContent& content);
    ~YControlContent() override;

    // The common attributes and the sub-elements, then the content attributes straight into the
    // handle (the control is being built: no lock, no change notice).
    void LoadFromXml(YXmlItem& item) override;
    // Plastic controls: the natural size; others: the measured size.
    void GetMinimalContentSize(int32_t& width, int32_t& height) override;
    // Direction 1 gives the width for a height, any other the height for a width.
    int32_t ComputePlasticSize(int32_t direction, int32_t extent) override;
    // With inverted colours, the style's shape colour inverted over the whole control.
    void PaintBackground(YDrawer& drawer) override;
    // The content into the content rectangle.
    void Paint(YDrawer& drawer) override;

    // Called with the handle field after the content was replaced.
    virtual void OnContentChanged(YContent* field);
    // A new reference to the content.
    virtual YContent GetContent();
    // The handle itself, without locking, for subclasses that edit their content in place: they
    // unshare it first, then call OnContentChanged and invalidate the control.
    virtual YContent* GetContentField();

    void SetContent(const YContent& content);
    // The content with its text wrapping. Only this control's copy changes: other holders of the
    // block keep their format.
    void SetMultiLineContent(const YContent& content);

protected:
    YContent m_content;
    YLock m_contentLock;
};

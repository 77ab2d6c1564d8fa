// Menu rows: the rich-text row templates, the content height a menu measures and the owned submenu.
#include "lists/YMenuItem.h"

#include <iterator>
#include <memory>

#include "controls/YControl.h"
#include "controls/YControlContent.h"
#include "controls/YSTML.h"
#include "core/YEnumNames.h"
#include "core/YFormatter.h"
#include "lists/YMenu.h"

namespace {

// Each constructor fills one of these table templates through YFormatter and keeps the resulting
// rich text in m_content, which GetContent hands out and GetContentHeight measures with a drawer
// borrowed from the list. The submenu is separate from the content. SetSubmenu is where its
// pointer and ownership change, and the destructor goes through it as well.
constexpr const char* IconRow =
    "<tr padding=0 cellspaces=0 height=100%><td valign=center width=MaxStdIconSizeX "
    "fillalpha=50 padding=3>{0}</td><td valign=center>{1}</td></tr>";
// The picture's cell grows with the picture: previews are wider than icons.
constexpr const char* BitmapRow =
    "<tr padding=0 cellspaces=0 height=100%><td valign=center width=MaxStdIconSizeX autosize=1 fillalpha=50 "
    "padding=3><img number=0 align=center valign=center></td><td valign=center>{0}</td></tr>";
constexpr const char* DescribedRow =
    "<tr padding=0 cellspaces=0 height=100%><td valign=center width=MaxStdIconSizeX fillalpha=50 "
    "padding=3>{0}</td><td valign=center autosize=1><p><b>{1}</b><p>{2}</td></tr>";
constexpr const char* IconImage = "<img icon={0} align=center valign=center>";

// The icon cell's markup; empty for no icon, so rows with and without icons line up.
YString IconMarkup(int32_t icon)
{
    if (icon == YMenuItem::NoIcon) {
        return YString();
    }
    // An index outside the name table, such as -2, still gives an image tag, but with an empty
    // name, so the table is not read out of bounds.
    const bool named = icon >= 0 && icon < static_cast<int32_t>(std::size(YStdIconNames));
    YFormatter markup{YString(IconImage)};
    markup << YString(named ? YStdIconNames[icon] : "");
    return markup.ToString();
}

// A content holding the parsed document, with its own zero margins so the row fills the item.
YContent RowContent(YSTML* document)
{
    YContent content = YContent::FromSTML(document);
    content.Edit().SetMargins(0, 0);
    return content;
}

YSTML* ParseRow(const YString& markup)
{
    // The unique_ptr frees the document if Parse throws; after release the caller holds a raw
    // pointer and has to pass it on.
    auto document = std::make_unique<YSTML>();
    document->Parse(markup);
    return document.release();
}

} // namespace

YMenuItem::YMenuItem(const YContent& content, int32_t itemValue) : value(itemValue), m_content(content)
{
    // The flags are inherited, so they are set in the body; an initialiser list cannot name a base
    // class's member.
    flags = NewItemFlags;
}

YMenuItem::YMenuItem(const YString& text, int32_t icon, int32_t itemValue) : value(itemValue)
{
    flags = NewItemFlags;
    YFormatter row{YString(IconRow)};
    row << IconMarkup(icon) << text;
    m_content.Edit().SetSTML(row.ToString());
    m_content.Edit().SetMargins(0, 0);
}

YMenuItem::YMenuItem(const YString& text, YBitmap* bitmap, int32_t itemValue) : value(itemValue)
{
    flags = NewItemFlags;
    YFormatter row{YString(BitmapRow)};
    row << text;
    YSTML* document = ParseRow(row.ToString());
    // The template's image tag carries number 0 instead of an icon name, and the bitmap is
    // attached under that number. This needs the parsed document, so the row is not handed over as
    // markup text.
    document->SetImage(0, bitmap);
    m_content = RowContent(document);
}

YMenuItem::YMenuItem(const YString& title, const YString& description, int32_t icon, int32_t itemValue)
    : value(itemValue)
{
    flags = NewItemFlags;
    YFormatter row{YString(DescribedRow)};
    row << IconMarkup(icon) << title << description;
    m_content = RowContent(ParseRow(row.ToString()));
}

YMenuItem::~YMenuItem()
{
    // Null differs from any owned submenu, so an owned one is deleted here and a borrowed one is
    // left alone.
    SetSubmenu(nullptr, false);
}

void YMenuItem::SetSubmenu(YMenu* submenu, bool owned)
{
    // Setting the same submenu again must not delete it; such a call changes only who owns it.
    if (m_ownsSubmenu && m_submenu != submenu) {
        delete m_submenu;
    }
    m_submenu = submenu;
    // Ownership is never recorded for a null submenu, so a set flag implies a pointer to delete.
    m_ownsSubmenu = owned && submenu != nullptr;
}

YContent YMenuItem::GetContent(YControl*, uint8_t) const
{
    return m_content;
}

int32_t YMenuItem::GetContentHeight(YControl* list, int32_t width, bool) const
{
    const YContent content = m_content;
    if (content.IsNull() || list == nullptr) {
        return 0;
    }
    YControl::ReleaseDrawer drawer(list);
    if (drawer.Get() == nullptr) {
        return 0;
    }
    return width > 0 ? content->GetHeightForWidth(content, *drawer.Get(), width, nullptr)
                     : content->GetNaturalHeight(content, *drawer.Get());
}

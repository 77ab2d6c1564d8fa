// The list box items: what each gives as its content and text, the rich-text item's content fixed at
// its first use, and attached objects deleted only when the item owns them.
#include <gtest/gtest.h>

#include "controls/YSTML.h"
#include "lists/YListBoxItems.h"

namespace {

// Tells when it is deleted.
class Watched : public YObject
{
public:
    explicit Watched(bool& gone) : m_gone(gone) {}
    ~Watched() override { m_gone = true; }

private:
    // The object writes through this reference while it is being deleted, so the flag must outlive
    // it. The tests declare their flags before the item and the object.
    bool& m_gone;
};

// Builds "selected" or "plain" and counts how often it was asked.
class LookItem : public YSTMLListBoxItem<0>
{
public:
    YSTML* BuildSTML(YControl*, bool selected) override
    {
        ++builds;
        builtSelected = selected;
        // The pointer is kept so that a test can compare it with the document inside the content.
        // Nothing in this class deletes it.
        document = new YSTML();
        document->Parse(selected ? YString("<b>selected</b>") : YString("plain"));
        return document;
    }
    int builds = 0;
    bool builtSelected = false;
    YSTML* document = nullptr;
};

TEST(ListBoxItems, AStringItemGivesANewSingleLineContentWithItsTextOnEveryCall)
{
    YStringListBoxItem item(YString("Reverb"));
    const YContent first = item.GetContent(nullptr, 0);
    const YContent second = item.GetContent(nullptr, 0);
    EXPECT_FALSE(first.SharesBlockWith(second));
    EXPECT_EQ(first.GetText().ToStdUtf8(), "Reverb");
    EXPECT_EQ(second.GetText().ToStdUtf8(), "Reverb");
    EXPECT_EQ(first->textFormat, 0x18);
    EXPECT_EQ(item.GetText().ToStdUtf8(), "Reverb");
}

TEST(ListBoxItems, APlainItemGivesItsOwnContentAndItsText)
{
    YListBoxItem item(YContent::FromText(YString("Delay"), 0x18));
    // The item hands out its own block, not a copy, even when the selected bit 0x08 is asked for.
    EXPECT_TRUE(item.GetContent(nullptr, 0x08).SharesBlockWith(item.content));
    EXPECT_EQ(item.GetText().ToStdUtf8(), "Delay");
    EXPECT_EQ(YListBoxItem().GetText().ToStdUtf8(), "");
}

TEST(ListBoxItems, ARichTextItemKeepsTheLookOfItsFirstRequest)
{
    struct Case
    {
        const char* name;
        uint8_t firstFlags;
        bool selectedLook;
    };
    const Case cases[] = {
        {"measured first (never selected)", 0x04, false},
        {"drawn selected first", 0x0C, true},
    };
    for (const Case& c : cases) {
        LookItem item;
        const YContent first = item.GetContent(nullptr, c.firstFlags);
        // Flipping bit 0x08 asks for the opposite look: 0x04 becomes 0x0C and 0x0C becomes 0x04.
        // The content must still be the first one, so the build count stays at 1.
        const YContent later = item.GetContent(nullptr, c.firstFlags ^ 0x08);
        EXPECT_EQ(item.builds, 1) << c.name;
        EXPECT_TRUE(first.SharesBlockWith(later)) << c.name;
        EXPECT_EQ(item.builtSelected, c.selectedLook) << c.name;
        EXPECT_EQ(first->GetDocument(), item.document) << c.name;
        // The built document has words in it, yet the item's text stays empty.
        EXPECT_EQ(item.GetText().ToStdUtf8(), "") << c.name;
    }
}

TEST(ListBoxItems, AnAttachedObjectIsDeletedOnlyWhenTheItemOwnsIt)
{
    struct Case
    {
        const char* name;
        int32_t kind;
        bool deleted;
    };
    const Case cases[] = {{"attached, not owned", 1, false}, {"owned by the item", 2, true}};
    for (const Case& c : cases) {
        bool gone = false;
        Watched* object = new Watched(gone);
        {
            // The inner scope ends the item's life before the flag is read.
            YListBoxItem plain;
            plain.attachment.Attach(object, c.kind);
        }
        EXPECT_EQ(gone, c.deleted) << c.name;
        // An object that was only attached still belongs to the test. The check keeps an owned
        // one, already deleted by the item, from being deleted twice.
        if (!gone) {
            delete object;
        }
    }
}

TEST(ListBoxItems, AttachingAgainDeletesAnOwnedObjectFirst)
{
    bool firstGone = false;
    bool secondGone = false;
    {
        YStringListBoxItem item(YString("x"));
        item.attachment.Attach(new Watched(firstGone), 2);
        // Being declared after the item, this object is destroyed before it. It is therefore
        // detached at the end of the scope, so that the item holds no pointer to it by then.
        Watched borrowed(secondGone);
        item.attachment.Attach(&borrowed, 1);
        // The owned object goes during the second Attach call, not when the item dies.
        EXPECT_TRUE(firstGone);
        EXPECT_EQ(item.attachment.GetAttachedObject(), &borrowed);
        EXPECT_EQ(item.attachment.GetAttachedKind(), 1);
        item.attachment.Attach(nullptr, 0);
    }
    EXPECT_TRUE(secondGone); // by its own scope, not by the item
}

} // namespace

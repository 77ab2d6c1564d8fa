// The item tree: attributes and their order, number texts, the caches, sub-item searches,
// copying, deleting, random merging and both iterators.
#include <string>

#include <gtest/gtest.h>

#include "XmlTestSupport.h"
#include "core/YRandom.h"
#include "xml/XmlTexts.h"
#include "xml/YXmlItem.h"

namespace {

using namespace xmltest;
using streamtest::ExpectYException;

// Builds a tree from the reader's syntax; the tests read better with the tree written out.
YXmlItem* Tree(const std::string& markup)
{
    // The caller owns the item; the tests hold it in a unique_ptr.
    auto* item = new YXmlItem;
    Parse(*item, markup);
    return item;
}

TEST(YXmlItem, AttributesStaySortedAndUnique)
{
    YXmlItem item("i");
    item.SetAttribute("b", "1");
    item.SetAttribute("Z", "2");
    item.SetAttribute("a", "3");
    item.SetAttribute("B", "4"); // same attribute as b: its value changes, its spelling stays
    // Names are ordered without regard to case. By plain character codes Z would come before a.
    EXPECT_EQ(Dump(item), "i[a=3,b=4,Z=2]");
    EXPECT_EQ(item.GetAttribute("z", "none"), YString("2"));
    EXPECT_EQ(item.GetAttribute("y", "none"), YString("none"));
    item.RemoveAttribute("A");
    // Removing a name that isn't there does nothing and doesn't throw.
    item.RemoveAttribute("missing");
    EXPECT_EQ(Dump(item), "i[b=4,Z=2]");
    // GetAttribute gives the fallback for a missing name, while GetRequiredAttribute throws with
    // the name in the message.
    ExpectYException([&] { item.GetRequiredAttribute("size"); }, "Could not find required attribute (size).",
                     0, "required");
}

TEST(YXmlItem, NumbersAreWrittenInTheirStoredForm)
{
    YXmlItem item("n");
    struct Case
    {
        const char* name;
        void (*set)(YXmlItem&);
        const char* text;
    };
    // Doubles are written with up to 12 significant digits, without trailing zeros and with an
    // exponent of three digits: the 13 digits of -6.343805755917 are rounded to -6.34380575592.
    // Floats take six fixed decimals, so 0.5 becomes 0.500000.
    const Case cases[] = {
        {"int", [](YXmlItem& i) { i.SetIntAttribute("v", -5); }, "-5"},
        {"int64", [](YXmlItem& i) { i.SetInt64Attribute("v", INT64_MIN); }, "-9223372036854775808"},
        {"uint64", [](YXmlItem& i) { i.SetUInt64Attribute("v", UINT64_MAX); }, "18446744073709551615"},
        {"double 0.1", [](YXmlItem& i) { i.SetAttributeNumber("v", 0.1); }, "0.1"},
        {"double 1.0", [](YXmlItem& i) { i.SetAttributeNumber("v", 1.0); }, "1"},
        {"double tiny", [](YXmlItem& i) { i.SetAttributeNumber("v", 1e-10); }, "1e-010"},
        {"double digits", [](YXmlItem& i) { i.SetAttributeNumber("v", -6.343805755917); }, "-6.34380575592"},
        {"float", [](YXmlItem& i) { i.SetFloatAttribute("v", 0.5f); }, "0.500000"},
    };
    for (const Case& c : cases) {
        // All cases set the same attribute of the same item, so each one replaces the text of the
        // case before.
        c.set(item);
        EXPECT_EQ(item.GetAttribute("v", ""), YString(c.text)) << c.name;
    }
}

TEST(YXmlItem, TheAttributeCacheRemembersTheLastSearch)
{
    YXmlItem item("i");
    item.SetAttribute("m", "1");
    // A search that fails also counts as the last search and leaves nothing to return, so
    // GetCachedAttribute throws and gives no older match.
    EXPECT_FALSE(item.HasAttribute("x"));
    ExpectYException([&] { item.GetCachedAttribute(); }, XmlTexts::NoCachedAttribute, 0, "after a miss");
    // A hit is remembered under any spelling: M finds m.
    EXPECT_TRUE(item.HasAttribute("M"));
    item.SetAttribute("a", "0"); // moves the records in the list, not the record itself
    item.SetAttribute("z", "0");
    // Setting a and z changed neither which attribute is remembered nor its value.
    EXPECT_EQ(item.GetCachedAttribute(), YString("1"));
    // A removed attribute is no longer remembered.
    item.RemoveAttribute("m");
    ExpectYException([&] { item.GetCachedAttribute(); }, XmlTexts::NoCachedAttribute, 0, "after removal");
    EXPECT_TRUE(item.HasAttribute("a"));
    // Assignment replaces the whole attribute list, so a remembered record would point at
    // something that is gone.
    item = YXmlItem("other");
    ExpectYException([&] { item.GetCachedAttribute(); }, XmlTexts::NoCachedAttribute, 0, "after assignment");
}

TEST(YXmlItem, TheSubItemCacheForgetsRemovedItems)
{
    struct Case
    {
        const char* name;
        // Takes b away from the root by one of the routes that can free a sub-item.
        void (*remove)(YXmlItem& root);
    };
    const Case cases[] = {
        {"DeleteSubItems", [](YXmlItem& root) { root.DeleteSubItems("b"); }},
        {"Delete", [](YXmlItem& root) { root.FindSubItem("b")->Delete(); }},
        {"ClearSubItems", [](YXmlItem& root) { root.ClearSubItems(); }},
        {"assignment", [](YXmlItem& root) { root = YXmlItem("r"); }},
        {"load", [](YXmlItem& root) { Parse(root, "<r/>"); }},
    };
    for (const Case& c : cases) {
        YXmlItem root("r");
        root.GetOrAddSubItem("a");
        root.GetOrAddSubItem("b");
        // The search puts b into the cache, so the removal that follows hits exactly the
        // remembered item.
        ASSERT_TRUE(root.HasSubItem("B")) << c.name;
        EXPECT_EQ(root.GetCachedSubItem()->name, YString("b")) << c.name;
        c.remove(root);
        // A route that forgot to reset the cache would leave a pointer to a deleted item here, so
        // the call must throw for each of them.
        ExpectYException([&] { root.GetCachedSubItem(); }, XmlTexts::NoCachedSubItem, 0, c.name);
    }
}

TEST(YXmlItem, SubItemSearchesTakeTheFirstMatch)
{
    std::unique_ptr<YXmlItem> root(Tree(
        "<r><path v=\"1\"/><Path v=\"2\"/><point ID=\"a\"/><point id=\"b\"/><x><path v=\"3\"/></x></r>"));
    // PATH matches both path and Path regardless of case, and the first in document order is
    // given. Nothing is added, so the count stays 5.
    EXPECT_EQ(root->GetOrAddSubItem("PATH")->GetAttribute("v", ""), YString("1"));
    EXPECT_EQ(root->GetSubItemCount(), 5);
    // The item name, the attribute name and the attribute value are all compared without regard to
    // case: "A" finds the point whose ID is a.
    EXPECT_EQ(root->FindSubItemByAttribute("Point", "id", "A"), root->GetSubItem(2));
    EXPECT_EQ(root->FindSubItemByAttribute("point", "id", "c"), nullptr);
    // No point has the id c, so one is made with the attribute already set and put at the end,
    // after the item at index 4.
    YXmlItem* added = root->GetOrAddSubItemByAttribute("point", "id", "c");
    EXPECT_EQ(Dump(*added), "point[id=c]");
    EXPECT_EQ(root->GetSubItemCount(), 6);
    EXPECT_EQ(added->GetDepth(), 1);
    EXPECT_EQ(added->GetPreviousSibling(), root->GetSubItem(4));
    // FindSubItem answers null for a missing name where GetRequiredSubItem throws.
    EXPECT_EQ(root->FindSubItem("missing"), nullptr);
    ExpectYException([&] { root->GetRequiredSubItem("missing"); },
                     "Could not find required subitem (missing).", 0, "required");

    YList<YXmlItem*> found;
    // Searches the whole sub-tree and not just the direct sub-items, in document order, so the
    // path inside x comes last. The list holds plain pointers to items that still belong to the
    // root.
    root->FindDescendants("path", found);
    ASSERT_EQ(found.GetCount(), 3);
    EXPECT_EQ(found[0]->GetAttribute("v", ""), YString("1"));
    EXPECT_EQ(found[1]->GetAttribute("v", ""), YString("2"));
    EXPECT_EQ(found[2]->GetAttribute("v", ""), YString("3"));
}

// Checks the parent, depth and sibling links of the whole tree below parent by calling itself for
// each sub-item. The links are redundant with the order of the sub-item list, so an operation that
// changes the list must update them too.
void ExpectLinked(const YXmlItem& parent, const std::string& label)
{
    for (int32_t i = 0; i < parent.GetSubItemCount(); ++i) {
        const YXmlItem* item = parent.GetSubItem(i);
        EXPECT_EQ(item->GetParent(), &parent) << label << " " << i;
        EXPECT_EQ(item->GetDepth(), parent.GetDepth() + 1) << label << " " << i;
        // The first sub-item has no previous sibling and the last has no next one; all the others
        // must agree with their neighbours in the list.
        EXPECT_EQ(item->GetPreviousSibling(), i > 0 ? parent.GetSubItem(i - 1) : nullptr)
            << label << " " << i;
        EXPECT_EQ(item->GetNextSibling(),
                  i + 1 < parent.GetSubItemCount() ? parent.GetSubItem(i + 1) : nullptr)
            << label << " " << i;
        ExpectLinked(*item, label);
    }
}

TEST(YXmlItem, RemovalKeepsTheSiblingLinks)
{
    std::unique_ptr<YXmlItem> root(Tree("<r><a/><b/><a/><c/><a/></r>"));
    // The three a items stand first, in the middle and last, so the removal has to relink at both
    // ends and between b and c.
    root->DeleteSubItems("A");
    EXPECT_EQ(Dump(*root), "r(b,c)");
    ExpectLinked(*root, "DeleteSubItems");
    // b is now the first sub-item, so c must lose its previous sibling.
    root->FindSubItem("b")->Delete();
    EXPECT_EQ(Dump(*root), "r(c)");
    ExpectLinked(*root, "Delete");
    // The unique_ptr gives up the item first. Delete frees the item itself, and the unique_ptr
    // would otherwise free it a second time.
    root.release()->Delete(); // without a parent the item goes whole
}

TEST(YXmlItem, AssignmentCopiesTheWholeSubTree)
{
    std::unique_ptr<YXmlItem> source(Tree("<s a=\"1\">text<l1 b=\"2\"><l2><l3 c=\"3\"/></l2></l1><l1/></s>"));
    std::unique_ptr<YXmlItem> target(Tree("<t><x y=\"z\"><old/></x></t>"));
    // Points into the target tree and stays valid through the assignments below: they replace what
    // the item holds, but not the item, its parent or its depth.
    YXmlItem* place = target->GetSubItem(0);
    *place = *source;
    EXPECT_EQ(Dump(*place), Dump(*source));
    EXPECT_EQ(place->GetParent(), target.get());
    EXPECT_EQ(place->GetDepth(), 1);
    ExpectLinked(*target, "assigned");
    // Depths are counted from the new place and not copied. place is at 1, so l1, l2 and l3 are at
    // 2, 3 and 4, while in the source l3 is at 3.
    EXPECT_EQ(place->GetSubItem(0)->GetSubItem(0)->GetSubItem(0)->GetDepth(), 4);
    // The copy is independent of its source.
    source->GetSubItem(0)->SetAttribute("b", "changed");
    EXPECT_EQ(place->GetSubItem(0)->GetAttribute("b", ""), YString("2"));
    // Assigning an item its own descendant.
    *place = *place->GetSubItem(0)->GetSubItem(0);
    // The source l2 lies inside the sub-tree that the assignment replaces, so it has to be copied
    // before the old sub-items are freed.
    EXPECT_EQ(Dump(*place), "l2(l3[c=3])");
    ExpectLinked(*target, "from a descendant");
    *place = *place;
    // Assigning an item to itself must not clear the content before copying it.
    EXPECT_EQ(Dump(*place), "l2(l3[c=3])");
}

// Counts its deletions.
class Attachment : public YObject
{
public:
    // The counter belongs to the caller and must outlive the attachment, since the destructor
    // still writes to it.
    explicit Attachment(int* deleted) : m_deleted(deleted) {}
    ~Attachment() override { ++*m_deleted; }

private:
    int* m_deleted;
};

TEST(YXmlItem, AnOwnedAttachmentIsDeletedWithTheItem)
{
    // Declared before borrowed, because locals are destroyed in reverse order and the destructor
    // of borrowed still raises the counter.
    int deleted = 0;
    Attachment borrowed(&deleted);
    {
        YXmlItem item("i");
        // Attached with 2, the object is deleted along with the item. Attached with 1, as further
        // down, it stays with the caller; deleting it would free an object on the stack.
        item.Attach(new Attachment(&deleted), 2);
        item = YXmlItem("j"); // assignment keeps the attachment
        EXPECT_EQ(deleted, 0);
        YXmlItem other("k");
        other.Attach(&borrowed, 1);
    }
    // Only the owned attachment is counted. borrowed is destroyed after this check, at the end of
    // the test.
    EXPECT_EQ(deleted, 1);
}

// The draws MergeRandomly will take, from a known state.
class Draws
{
public:
    // The seed is taken as the state itself, just as the test passes it to YRandomState.Set, so
    // both sequences start alike.
    explicit Draws(uint32_t seed) : m_state(seed) {}
    // Moves the state on first and then gives its upper 16 bits. Each call uses up one draw, so
    // the expectations match only if the calls come in the order in which MergeRandomly draws.
    uint32_t Next()
    {
        m_state = YRandom32::Advance(m_state);
        return m_state >> 16;
    }

private:
    uint32_t m_state;
};

TEST(YXmlItem, MergeRandomlyFollowsTheDraws)
{
    // Steps of 7 from 1 to 393 give 57 seeds.
    for (uint32_t seed = 1; seed < 400; seed += 7) {
        std::unique_ptr<YXmlItem> mine(Tree("<m k=\"0\">mine<s v=\"1\"><deep/></s><t/></m>"));
        std::unique_ptr<YXmlItem> theirs(
            Tree("<o k=\"9\" extra=\"e\">theirs<s v=\"2\"><other/></s><u w=\"1\"><z/></u></o>"));
        // Set right before the merge, so that no other draw from the shared state comes in between
        // and shifts the sequence.
        YRandomState.Set(seed);
        Draws draws(seed);
        mine->MergeRandomly(*theirs, false);

        // From here on the order of the statements matters, as each takes the next draw: the text,
        // the matched s, the unmatched u, then the attributes. t has no counterpart in the other
        // item and takes no draw.
        std::string expectedText = (draws.Next() & 1) != 0 ? "theirs" : "mine";
        // Just one value of the low three bits takes the other's s with its attribute and
        // sub-item. With the other seven s stays as it is, because this merge is called with
        // false.
        std::string expectedS = (draws.Next() & 7) == 1 ? "s[v=2](other)" : "s[v=1](deep)";
        // An unmatched sub-item is added or not by one bit. The added u has its attribute but not
        // its sub-item z, and the other item keeps its own u whole.
        std::string tail = (draws.Next() & 1) != 0 ? ",u[w=1]" : "";
        std::string extra = (draws.Next() & 1) != 0 ? "extra=e," : ""; // the other's attributes in order
        // k exists on both sides, so its draw chooses between two values, while the draw for extra
        // decides whether the attribute is added.
        std::string k = (draws.Next() & 1) != 0 ? "9" : "0";
        // For example, if all five draws were 0, the result would be m[k=0]"mine"(s[v=1](deep),t),
        // which is the item unchanged.
        EXPECT_EQ(Dump(*mine),
                  "m[" + extra + "k=" + k + "]\"" + expectedText + "\"(" + expectedS + ",t" + tail + ")")
            << "seed " << seed;
        // The matched sub-item was taken out of the other item.
        EXPECT_EQ(Dump(*theirs), "o[extra=e,k=9]\"theirs\"(u[w=1](z))") << "seed " << seed;
        ExpectLinked(*mine, "merged");
        // The other item lost its s, so the links of the u that stays behind must be right as
        // well.
        ExpectLinked(*theirs, "consumed");
    }
}

TEST(YXmlItem, MergeRandomlyRecursesIntoMatches)
{
    // The first seed whose draws keep the text and then merge the match.
    for (uint32_t seed = 0; seed < 2000; ++seed) {
        // Tries out the first two draws on a copy of the state, leaving the shared one alone until
        // a seed fits.
        Draws draws(seed);
        // An odd first draw would take the other's text, and low bits of 0 or 1 in the second
        // don't lead to a merge of the match, so the seeds that remain have 2 to 7 there.
        if ((draws.Next() & 1) != 0 || (draws.Next() & 7) < 2)
            continue;
        std::unique_ptr<YXmlItem> mine(Tree("<m><s><a/></s></m>"));
        std::unique_ptr<YXmlItem> theirs(Tree("<o><s><a/><b/></s></o>"));
        YRandomState.Set(seed);
        mine->MergeRandomly(*theirs, true);
        // s was the only sub-item of the other item and has been taken out for the merge.
        EXPECT_EQ(Dump(*theirs), "o");
        // Inside s, a matched a, and b was added or not by the next draw.
        std::string merged = Dump(*mine);
        EXPECT_TRUE(merged == "m(s(a))" || merged == "m(s(a,b))") << merged;
        // One fitting seed is enough.
        return;
    }
    // Reached only when no seed below 2000 fits. Without it the test would pass with nothing
    // checked.
    FAIL() << "no seed merges";
}

TEST(YXmlItemIterator, WalksSubItemsByNameOrPrefix)
{
    std::unique_ptr<YXmlItem> root(Tree("<r><entry/><Entry2/><other/><ENTRY/></r>"));
    // Next compares whole names without regard to case, so it gives the items at 0 and 3 and
    // passes over Entry2.
    YXmlItemIterator iterator(root.get(), "entry");
    ExpectYException([&] { iterator.Current(); }, XmlTexts::IteratorNotInitialized, 0,
                     "before the first step");
    EXPECT_EQ(iterator.Next(), root->GetSubItem(0));
    EXPECT_EQ(iterator.Current(), root->GetSubItem(0));
    EXPECT_EQ(iterator.Next(), root->GetSubItem(3));
    EXPECT_EQ(iterator.Next(), nullptr);
    ExpectYException([&] { iterator.Current(); }, XmlTexts::IteratorNotInitialized, 0, "after the end");

    // Start makes the exhausted iterator usable again with another name. As a prefix ENT matches
    // entry, Entry2 and ENTRY.
    iterator.Start(root.get(), "ENT");
    EXPECT_EQ(iterator.NextWithPrefix(), root->GetSubItem(0));
    EXPECT_EQ(iterator.NextWithPrefix(), root->GetSubItem(1));
    EXPECT_EQ(iterator.NextWithPrefix(), root->GetSubItem(3));
    EXPECT_EQ(iterator.NextWithPrefix(), nullptr);

    YXmlItem empty("e");
    iterator.Start(&empty, "entry");
    EXPECT_EQ(iterator.Next(), nullptr);
}

// Returns the names in the order of the walk, each followed by a blank. With remove given, each
// item of that name is deleted as soon as it is reached; with null the tree is left alone.
std::string Walk(YXmlTreeIterator& iterator, const char* remove = nullptr)
{
    std::string names;
    while (YXmlItem* item = iterator.Next()) {
        // The name is taken before the item may be deleted below.
        names += item->name.ToStdUtf8() + " ";
        if (remove != nullptr && item->name == remove) {
            // The mark is set while the item still exists. Afterwards the iterator would stand on
            // a deleted item and couldn't find its way on from there.
            iterator.SetRemovalMark();
            item->Delete();
        }
    }
    return names;
}

TEST(YXmlTreeIterator, WalksDepthFirstAndSurvivesRemoval)
{
    struct Case
    {
        const char* name;
        const char* tree;
        const char* remove;
        const char* walk;
        const char* after;
    };
    // The root itself isn't part of the walk. When p goes, its sub-items q and r2 go with it and
    // aren't visited, but the walk continues with s. Removing the only sub-item q ends the walk
    // cleanly above it.
    const Case cases[] = {
        {"plain walk", "<r><p><q/><r2/></p><s/></r>", nullptr, "p q r2 s ", "r(p(q,r2),s)"},
        {"remove an item with sub-items", "<r><p><q/><r2/></p><s/></r>", "p", "p s ", "r(s)"},
        {"remove an item with attributes", "<r><p a=\"1\"/><s/></r>", "p", "p s ", "r(s)"},
        {"remove a plain item", "<r><p/><s/><t/></r>", "s", "p s t ", "r(p,t)"},
        {"remove the last plain item", "<r><p><q/></p></r>", "q", "p q ", "r(p)"},
    };
    for (const Case& c : cases) {
        std::unique_ptr<YXmlItem> root(Tree(c.tree));
        YXmlTreeIterator iterator(root.get());
        // Before the first step Current gives the root, unlike YXmlItemIterator, which throws
        // there.
        EXPECT_EQ(iterator.Current(), root.get()) << c.name;
        EXPECT_EQ(Walk(iterator, c.remove), c.walk) << c.name;
        EXPECT_EQ(Dump(*root), c.after) << c.name;
        ExpectYException([&] { iterator.Current(); }, XmlTexts::IteratorNotInitialized, 0, c.name);
    }
}

TEST(YXmlTreeIterator, ItemsWithoutContentAreNotEntered)
{
    std::unique_ptr<YXmlItem> root(Tree("<r><p/></r>"));
    YXmlTreeIterator iterator(root.get());
    YXmlItem* p = iterator.Next();
    p->GetOrAddSubItem("late"); // gained after it was given
    // Whether p is entered was settled when it was given, as an item with nothing in it, so the
    // late sub-item isn't visited.
    EXPECT_EQ(iterator.Next(), nullptr);
}

} // namespace

// The control loader's registry: an element table of 32 buckets and a value table of 8, each bucket
// kept sorted by name, filled with the framework's vocabulary on the first lookup.
#include "widgets/YXmlLoader.h"

#include <atomic>
#include <cmath>
#include <mutex>

#include "audio/YGraphEditor.h"
#include "audio/YSignalGeneratorEditor.h"
#include "controls/YContent.h"
#include "controls/YLayout.h"
#include "controls/YLayoutCorner.h"
#include "controls/YLayoutGrid.h"
#include "controls/YLayoutOccupyBorder.h"
#include "controls/YLayoutSide.h"
#include "controls/YLayoutSwitch.h"
#include "controls/YPanel.h"
#include "controls/YStatic.h"
#include "core/YList.h"
#include "lists/YDirectoryTree.h"
#include "lists/YFileListBox.h"
#include "lists/YFileSelector.h"
#include "lists/YListBox.h"
#include "lists/YMenuBar.h"
#include "lists/YTreeControl.h"
#include "widgets/YButton.h"
#include "widgets/YCheckBox.h"
#include "widgets/YColorControls.h"
#include "widgets/YColorEditor.h"
#include "widgets/YComboEdit.h"
#include "widgets/YEdit.h"
#include "widgets/YProgressBar.h"
#include "widgets/YScrollBar.h"
#include "widgets/YSplitter.h"
#include "widgets/YTabSet.h"
#include "widgets/YValueControls.h"
#include "widgets/YVector2DEditor.h"
#include "widgets/YZoomer.h"
#include "xml/YValueEnum.h"
#include "xml/YValueNumber.h"
#include "xml/YValueUnits.h"
#include "xml/YXmlItem.h"

namespace {

// Single line, centred vertically: the text format of the empty content controls start with.
constexpr uint8_t EmptyContentFormat = 0x18;

// The state behind the static methods of the loader. The two tables have separate fill flags
// because Clear empties only the elements; the value creators then stay in place and are not
// registered again.
struct Registry
{
    // Guards both tables and both flags. It is not recursive, so a method that needs the tables
    // calls RegisterAll before it takes the lock itself.
    std::mutex mutex;
    bool elementsFilled = false;
    bool valuesFilled = false;
    YStringHashTable<YControl::YXmlLoader::Creator, 2, 32> elements;
    YStringHashTable<YControl::YXmlLoader::ValueCreator, 2, 8> values;
};

// Null before YCreateControlLoader and again after YDeleteControlLoader. The public entry points
// test for null, so without a registry they find nothing, count 0 or drop what they were given.
std::atomic<Registry*> globalRegistry{nullptr};

// The names registered: a replaced name counts once.
template <class Table> int32_t CountNames(const Table& table)
{
    int32_t count = 0;
    for (int32_t bucket = 0; bucket < Table::BucketCount; ++bucket) {
        count += table.GetBucket(bucket).GetCount();
    }
    return count;
}

// Replaces a creator of the same name, so a name always has one creator.
template <class Table, class T> void InsertReplacing(Table& table, T* creator)
{
    // The bucket is chosen by the creator's name, the same key that Find is given later.
    // FindSorted relies on the bucket being sorted and reports a missing name with a negative
    // index. The old entry goes before the new one is inserted, so registering a second "button"
    // leaves the count unchanged.
    auto& bucket = table.GetBucket(Table::BucketOf(creator->GetName()));
    const int32_t existing = bucket.FindSorted(creator->GetName());
    if (existing >= 0) {
        bucket.Delete(existing);
    }
    table.Insert(creator);
}

} // namespace

// Builds a layout for its element. The children of the element are created on the parent and not
// on the layout, since a layout only arranges controls that the parent owns. The last argument of
// Create has no meaning for a layout and stays unnamed.
template <class T> class YControl::YXmlLoader::Layout final : public Creator
{
public:
    using Creator::Creator;

    void Create(YControl* parent, YXmlItem& element, bool) override
    {
        // The layout joins the parent's layout list as it is built, so it owns it from here on.
        T* layout = new T(parent);
        // The layout's own attributes are read before the children. The children are loaded right
        // after the layout joined the list, which is why Control::Create can find it at the end of
        // that list.
        layout->LoadFromXml(element);
        parent->LoadChildrenFromXml(element, true);
    }
};

// Builds a control through a stored function, because the constructors of the controls take
// different arguments. The registration supplies that function, and everything after construction
// is the same for each type.
template <class T> class YControl::YXmlLoader::Control final : public Creator
{
public:
    using Make = T* (*)(YControl* parent);
    Control(const YString& name, Make make) : Creator(name), m_make(make) {}

    void Create(YControl* parent, YXmlItem& element, bool addToLayout) override
    {
        // A constructor that throws frees its object; a constructed control belongs to the parent.
        T* control = m_make(parent);
        control->LoadFromXml(element);
        // Placement is skipped in three cases: the caller didn't ask for it, the control has
        // become the parent's client control, or the parent has no layout. The last test also
        // protects back(), which must not be called on an empty list.
        if (!addToLayout || parent->GetClientControl() == control || parent->GetLayouts().empty()) {
            return;
        }
        // The last layout in the parent's list receives the control, so the order of the elements
        // decides where a control lands.
        YLayout* layout = parent->GetLayouts().back();
        layout->AddControl(control);
        // One element carries both the control's attributes and those that the layout reads for
        // this child. The control is added first, so the layout already knows it when it reads
        // them.
        layout->LoadChildAttributes(control, element);
    }

private:
    Make m_make;
};

// Builds a value and hands it to the caller, unlike the element creators, whose objects go to the
// parent.
template <class T> class YControl::YXmlLoader::Value final : public ValueCreator
{
public:
    using Make = T* (*)();
    Value(const YString& name, Make make) : ValueCreator(name), m_make(make) {}

    std::unique_ptr<YValue> Create(YXmlItem& element) override
    {
        // The value is owned before its definition is read, so an exception from LoadDefinition
        // frees it.
        std::unique_ptr<YValue> value(m_make());
        value->LoadDefinition(element);
        return value;
    }

private:
    Make m_make;
};

// Neither locks nor tests for a registry: RegisterAll has done both before it calls this. Locking
// here would block the thread on a mutex that it already holds. The same holds for the two
// templates below.
template <class T> void YControl::YXmlLoader::RegisterLayout(const char* name)
{
    Registry* registry = globalRegistry.load();
    InsertReplacing(registry->elements, new Layout<T>(YString(name)));
}

// T is named by the caller and Make is deduced. The maker is converted to the plain function
// pointer of Control<T>, so a lambda passed here must not capture anything.
template <class T, class Make> void YControl::YXmlLoader::RegisterControl(const char* name, Make make)
{
    Registry* registry = globalRegistry.load();
    InsertReplacing(registry->elements, new Control<T>(YString(name), make));
}

// Works like RegisterControl but fills the value table, so an element and a value may have the
// same name without replacing each other.
template <class T, class Make> void YControl::YXmlLoader::RegisterValue(const char* name, Make make)
{
    Registry* registry = globalRegistry.load();
    InsertReplacing(registry->values, new Value<T>(YString(name), make));
}

namespace {

// Has the signature that Value<T> expects of a maker, so an instance can be registered directly
// without a lambda around it. The value starts at 0.
template <class E> YValueEnum<E>* MakeEnum()
{
    return new YValueEnum<E>(YValueRef<int32_t>(0));
}

} // namespace

// Fills whichever table isn't marked as filled; further calls find both flags set and return.
// Lookups and counts call it first. The flags are tested under the mutex, so a second thread
// arriving during the first fill waits until it has finished. Without a registry it does nothing,
// and callers must test the pointer again themselves.
void YControl::YXmlLoader::RegisterAll()
{
    Registry* registry = globalRegistry.load();
    if (registry == nullptr) {
        return;
    }
    std::lock_guard<std::mutex> guard(registry->mutex);
    if (!registry->elementsFilled) {
        registry->elementsFilled = true;
        RegisterLayout<YLayoutGrid>("grid");
        RegisterLayout<YLayoutTop>("top");
        RegisterLayout<YLayoutLeft>("left");
        RegisterLayout<YLayoutRight>("right");
        RegisterLayout<YLayoutBottom>("bottom");
        RegisterLayout<YLayoutVertical>("vertical");
        RegisterLayout<YLayoutHorizontal>("horizontal");
        RegisterLayout<YLayoutCorner>("corner");
        // The name in the markup and the class can differ: "overlay" creates a YLayoutSwitch.
        RegisterLayout<YLayoutSwitch>("overlay");
        RegisterLayout<YLayoutOccupyBorder>("occupyborder");

        // The makers pass an empty id and fixed starting arguments, because they don't see the
        // element. Control::Create applies the element afterwards through LoadFromXml. A new
        // control needs one registration here, and its name must not repeat an earlier one, which
        // it would replace.
        RegisterControl<YControl>("control",
                                  [](YControl* parent) { return new YControl(parent, YString()); });
        RegisterControl<YPanel>("panel",
                                [](YControl* parent) { return new YPanel(parent, YString(), true); });
        RegisterControl<YContainer>("container",
                                    [](YControl* parent) { return new YContainer(parent, YString()); });
        RegisterControl<YStatic>("static", [](YControl* parent) {
            return new YStatic(parent, YString(), YContent::FromText(YString(), EmptyContentFormat), false);
        });
        RegisterControl<YStaticMultiLine>("multilinestatic", [](YControl* parent) {
            return new YStaticMultiLine(parent, YString(), YString(), 8);
        });
        RegisterControl<YButton>("button", [](YControl* parent) {
            return new YButton(parent, YString(), YContent::FromText(YString(), EmptyContentFormat));
        });
        RegisterControl<YRepeaterButton>("repeaterbutton", [](YControl* parent) {
            return new YRepeaterButton(parent, YString(), YContent::FromText(YString(), EmptyContentFormat));
        });
        RegisterControl<YCheckBox>("checkbox", [](YControl* parent) {
            return new YCheckBox(parent, YString(), YContent::FromText(YString(), EmptyContentFormat),
                                 YValueRef<int8_t>());
        });
        RegisterControl<YComboEdit>(
            "comboedit", [](YControl* parent) { return new YComboEdit(parent, YString(), YString()); });
        RegisterControl<YListBox>("listbox",
                                  [](YControl* parent) { return new YListBox(parent, YString()); });
        RegisterControl<YProgressBar>(
            "progressbar", [](YControl* parent) { return new YProgressBar(parent, YString(), 0.0, 100.0); });
        RegisterControl<YEdit>(
            "edit", [](YControl* parent) { return new YEdit(parent, YString(), YString(), true); });
        RegisterControl<YMultiLineEdit>("multilineedit", [](YControl* parent) {
            return new YMultiLineEdit(parent, YString(), YString(), true);
        });
        RegisterControl<YScrollBar>("scrollbar", [](YControl* parent) {
            return new YScrollBar(parent, YString(), YScrollBar::Vertical, 0, 100, 0, 10, 1);
        });
        // Only the first value is passed, as null and not owned. The constructor's default leaves
        // the second one null too, so the element starts as a tracker for one value and not as an
        // interval.
        RegisterControl<YTracker>(
            "tracker", [](YControl* parent) { return new YTracker(parent, YString(), nullptr, false); });
        RegisterControl<YRotator>(
            "rotator", [](YControl* parent) { return new YRotator(parent, YString(), nullptr, false); });
        RegisterControl<YKnob>("knob",
                               [](YControl* parent) { return new YKnob(parent, YString(), nullptr, false); });
        RegisterControl<YSplitter>("splitter",
                                   [](YControl* parent) { return new YSplitter(parent, YString(), false); });
        RegisterControl<YZoomer>("zoomer", [](YControl* parent) { return new YZoomer(parent, YString()); });
        RegisterControl<YSwitcher>(
            "switcher", [](YControl* parent) { return new YSwitcher(parent, YString(), nullptr, false); });
        RegisterControl<YTabSet>("tabset",
                                 [](YControl* parent) { return new YTabSet(parent, YString(), false); });
        RegisterControl<YColorEditor>("coloreditor", [](YControl* parent) {
            return new YColorEditor(parent, YString(), YValueRef<YColor>());
        });
        RegisterControl<YColorSelectButton>("colorselectbutton", [](YControl* parent) {
            return new YColorSelectButton(parent, YString(), YValueRef<YColor>());
        });
        // The empty reference leaves the editor at (1, 0) with IsValueSet false until a "value"
        // attribute is loaded.
        RegisterControl<YVector2DEditor>("vector2deditor", [](YControl* parent) {
            return new YVector2DEditor(parent, YString(), YValueRef<YVector2D>());
        });
        RegisterControl<YMenuBar>("menubar", [](YControl* parent) { return new YMenuBar(parent, YString()); });
        RegisterControl<YTreeControl>("treecontrol",
                                      [](YControl* parent) { return new YTreeControl(parent, YString()); });
        RegisterControl<YDirectoryTreeControl>("directorytree", [](YControl* parent) {
            return new YDirectoryTreeControl(parent, YString(), YString(), false, true);
        });
        RegisterControl<YFileListBox>(
            "filelistbox", [](YControl* parent) { return new YFileListBox(parent, YString(), false, true); });
        RegisterControl<YFileSelector>("fileselector", [](YControl* parent) {
            return new YFileSelector(parent, YString(), YString(), nullptr, YFileSelector::StandardOptions);
        });
        RegisterControl<YGraphEditor>("grapheditor",
                                      [](YControl* parent) { return new YGraphEditor(parent, YString()); });
        RegisterControl<YSignalGeneratorEditor>("signalgeneratoreditor", [](YControl* parent) {
            // A default generator of the editor's own: the temporary source is self-linked
            // without the copy flag.
            const auto source = std::make_unique<YSignalGeneratorHolder>();
            return new YSignalGeneratorEditor(parent, YString(), source.get(), 0, 0);
        });
    }
    if (!registry->valuesFilled) {
        registry->valuesFilled = true;
        // The number inside the reference is the starting value and the last two arguments are the
        // range. They hold until Value::Create passes the element to LoadDefinition. "int" and
        // "int32" are two names for the same type and range, and each takes its own entry.
        RegisterValue<YValueInt32>("int", [] { return new YValueInt32(YValueRef<int32_t>(0), 0, 100); });
        RegisterValue<YValueInt32>("int32", [] { return new YValueInt32(YValueRef<int32_t>(0), 0, 100); });
        RegisterValue<YValueInt64>("int64", [] { return new YValueInt64(YValueRef<int64_t>(0), 0, 100); });
        RegisterValue<YValueInt16>("int16", [] { return new YValueInt16(YValueRef<int16_t>(0), 0, 100); });
        RegisterValue<YValueFloat>("float",
                                   [] { return new YValueFloat(YValueRef<float>(0.0f), 0.0f, 100.0f); });
        RegisterValue<YValueDouble>("double",
                                    [] { return new YValueDouble(YValueRef<double>(0.0), 0.0, 100.0); });
        // The extra argument in front of the range is the step, here 0.01 over 0 to 100.
        RegisterValue<YValueStepDouble>(
            "stepdouble", [] { return new YValueStepDouble(YValueRef<double>(0.0), 0.01, 0.0, 100.0); });
        RegisterValue<YValuePercents>("percents",
                                      [] { return new YValuePercents(YValueRef<double>(0.0), 0.0, 1.0); });
        RegisterValue<YValueSignalGeneratorShape>("signalgeneratorshape", [] {
            return new YValueSignalGeneratorShape(YValueRef<double>(5.0), 0.0, 15.0);
        });
        RegisterValue<YValueFrequency>(
            "frequency", [] { return new YValueFrequency(YValueRef<double>(1000.0), 20.0, 20000.0); });
        // This value is held as a base 10 logarithm, so its range is converted as well: log10(20)
        // is about 1.301 and log10(20000) about 4.301. The starting value 2.0 stands for a
        // frequency of 100, whereas the two other frequency types hold 1000 directly.
        RegisterValue<YValueFrequencyLog>("frequencylog", [] {
            return new YValueFrequencyLog(YValueRef<double>(2.0), std::log10(20.0), std::log10(20000.0));
        });
        RegisterValue<YValueFrequencyLinear>("frequencylinear", [] {
            return new YValueFrequencyLinear(YValueRef<double>(1000.0), 20.0, 20000.0);
        });
        RegisterValue<YValueVolume>("volume",
                                    [] { return new YValueVolume(YValueRef<double>(1.0), 0.0, 1.0); });
        RegisterValue<YValuePan>("panorama", [] { return new YValuePan(YValueRef<double>(0.0), -1.0, 1.0); });
        RegisterValue<YValuePitch>("pitch",
                                   [] { return new YValuePitch(YValueRef<double>(1.0), 0.25, 4.0); });
        // The range of one second gives the millisecond steps.
        RegisterValue<YValueTimeMS>("timems",
                                    [] { return new YValueTimeMS(YValueRef<double>(1.0), 0.0, 1.0); });
        // From here on the types are enumerations, which need no range of their own here. Each
        // enumeration takes one line with its type named twice, and both must agree for the maker
        // to fit Value<T>.
        RegisterValue<YValueEnum<YStdIcon>>("stdicon", MakeEnum<YStdIcon>);
        RegisterValue<YValueEnum<YStdBitmap>>("stdbitmap", MakeEnum<YStdBitmap>);
        RegisterValue<YValueEnum<YStdCursor>>("stdcursor", MakeEnum<YStdCursor>);
        RegisterValue<YValueEnum<YStdFont>>("stdfont", MakeEnum<YStdFont>);
        RegisterValue<YValueEnum<YStdColor>>("stdcolor", MakeEnum<YStdColor>);
        RegisterValue<YValueEnum<YHorizontalObjectLayout>>("horizontalobjectlayout",
                                                           MakeEnum<YHorizontalObjectLayout>);
        RegisterValue<YValueEnum<YVerticalObjectLayout>>("verticalobjectlayout",
                                                         MakeEnum<YVerticalObjectLayout>);
        RegisterValue<YValueEnum<YLocale::Language>>("language", MakeEnum<YLocale::Language>);
        RegisterValue<YValueEnum<YLocale::Country>>("country", MakeEnum<YLocale::Country>);
        RegisterValue<YValueEnum<YThreadPriority>>("threadpriority", MakeEnum<YThreadPriority>);
        RegisterValue<YValueEnum<YControlType>>("controltype", MakeEnum<YControlType>);
        RegisterValue<YValueEnum<YCaptionType>>("captiontype", MakeEnum<YCaptionType>);
        RegisterValue<YValueEnum<YModalValue>>("modalvalue", MakeEnum<YModalValue>);
        RegisterValue<YValueEnum<YCheckBoxState>>("checkboxstate", MakeEnum<YCheckBoxState>);
    }
}

void YControl::YXmlLoader::Register(std::unique_ptr<Creator> creator)
{
    // The built-in names must be in the table first. Otherwise the fill on the first lookup would
    // replace a creator registered earlier under a built-in name, such as "button".
    RegisterAll();
    Registry* registry = globalRegistry.load();
    if (registry == nullptr) {
        // Without a registry the creator is still held by the unique_ptr and is freed on return.
        return;
    }
    std::lock_guard<std::mutex> guard(registry->mutex);
    // From here the table holds the creator, and one of the same name is replaced.
    InsertReplacing(registry->elements, creator.release());
}

// Returns null for an unknown element name as well as for a missing registry. The creator found
// stays in the table, so the caller must not delete it.
YControl::YXmlLoader::Creator* YControl::YXmlLoader::FindCreator(const YXmlItem& element)
{
    RegisterAll();
    Registry* registry = globalRegistry.load();
    if (registry == nullptr) {
        return nullptr;
    }
    const YString name = element.GetName();
    std::lock_guard<std::mutex> guard(registry->mutex);
    return registry->elements.Find(name);
}

std::unique_ptr<YValue> YControl::YXmlLoader::CreateValue(YXmlItem& element)
{
    const YString type = element.GetRequiredAttribute("type");
    RegisterAll();
    Registry* registry = globalRegistry.load();
    if (registry == nullptr) {
        return nullptr;
    }
    // The lock covers only the lookup. Create runs after it is released, so reading a definition
    // doesn't hold up other lookups, and a definition that asked the loader for another value
    // wouldn't block on the mutex.
    ValueCreator* creator = nullptr;
    {
        std::lock_guard<std::mutex> guard(registry->mutex);
        creator = registry->values.Find(type);
    }
    // An unknown type gives null, just like a missing registry, so a caller can't tell the two
    // apart by the result.
    return creator == nullptr ? nullptr : creator->Create(element);
}

// Empties the element table and resets its flag under one lock, so the next lookup fills in the
// built-in names again. Creators added through Register don't come back by themselves and have to
// be registered anew. The value table is left as it is.
void YControl::YXmlLoader::Clear()
{
    Registry* registry = globalRegistry.load();
    if (registry == nullptr) {
        return;
    }
    std::lock_guard<std::mutex> guard(registry->mutex);
    registry->elements.Clear();
    registry->elementsFilled = false;
}

// Asking for the count triggers the fill, so a fresh registry doesn't report 0: the built-in
// vocabulary gives 10 layouts and 31 controls, 41 names. A creator registered under a new name
// raises the count by one.
int32_t YControl::YXmlLoader::GetElementCount()
{
    RegisterAll();
    Registry* registry = globalRegistry.load();
    return registry == nullptr ? 0 : CountNames(registry->elements);
}

// The built-in vocabulary has 30 value types: 16 numeric names, with "int" and "int32" counted
// separately, and 14 enumerations.
int32_t YControl::YXmlLoader::GetValueCount()
{
    RegisterAll();
    Registry* registry = globalRegistry.load();
    return registry == nullptr ? 0 : CountNames(registry->values);
}

// May be called more than once. The exchange succeeds only while the pointer is null, so the first
// registry stays and a later or slower caller deletes the one it made. The tables start empty and
// are filled by the first RegisterAll.
void YCreateControlLoader()
{
    Registry* expected = nullptr;
    auto* registry = new Registry;
    if (!globalRegistry.compare_exchange_strong(expected, registry)) {
        delete registry;
    }
}

void YDeleteControlLoader()
{
    // The pointer is set to null before anything is freed, so later calls see no registry and a
    // second delete does nothing. A call that has already loaded the pointer would still use the
    // registry and its mutex, so no other thread may be inside the loader at this time.
    Registry* registry = globalRegistry.exchange(nullptr);
    if (registry != nullptr) {
        registry->values.Clear();
        registry->elements.Clear();
        delete registry;
    }
}

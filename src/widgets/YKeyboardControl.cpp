// The on-screen keyboard: its sections by the filter's kind, the key rows, letter case by auto caps
// or caps lock, and the events its keys send.
#include "widgets/YKeyboardControl.h"

#include "controls/YLayoutOccupyBorder.h"
#include "controls/YLayoutSide.h"
#include "controls/YPanel.h"
#include "core/YCharFilter.h"
#include "widgets/YButton.h"
#include "widgets/YEdit.h"
#include "windowing/YBuiltinArt.h"
#include "windowing/YKeyCodes.h"

namespace {

constexpr uint8_t KeyTextFormat = 24;
constexpr int32_t KeyFont = static_cast<int32_t>(YStdFont::Large1);

// The section gets its vertical layout here, because AddKeyRow and AddSpecialKey put their
// controls into the last layout of the parent they are given. The section itself goes into the
// keyboard's last layout in the same way, so sections appear in the order of the calls.
YContainer* AddSection(YControl* keyboard, const char* id, int32_t ratioX)
{
    auto* section = new YContainer(keyboard, id);
    section->layoutRatioX = ratioX;
    new YLayoutVertical(section);
    keyboard->GetLayouts().back()->AddControl(section);
    return section;
}

void AddSpacer(YControl* keyboard)
{
    auto* spacer = new YSpacer(keyboard, "spacer", YWindowSize{8, 8});
    keyboard->GetLayouts().back()->AddControl(spacer);
}

// Plain ASCII range. An accented letter is neither lower nor upper here, so CapitalByText passes
// over it as it does over a space.
bool IsLower(YChar ch)
{
    return ch >= u'a' && ch <= u'z';
}

bool IsUpper(YChar ch)
{
    return ch >= u'A' && ch <= u'Z';
}

} // namespace

YKeyboardControl::YKeyboardControl(YControl* parent, const YString& id, const YCharFilter::Interface* filter,
                                   bool multiLine)
    : YControl(parent, id)
{
    controlType = static_cast<int32_t>(YControlType::Empty);
    // Both masks are loaded before any section is built, since the Backspace and Enter keys take
    // raw pointers to them while the keyboard keeps the ownership.
    m_enterImage = std::make_unique<YAlphaMask>();
    m_enterImage->LoadFromMemory(YKeyboardEnterMask, YKeyboardEnterMaskSize);
    m_backspaceImage = std::make_unique<YAlphaMask>();
    m_backspaceImage->LoadFromMemory(YKeyboardBackspaceMask, YKeyboardBackspaceMaskSize);
    m_topLayout = new YLayoutTop(this);
    m_bottomLayout = new YLayoutBottom(this);
    // Must stay the last layout created: AddSection and AddSpacer take the keyboard's last layout,
    // so a layout added after it would receive the sections instead.
    new YLayoutHorizontal(this);

    // KindAll is 23, that is 1 + 2 + 4 + 16. It leaves out KindLowerLetters, but KindLetters alone
    // already brings the letter section.
    const uint8_t kind = filter != nullptr ? filter->GetKind() : KindAll;
    const bool letters = (kind & (KindLetters | KindLowerLetters)) != 0;
    if (letters) {
        YContainer* caseKeys = AddSection(this, "SpecKeys1", 0);
        caseKeys->GetLayouts().back()->AddControl(new YContainer(caseKeys, "Filler"));
        struct CaseBox
        {
            const char* id;
            const char* text;
            int8_t* state;
        };
        // The first two boxes are bound to the fields that OnCharacterKey reads, so no click
        // handler is needed. The third needs no field: with both fields at zero, letters go out in
        // lower case.
        const CaseBox boxes[] = {
            {"AutoCapsLock", " Auto Caps ", &m_autoCaps},
            {"CapsLock", " Caps Lock ", &m_capsLock},
            {"NoCapsLock", " Disabled ", nullptr},
        };
        for (const CaseBox& entry : boxes) {
            auto* box = new YCheckBox(caseKeys, entry.id, YContent::FromLiteral(entry.text, KeyTextFormat),
                                      entry.state != nullptr ? YValueRef<int8_t>::Bind(*entry.state)
                                                             : YValueRef<int8_t>(YCheckBox::Off));
            box->tabStop = false;
            m_caseGroup.Add(box);
            caseKeys->GetLayouts().back()->AddControl(box);
        }

        YContainer* rows = AddSection(this, "Letters", 10);
        AddKeyRow(rows, "QWERTYUIOP", filter, 0, 0);
        AddKeyRow(rows, "ASDFGHJKL", filter, 10, 10);
        AddKeyRow(rows, "ZXCVBNM", filter, 20, 30);
        auto* spaceRow = new YContainer(rows, "SpacebarContainer");
        new YLayoutOccupyBorder(spaceRow, 30, 0, 40, 0);
        // The space bar has no caption but shares the handler of the letter keys. Its code lies
        // outside A to Z, so the letter case never changes it.
        auto* space = new YButton(spaceRow, "Spacebar", YContent::FromText(YString(), KeyTextFormat), this,
                                  &YKeyboardControl::OnCharacterKey);
        space->tabStop = false;
        space->SetEnabled(filter == nullptr || filter->Accepts(u' '));
        m_keyCodes[space] = u' ';
        spaceRow->SetClientControl(space);
        rows->GetLayouts().back()->AddControl(spaceRow);
        AddSpacer(this);
    }
    if ((kind & KindDigits) != 0) {
        YContainer* numbers = AddSection(this, "Numbers", 3);
        for (const char* row : {"789", "456", "123", ".0-"}) {
            AddKeyRow(numbers, row, filter, 0, 0);
        }
        if (!letters) {
            numbers->minimalClientWidth = 150;
        }
    }
    AddSpacer(this);
    YContainer* special = AddSection(this, "SpecKeys2", 0);
    AddSpecialKey(special, "BackSpace",
                  YContent(YString::FromUtf8("Backspace"), m_backspaceImage.get(),
                           static_cast<int32_t>(YStdColor::Shape), YContentData::ImageLeft),
                  YKeyCodes::Backspace);
    AddSpecialKey(special, "Delete", YContent::FromLiteral("Delete", KeyTextFormat), YKeyCodes::Delete);
    if (multiLine) {
        AddSpecialKey(special, "Tab", YContent::FromLiteral("Tab", KeyTextFormat), YKeyCodes::Tab);
        AddSpecialKey(special, "Enter",
                      YContent(YString::FromUtf8("Enter"), m_enterImage.get(),
                               static_cast<int32_t>(YStdColor::Shape), YContentData::ImageLeft),
                      YKeyCodes::Return);
    }
    // All three bits are required, a mask of 2 + 4 + 16 = 22. A kind of 6, digits and signs
    // without punctuation, gets no sign section, while KindAll passes because 23 & 22 is 22.
    constexpr uint8_t signs = KindDigits | KindSigns | KindPunctuation;
    if ((kind & signs) == signs) {
        AddSpacer(this);
        YContainer* signKeys = AddSection(this, "SpecChar", 0);
        for (const char* row : {"+-/*=", ".,!?:", "`@#$%", "<>()~"}) {
            AddKeyRow(signKeys, row, filter, 0, 0);
        }
    }
}

YKeyboardControl::~YKeyboardControl() = default;

// The code is stored under the button's address, which lets OnSpecialKey serve every such key.
// Unlike the character keys, these are not checked against the filter.
YButton* YKeyboardControl::AddSpecialKey(YControl* parent, const char* id, const YContent& content,
                                         int32_t code)
{
    auto* key = new YButton(parent, id, content, this, &YKeyboardControl::OnSpecialKey);
    key->tabStop = false;
    m_keyCodes[key] = code;
    parent->GetLayouts().back()->AddControl(key);
    return key;
}

// The parent must already have a layout. The row gets two of its own, the border that indents it
// and the horizontal one that takes the keys, and each key has its character as both id and
// caption.
void YKeyboardControl::AddKeyRow(YControl* parent, const char* characters,
                                 const YCharFilter::Interface* filter, int32_t leftBorder,
                                 int32_t rightBorder)
{
    auto* row = new YContainer(parent, YString());
    parent->GetLayouts().back()->AddControl(row);
    new YLayoutOccupyBorder(row, leftBorder, 0, rightBorder, 0);
    auto* keys = new YLayoutHorizontal(row);
    for (const char* c = characters; *c != '\0'; ++c) {
        const YString text = YString::FromChar(static_cast<YChar>(*c));
        auto* key = new YButton(row, text, YContent::FromText(text, KeyTextFormat), this,
                                &YKeyboardControl::OnCharacterKey);
        key->SetFont(KeyFont);
        key->tabStop = false;
        // The upper-case code is kept for letters; OnCharacterKey lowers it at the moment of the
        // click, so the map never changes with the letter case.
        m_keyCodes[key] = static_cast<unsigned char>(*c);
        // Letters are shown upper case; the filter decides by either case.
        const YChar ch = static_cast<YChar>(*c);
        // With a filter that takes only lower case, Q (81) is refused but q (81 + 32 = 113) is
        // accepted, so the key stays enabled.
        const bool accepted = filter == nullptr || filter->Accepts(ch) ||
                              (IsUpper(ch) && filter->Accepts(static_cast<YChar>(ch + 32)));
        key->SetEnabled(accepted);
        keys->AddControl(key);
    }
}

// Keys.

bool YKeyboardControl::CapitalByText()
{
    const YString text = m_target->GetText();
    int32_t index = m_target->GetCursorPosition();
    if (m_target->HasSelection()) {
        int32_t start = 0;
        int32_t end = 0;
        m_target->GetSelection(start, end);
        // Selected characters don't count; only the text before the selection decides.
        index = start;
    }
    // The minimum keeps the first index inside the text. With an empty text or the caret at 0 the
    // loop doesn't run, and the first letter is a capital.
    for (int32_t i = std::min(index, text.GetLength()) - 1; i >= 0; --i) {
        const YChar ch = text[i];
        if (IsLower(ch) || IsUpper(ch) || (ch >= u'0' && ch <= u'9')) {
            return false;
        }
        if (ch == u'.' || ch == u'!' || ch == u'?') {
            return true;
        }
    }
    return true;
}

// The second receiver and the target get the same event object in turn, so a change the first
// makes to it reaches the target. Without either, the key has no effect.
void YKeyboardControl::Send(YSystemEvent& event)
{
    const YPoint pointer = GetCursorWindowPosition();
    event.x = pointer.x;
    event.y = pointer.y;
    // Combined rather than assigned, so that the Control bit OnSpecialKey sets for Tab survives.
    event.modifiers = static_cast<uint8_t>(event.modifiers | GetMouseKeyState());
    if (m_secondReceiver != nullptr) {
        m_secondReceiver->OnEvent(event);
    }
    if (m_target != nullptr) {
        m_target->OnEvent(event);
    }
}

void YKeyboardControl::OnCharacterKey(YOnClickParams& params)
{
    const auto found = m_keyCodes.find(params.sender);
    if (found == m_keyCodes.end()) {
        return;
    }
    int32_t code = found->second;
    // Auto caps takes precedence over caps lock. The target is tested first because CapitalByText
    // dereferences it; without a target, caps lock decides even while auto caps is on.
    const bool capital = m_autoCaps != 0 && m_target != nullptr ? CapitalByText() : m_capsLock != 0;
    if (!capital && code >= 'A' && code <= 'Z') {
        code += 32;
    }
    // A character key sends a single Character event, with no KeyDown or KeyUp around it.
    YSystemEvent event;
    event.type = YSystemEvent::Character;
    event.character = static_cast<char16_t>(code);
    event.key = code;
    Send(event);
}

void YKeyboardControl::OnSpecialKey(YOnClickParams& params)
{
    const auto found = m_keyCodes.find(params.sender);
    if (found == m_keyCodes.end()) {
        return;
    }
    const int32_t code = found->second;
    // Ctrl+Tab inserts a tabulator instead of moving the focus.
    const uint8_t extra = code == YKeyCodes::Tab ? YSystemEvent::Control : 0;
    // Press and release go out as a pair, in that order. Each gets a fresh event, because Send and
    // the receivers may alter the one they are passed.
    for (const int32_t type : {YSystemEvent::KeyDown, YSystemEvent::KeyUp}) {
        YSystemEvent event;
        event.type = type;
        event.key = code;
        event.modifiers = extra;
        Send(event);
    }
}

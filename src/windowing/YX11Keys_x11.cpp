/*
 * Translates X key symbols in two independent ways: into virtual-key codes and into characters.
 * Both functions only look up constant data, so they share no state and can be called in either
 * order. Each handles runs of neighbouring symbols by arithmetic first and settles the rest one by
 * one, through a table for codes and a switch for characters. Zero means no result in both, and a
 * symbol may have one result without the other: XK_Home gives code 0x24 but no character,
 * XK_EuroSign a character but no code.
 */
#include "windowing/YX11Keys.h"

#include <X11/keysym.h>

namespace {

// Several rows may share a code, as both Shift keys share 0x10, so a code does not lead back to a
// single symbol.
struct KeyRow
{
    uint32_t keySym;
    int32_t virtualKey;
};

// Every key the framework names, by symbol; letters, digits and function keys are ranges below.
constexpr KeyRow Keys[] = {
    {XK_BackSpace, 0x08},
    {XK_Tab, 0x09},
    {XK_ISO_Left_Tab, 0x09},
    {XK_Clear, 0x0C},
    {XK_Return, 0x0D},
    {XK_Shift_L, 0x10},
    {XK_Shift_R, 0x10},
    {XK_Control_L, 0x11},
    {XK_Control_R, 0x11},
    {XK_Alt_L, 0x12},
    {XK_Alt_R, 0x12},
    {XK_Meta_L, 0x12},
    {XK_Meta_R, 0x12},
    {XK_Pause, 0x13},
    {XK_Caps_Lock, 0x14},
    {XK_Escape, 0x1B},
    {XK_space, 0x20},
    {XK_Prior, 0x21},
    {XK_Next, 0x22},
    {XK_End, 0x23},
    {XK_Home, 0x24},
    {XK_Left, 0x25},
    {XK_Up, 0x26},
    {XK_Right, 0x27},
    {XK_Down, 0x28},
    {XK_Select, 0x29},
    {XK_Print, 0x2C},
    {XK_Execute, 0x2B},
    {XK_Insert, 0x2D},
    {XK_Delete, 0x2E},
    {XK_Help, 0x2F},
    {XK_Super_L, 0x5B},
    {XK_Super_R, 0x5C},
    {XK_Menu, 0x5D},
    // The keypad: digits and operators, and its editing keys without Num Lock.
    {XK_KP_0, 0x60},
    {XK_KP_1, 0x61},
    {XK_KP_2, 0x62},
    {XK_KP_3, 0x63},
    {XK_KP_4, 0x64},
    {XK_KP_5, 0x65},
    {XK_KP_6, 0x66},
    {XK_KP_7, 0x67},
    {XK_KP_8, 0x68},
    {XK_KP_9, 0x69},
    {XK_KP_Multiply, 0x6A},
    {XK_KP_Add, 0x6B},
    {XK_KP_Separator, 0x6C},
    {XK_KP_Subtract, 0x6D},
    {XK_KP_Decimal, 0x6E},
    {XK_KP_Divide, 0x6F},
    {XK_KP_Enter, 0x0D},
    {XK_KP_Space, 0x20},
    {XK_KP_Tab, 0x09},
    {XK_KP_Home, 0x24},
    {XK_KP_Left, 0x25},
    {XK_KP_Up, 0x26},
    {XK_KP_Right, 0x27},
    {XK_KP_Down, 0x28},
    {XK_KP_Prior, 0x21},
    {XK_KP_Next, 0x22},
    {XK_KP_End, 0x23},
    {XK_KP_Begin, 0x0C},
    {XK_KP_Insert, 0x2D},
    {XK_KP_Delete, 0x2E},
    {XK_KP_Equal, 0xBB},
    {XK_Num_Lock, 0x90},
    {XK_Scroll_Lock, 0x91},
    // Punctuation keys of a US layout, by their unshifted and shifted symbols.
    {XK_semicolon, 0xBA},
    {XK_colon, 0xBA},
    {XK_equal, 0xBB},
    {XK_plus, 0xBB},
    {XK_comma, 0xBC},
    {XK_less, 0xBC},
    {XK_minus, 0xBD},
    {XK_underscore, 0xBD},
    {XK_period, 0xBE},
    {XK_greater, 0xBE},
    {XK_slash, 0xBF},
    {XK_question, 0xBF},
    {XK_grave, 0xC0},
    {XK_asciitilde, 0xC0},
    {XK_bracketleft, 0xDB},
    {XK_braceleft, 0xDB},
    {XK_backslash, 0xDC},
    {XK_bar, 0xDC},
    {XK_bracketright, 0xDD},
    {XK_braceright, 0xDD},
    {XK_apostrophe, 0xDE},
    {XK_quotedbl, 0xDE},
    // Shifted digits.
    {XK_exclam, 0x31},
    {XK_at, 0x32},
    {XK_numbersign, 0x33},
    {XK_dollar, 0x34},
    {XK_percent, 0x35},
    {XK_asciicircum, 0x36},
    {XK_ampersand, 0x37},
    {XK_asterisk, 0x38},
    {XK_parenleft, 0x39},
    {XK_parenright, 0x30},
};

} // namespace

// The ranges are tried before the table, so a row for a letter, a digit or F1 to F24 would have no
// effect. The table is searched from the top and the first match wins.
int32_t YVirtualKeyOfKeySym(uint32_t keySym) noexcept
{
    // Case is dropped: XK_c and XK_C both give 'A' + 2, which is 0x43.
    if (keySym >= XK_a && keySym <= XK_z) {
        return static_cast<int32_t>('A' + (keySym - XK_a));
    }
    if (keySym >= XK_A && keySym <= XK_Z) {
        return static_cast<int32_t>('A' + (keySym - XK_A));
    }
    if (keySym >= XK_0 && keySym <= XK_9) {
        return static_cast<int32_t>('0' + (keySym - XK_0));
    }
    // F5 gives 0x70 + 4 = 0x74, and F24, the last, gives 0x87.
    if (keySym >= XK_F1 && keySym <= XK_F24) {
        return static_cast<int32_t>(0x70 + (keySym - XK_F1));
    }
    for (const KeyRow& row : Keys) {
        if (row.keySym == keySym) {
            return row.virtualKey;
        }
    }
    return 0;
}

char32_t YCharacterOfKeySym(uint32_t keySym) noexcept
{
    // Latin-1 symbols are their code points; Unicode symbols carry theirs below 0x01000000.
    if ((keySym >= 0x20 && keySym <= 0x7E) || (keySym >= 0xA0 && keySym <= 0xFF)) {
        return keySym;
    }
    // Symbol 0x010003B1 gives character 0x03B1. Surrogate values are refused because they are
    // halves of a UTF-16 pair and no characters by themselves.
    if (keySym >= 0x01000100 && keySym <= 0x0110FFFF) {
        const char32_t code = keySym - 0x01000000;
        return code >= 0xD800 && code <= 0xDFFF ? 0 : code;
    }
    // XK_KP_7 gives the plain character '7', although its virtual-key code, 0x67, differs from
    // that of the main 7 key, 0x37.
    if (keySym >= XK_KP_0 && keySym <= XK_KP_9) {
        return U'0' + (keySym - XK_KP_0);
    }
    switch (keySym) {
    case XK_BackSpace:
        return 0x08;
    case XK_Tab:
    case XK_ISO_Left_Tab:
    case XK_KP_Tab:
        return 0x09;
    case XK_Return:
    case XK_KP_Enter:
        return 0x0D;
    case XK_Escape:
        return 0x1B;
    case XK_KP_Space:
        return U' ';
    case XK_KP_Multiply:
        return U'*';
    case XK_KP_Add:
        return U'+';
    case XK_KP_Separator:
        return U',';
    case XK_KP_Subtract:
        return U'-';
    case XK_KP_Decimal:
        return U'.';
    case XK_KP_Divide:
        return U'/';
    case XK_KP_Equal:
        return U'=';
    // This symbol lies outside both the Latin-1 and the Unicode ranges tested above, so it needs a
    // case of its own.
    case XK_EuroSign:
        return 0x20AC;
    default:
        return 0;
    }
}

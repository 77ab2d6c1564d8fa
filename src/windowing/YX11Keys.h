// Key symbols of an X keyboard as the framework's virtual-key codes and characters.
#pragma once

#include <cstdint>

// A key that has no code of its own but gives a character (as text typed from elsewhere does).
inline constexpr int32_t VK_PACKET = 0xE7;

// The virtual-key code of the key symbol; 0 for a symbol without one.
int32_t YVirtualKeyOfKeySym(uint32_t keySym) noexcept;
// The character the symbol stands for (Latin-1 symbols, Unicode symbols, the keypad's digits and
// operators, the editing keys that type a control character); 0 for none.
char32_t YCharacterOfKeySym(uint32_t keySym) noexcept;

/*
 * Translates between key names and input codes through one fixed table, searched from the top in
 * both directions. Reading a name ignores its letter case, while writing one gives the table's own
 * spelling, so a name written from a listed code reads back as the same code. Nothing is changed
 * after start-up, and a key missing from the table is unknown both ways.
 */
#include "window/key_names.hpp"

#include <cctype>
#include <iterator>

#include <raylib.h>

namespace rc {

namespace {

// One row of the table. The name must be in capitals, because same_name raises only the other side
// of the comparison.
struct Named {
    const char* name;
    int code;
};

// Every key of a full keyboard, under the library's names without "KEY_".
// Escape is left out: the library keeps it for closing the window.
const Named NAMES[] = {
    {"APOSTROPHE", KEY_APOSTROPHE},
    {"COMMA", KEY_COMMA},
    {"MINUS", KEY_MINUS},
    {"PERIOD", KEY_PERIOD},
    {"SLASH", KEY_SLASH},
    {"ZERO", KEY_ZERO},
    {"ONE", KEY_ONE},
    {"TWO", KEY_TWO},
    {"THREE", KEY_THREE},
    {"FOUR", KEY_FOUR},
    {"FIVE", KEY_FIVE},
    {"SIX", KEY_SIX},
    {"SEVEN", KEY_SEVEN},
    {"EIGHT", KEY_EIGHT},
    {"NINE", KEY_NINE},
    {"SEMICOLON", KEY_SEMICOLON},
    {"EQUAL", KEY_EQUAL},
    {"A", KEY_A},
    {"B", KEY_B},
    {"C", KEY_C},
    {"D", KEY_D},
    {"E", KEY_E},
    {"F", KEY_F},
    {"G", KEY_G},
    {"H", KEY_H},
    {"I", KEY_I},
    {"J", KEY_J},
    {"K", KEY_K},
    {"L", KEY_L},
    {"M", KEY_M},
    {"N", KEY_N},
    {"O", KEY_O},
    {"P", KEY_P},
    {"Q", KEY_Q},
    {"R", KEY_R},
    {"S", KEY_S},
    {"T", KEY_T},
    {"U", KEY_U},
    {"V", KEY_V},
    {"W", KEY_W},
    {"X", KEY_X},
    {"Y", KEY_Y},
    {"Z", KEY_Z},
    {"LEFT_BRACKET", KEY_LEFT_BRACKET},
    {"BACKSLASH", KEY_BACKSLASH},
    {"RIGHT_BRACKET", KEY_RIGHT_BRACKET},
    {"GRAVE", KEY_GRAVE},
    {"SPACE", KEY_SPACE},
    {"ENTER", KEY_ENTER},
    {"TAB", KEY_TAB},
    {"BACKSPACE", KEY_BACKSPACE},
    {"INSERT", KEY_INSERT},
    {"DELETE", KEY_DELETE},
    {"RIGHT", KEY_RIGHT},
    {"LEFT", KEY_LEFT},
    {"DOWN", KEY_DOWN},
    {"UP", KEY_UP},
    {"PAGE_UP", KEY_PAGE_UP},
    {"PAGE_DOWN", KEY_PAGE_DOWN},
    {"HOME", KEY_HOME},
    {"END", KEY_END},
    {"CAPS_LOCK", KEY_CAPS_LOCK},
    {"SCROLL_LOCK", KEY_SCROLL_LOCK},
    {"NUM_LOCK", KEY_NUM_LOCK},
    {"PRINT_SCREEN", KEY_PRINT_SCREEN},
    {"PAUSE", KEY_PAUSE},
    {"F1", KEY_F1},
    {"F2", KEY_F2},
    {"F3", KEY_F3},
    {"F4", KEY_F4},
    {"F5", KEY_F5},
    {"F6", KEY_F6},
    {"F7", KEY_F7},
    {"F8", KEY_F8},
    {"F9", KEY_F9},
    {"F10", KEY_F10},
    {"F11", KEY_F11},
    {"F12", KEY_F12},
    {"LEFT_SHIFT", KEY_LEFT_SHIFT},
    {"LEFT_CONTROL", KEY_LEFT_CONTROL},
    {"LEFT_ALT", KEY_LEFT_ALT},
    {"LEFT_SUPER", KEY_LEFT_SUPER},
    {"RIGHT_SHIFT", KEY_RIGHT_SHIFT},
    {"RIGHT_CONTROL", KEY_RIGHT_CONTROL},
    {"RIGHT_ALT", KEY_RIGHT_ALT},
    {"RIGHT_SUPER", KEY_RIGHT_SUPER},
    {"KB_MENU", KEY_KB_MENU},
    {"KP_0", KEY_KP_0},
    {"KP_1", KEY_KP_1},
    {"KP_2", KEY_KP_2},
    {"KP_3", KEY_KP_3},
    {"KP_4", KEY_KP_4},
    {"KP_5", KEY_KP_5},
    {"KP_6", KEY_KP_6},
    {"KP_7", KEY_KP_7},
    {"KP_8", KEY_KP_8},
    {"KP_9", KEY_KP_9},
    {"KP_DECIMAL", KEY_KP_DECIMAL},
    {"KP_DIVIDE", KEY_KP_DIVIDE},
    {"KP_MULTIPLY", KEY_KP_MULTIPLY},
    {"KP_SUBTRACT", KEY_KP_SUBTRACT},
    {"KP_ADD", KEY_KP_ADD},
    {"KP_ENTER", KEY_KP_ENTER},
    {"KP_EQUAL", KEY_KP_EQUAL},
    {"MOUSE_LEFT", MOUSE_CODE_BASE + MOUSE_BUTTON_LEFT},
    {"MOUSE_RIGHT", MOUSE_CODE_BASE + MOUSE_BUTTON_RIGHT},
    {"MOUSE_MIDDLE", MOUSE_CODE_BASE + MOUSE_BUTTON_MIDDLE},
    {"MOUSE_SIDE", MOUSE_CODE_BASE + MOUSE_BUTTON_SIDE},
    {"MOUSE_EXTRA", MOUSE_CODE_BASE + MOUSE_BUTTON_EXTRA},
};

// Compares without copying a, which as a view need not end in a zero byte, so its size bounds the
// loop. The cast to unsigned char is needed because toupper is undefined for negative values other
// than EOF, which a plain char beyond ASCII can be.
bool same_name(std::string_view a, const char* b) {
    size_t i = 0;
    for (; i < a.size() && b[i] != '\0'; ++i)
        if (std::toupper(static_cast<unsigned char>(a[i])) != b[i]) return false;
    // Both must end together: "F1" against "F11" leaves the loop at i = 2 with a '1' still to come
    // in b, so it is no match. An empty name matches nothing for the same reason.
    return i == a.size() && b[i] == '\0';
}

}  // namespace

// Mouse names come back with the base already added, so MOUSE_RIGHT gives 1000 + 1 = 1001, ready
// for is_mouse_code.
std::optional<int> key_code_named(std::string_view name) {
    for (const Named& n : NAMES)
        if (same_name(name, n.name)) return n.code;
    return std::nullopt;
}

// The "?" is for showing only: key_code_named does not know it, so an unlisted code cannot be read
// back from its name.
std::string key_name(int code) {
    for (const Named& n : NAMES)
        if (n.code == code) return n.name;
    return "?";
}

}  // namespace rc

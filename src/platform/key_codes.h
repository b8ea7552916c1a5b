// Key codes as the command loop knows them: what the keyboard's poll
// returns and what the presenters and key scripts deliver.
//
// 0 no key; 1..255 the character of an ordinary key, a letter in the case
// it was typed (Ctrl+A..Ctrl+Z are 1..26, Backspace 8, Tab 9, Enter 13,
// Esc 27); 255 + scan code for an extended key (constants below). Where the
// program takes letters as capitals (the command loop's keys, the
// promotion piece, the answers to questions), it turns them itself; an
// answer is echoed as typed.
#pragma once

namespace keyboard {

constexpr int KEY_BACKSPACE = 8;
constexpr int KEY_TAB = 9;
constexpr int KEY_ENTER = 13;
constexpr int KEY_ESC = 27;
constexpr int KEY_F1 = 314;  // F1..F10 = 314..323
constexpr int KEY_F10 = 323;
constexpr int KEY_HOME = 326;
constexpr int KEY_UP = 327;
constexpr int KEY_PGUP = 328;
constexpr int KEY_LEFT = 330;
constexpr int KEY_RIGHT = 332;
constexpr int KEY_END = 334;
constexpr int KEY_DOWN = 335;
constexpr int KEY_PGDN = 336;
constexpr int KEY_INS = 337;
constexpr int KEY_DEL = 338;
constexpr int ctrl(char letter) { return letter - 'A' + 1; }

// A mouse click on the picture is one code of its own, far above the keys:
// KEY_CLICK + 640 x y + x, x and y in framebuffer pixels (0..639, 0..479).
constexpr int KEY_CLICK = 1 << 20;
constexpr int CLICK_WIDTH = 640;
constexpr int CLICK_HEIGHT = 480;
constexpr int click_code(int x, int y) { return KEY_CLICK + CLICK_WIDTH * y + x; }
constexpr bool is_click(int code) { return code >= KEY_CLICK && code < KEY_CLICK + CLICK_WIDTH * CLICK_HEIGHT; }
constexpr int click_x(int code) { return (code - KEY_CLICK) % CLICK_WIDTH; }
constexpr int click_y(int code) { return (code - KEY_CLICK) / CLICK_WIDTH; }

// The release of the button, or the end of a touch, on the picture is a
// code of its own above the clicks: KEY_RELEASE + 640 x y + x. A press and
// its release on another square are a drag.
constexpr int KEY_RELEASE = KEY_CLICK + CLICK_WIDTH * CLICK_HEIGHT;
constexpr int release_code(int x, int y) { return KEY_RELEASE + CLICK_WIDTH * y + x; }
constexpr bool is_release(int code) { return code >= KEY_RELEASE && code < KEY_RELEASE + CLICK_WIDTH * CLICK_HEIGHT; }
constexpr int release_x(int code) { return (code - KEY_RELEASE) % CLICK_WIDTH; }
constexpr int release_y(int code) { return (code - KEY_RELEASE) / CLICK_WIDTH; }

}  // namespace keyboard

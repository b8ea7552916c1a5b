// The Windows window: the framebuffer drawn with StretchDIBits as an 8-bit
// palette picture, integer-scaled with its 4:3 shape kept and black bars
// around it; the keys turned into the program's key codes, a press and a
// release of the left mouse button passed on as a click and a release on
// the framebuffer's pixel, tones
// through waveOut, and the window's close button taken as the end of the
// input (the program ends through EN). Alt+Enter switches between the
// window and the whole screen. Waiting blocks on the system's messages, so
// an idle program takes no time. Only the executable links this file; the
// core reaches it through the hooks it installs.
#include <windows.h>
#include <mmsystem.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/keyboard.h"
#include "platform/presenter.h"
#include "platform/presenters/window.h"
#include "platform/presenters/window_pace.h"

namespace presenter {

// ---- constants ----

static_assert(console::WIDTH == keyboard::CLICK_WIDTH && console::HEIGHT == keyboard::CLICK_HEIGHT,
              "click codes number the framebuffer's pixels");

namespace {

constexpr const wchar_t* WINDOW_CLASS = L"tarnolis";

// ---- types ----

// An 8-bit picture's header with its 16 colours.
struct PaletteBitmap {
    BITMAPINFOHEADER header;
    RGBQUAD colours[16];
};

// ---- variables ----

HWND window = nullptr;
PaletteBitmap bitmap{};        // the framebuffer's header for StretchDIBits
std::vector<uint8_t> shown(static_cast<size_t>(console::WIDTH) * console::HEIGHT);  // framebuffer last shown
RECT picture{};                // where the scaled picture sits in the client area
int picture_scale = 0;         // its scale, 0 before the first picture
DWORD last_present = 0;        // tick count of the last picture shown or found unchanged
DWORD last_pump = 0;           // tick count of the last look at the messages
bool picture_stale = true;     // the window needs a picture soon (start, exposure, resize)
bool full_screen = false;
WINDOWPLACEMENT placement{};  // the window's place before full screen
BusyPolls busy_polls;          // the current streak of empty polls
LARGE_INTEGER refresh_entered{};  // when the last refresh began
LARGE_INTEGER idle_left{};     // when the last empty poll ended
LARGE_INTEGER counter_rate{};  // performance counter ticks a second

// ---- prototypes ----

int extended_key(WPARAM key);
bool handle_key_down(WPARAM key);
void handle_click(LPARAM where, bool released);
void toggle_full_screen();
LRESULT CALLBACK window_procedure(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);
int pump_messages();
void place_picture();
void present();
void show_changes();
void window_refresh();
void window_wait_events(int milliseconds);
void window_idle_poll();
void window_play_tone(double frequency, double seconds);
void window_shutdown();
void leave_own_console();

// ---- functions ----

// extended_key(key) is the code of a function, cursor or editing key (the
// keypad's keys count as these while Num Lock is off, as Windows sends
// them), else 0.
int extended_key(WPARAM key) {
    if (key >= VK_F1 && key <= VK_F10) return keyboard::KEY_F1 + static_cast<int>(key - VK_F1);
    switch (key) {
    case VK_RETURN: return keyboard::KEY_ENTER;
    case VK_BACK: return keyboard::KEY_BACKSPACE;
    case VK_TAB: return keyboard::KEY_TAB;
    case VK_ESCAPE: return keyboard::KEY_ESC;
    case VK_HOME: return keyboard::KEY_HOME;
    case VK_UP: return keyboard::KEY_UP;
    case VK_PRIOR: return keyboard::KEY_PGUP;
    case VK_LEFT: return keyboard::KEY_LEFT;
    case VK_RIGHT: return keyboard::KEY_RIGHT;
    case VK_END: return keyboard::KEY_END;
    case VK_DOWN: return keyboard::KEY_DOWN;
    case VK_NEXT: return keyboard::KEY_PGDN;
    case VK_INSERT: return keyboard::KEY_INS;
    case VK_DELETE: return keyboard::KEY_DEL;
    default: return 0;
    }
}

// handle_key_down(key) queues the code of a pressed special key or
// Ctrl+letter; true when the key was one. Ordinary characters come as
// character messages instead, so each key arrives once. Ctrl with Alt is
// AltGr, which types characters.
bool handle_key_down(WPARAM key) {
    const bool ctrl = (GetKeyState(VK_CONTROL) & 0x8000) != 0;
    const bool alt = (GetKeyState(VK_MENU) & 0x8000) != 0;
    if (alt && !ctrl && key == VK_RETURN) {
        toggle_full_screen();
        return true;
    }
    if (ctrl && !alt && key >= 'A' && key <= 'Z') {
        keyboard::push(keyboard::ctrl(static_cast<char>(key)));
        return true;
    }
    if (alt && !ctrl && key != VK_F10) return false;  // the system's keys (Alt+F4)
    const int code = extended_key(key);
    if (code != 0) keyboard::push(code);
    return code != 0;
}

// handle_click(where, released) queues a press of the left mouse button on
// the picture as a click code and its release as a release code; on the
// black bars it is neither.
void handle_click(LPARAM where, bool released) {
    if (picture_scale < 1) return;
    const int x = static_cast<short>(LOWORD(where)) - picture.left;
    const int y = static_cast<short>(HIWORD(where)) - picture.top;
    if (x < 0 || y < 0) return;
    const int fx = x / picture_scale;
    const int fy = y / picture_scale;
    if (fx < console::WIDTH && fy < console::HEIGHT)
        keyboard::push(released ? keyboard::release_code(fx, fy) : keyboard::click_code(fx, fy));
}

// toggle_full_screen() switches between the window and the whole monitor
// it is on (the picture scaled by a whole factor, black bars around it).
void toggle_full_screen() {
    const LONG style = GetWindowLongW(window, GWL_STYLE);
    if (!full_screen) {
        MONITORINFO monitor{};
        monitor.cbSize = sizeof monitor;
        placement.length = sizeof placement;
        if (!GetWindowPlacement(window, &placement) ||
            !GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTOPRIMARY), &monitor))
            return;
        SetWindowLongW(window, GWL_STYLE, style & ~WS_OVERLAPPEDWINDOW);
        const RECT& r = monitor.rcMonitor;
        SetWindowPos(window, HWND_TOP, r.left, r.top, r.right - r.left, r.bottom - r.top,
                     SWP_NOOWNERZORDER | SWP_FRAMECHANGED);
    } else {
        SetWindowLongW(window, GWL_STYLE, style | WS_OVERLAPPEDWINDOW);
        SetWindowPlacement(window, &placement);
        SetWindowPos(window, nullptr, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOOWNERZORDER | SWP_FRAMECHANGED);
    }
    full_screen = !full_screen;
    picture_stale = true;
}

// window_procedure(...) answers the window's messages.
LRESULT CALLBACK window_procedure(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
    case WM_CLOSE:
        keyboard::end_input();
        return 0;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        if (handle_key_down(wparam)) return 0;
        break;
    case WM_SYSCHAR:
        // A letter typed with Alt held has no key code of ours; Alt+Enter
        // is taken already, and its beep is not wanted.
        if (wparam == VK_RETURN) return 0;
        break;
    case WM_CHAR:
        // Printable ASCII only, letters in the case typed; control
        // characters came as their keys already.
        if (wparam >= 32 && wparam <= 126) keyboard::push(static_cast<int>(wparam));
        return 0;
    case WM_LBUTTONDOWN:
        SetCapture(hwnd);  // the release comes here even off the window
        handle_click(lparam, false);
        return 0;
    case WM_LBUTTONUP:
        ReleaseCapture();
        handle_click(lparam, true);
        return 0;
    case WM_SIZE:
    case WM_DISPLAYCHANGE:
        picture_stale = true;
        break;
    case WM_PAINT: {
        PAINTSTRUCT paint;
        BeginPaint(hwnd, &paint);
        EndPaint(hwnd, &paint);
        picture_stale = true;
        present();
        return 0;
    }
    case WM_ERASEBKGND:
        return 1;  // the picture covers it all, bars included
    case WM_GETMINMAXINFO: {
        RECT frame{0, 0, console::WIDTH, console::HEIGHT};
        AdjustWindowRect(&frame, WS_OVERLAPPEDWINDOW, FALSE);
        auto* sizes = reinterpret_cast<MINMAXINFO*>(lparam);
        sizes->ptMinTrackSize.x = frame.right - frame.left;
        sizes->ptMinTrackSize.y = frame.bottom - frame.top;
        return 0;
    }
    default:
        break;
    }
    return DefWindowProcW(hwnd, message, wparam, lparam);
}

// pump_messages() takes every waiting message and acts on it; it returns
// how many it took.
int pump_messages() {
    MSG message;
    int taken = 0;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        ++taken;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    last_pump = GetTickCount();
    return taken;
}

// place_picture() finds the largest whole scale that fits the client area
// and centres the picture in it.
void place_picture() {
    RECT client;
    GetClientRect(window, &client);
    const int w = client.right - client.left;
    const int h = client.bottom - client.top;
    const int scale = std::max(1, std::min(w / console::WIDTH, h / console::HEIGHT));
    picture_scale = scale;
    picture.left = (w - console::WIDTH * scale) / 2;
    picture.top = (h - console::HEIGHT * scale) / 2;
    picture.right = picture.left + console::WIDTH * scale;
    picture.bottom = picture.top + console::HEIGHT * scale;
}

// present() draws the whole framebuffer, scaled, with the black bars.
void present() {
    if (!window) return;
    const bool whole = picture_stale;
    if (whole) place_picture();
    HDC dc = GetDC(window);
    if (whole) {
        RECT client;
        GetClientRect(window, &client);
        const HBRUSH black = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
        RECT bars[4] = {{client.left, client.top, client.right, picture.top},
                        {client.left, picture.bottom, client.right, client.bottom},
                        {client.left, picture.top, picture.left, picture.bottom},
                        {picture.right, picture.top, client.right, picture.bottom}};
        for (const RECT& bar : bars)
            if (bar.right > bar.left && bar.bottom > bar.top) FillRect(dc, &bar, black);
    }
    StretchDIBits(dc, picture.left, picture.top, console::WIDTH * picture_scale, console::HEIGHT * picture_scale, 0, 0,
                  console::WIDTH, console::HEIGHT, &console::framebuffer[0][0],
                  reinterpret_cast<const BITMAPINFO*>(&bitmap), DIB_RGB_COLORS, SRCCOPY);
    ReleaseDC(window, dc);
    std::copy(&console::framebuffer[0][0], &console::framebuffer[0][0] + shown.size(), shown.begin());
    last_present = GetTickCount();
    picture_stale = false;
}

// show_changes() shows the picture at once if the framebuffer changed
// since the last one or the window asked for one.
void show_changes() {
    if (picture_stale || !std::equal(shown.begin(), shown.end(), &console::framebuffer[0][0])) present();
}

// window_refresh() collects messages (at most once a millisecond) and
// shows the framebuffer when it has changed and the last picture is old
// enough, or when the window asked for a picture.
void window_refresh() {
    QueryPerformanceCounter(&refresh_entered);
    const DWORD now = GetTickCount();
    if (now != last_pump) pump_messages();
    if (picture_stale) {
        present();
    } else if (now - last_present >= FRAME_MS) {
        if (std::equal(shown.begin(), shown.end(), &console::framebuffer[0][0])) {
            last_present = now;  // nothing new: look again a frame later
        } else {
            present();
        }
    }
}

// window_wait_events(milliseconds) shows a changed picture, then sleeps in
// the system until a message comes or the time is up (NO_TIME_LIMIT: until
// a message). Messages already taken, or an input that has ended, leave no
// reason to sleep.
void window_wait_events(int milliseconds) {
    const int taken = pump_messages();
    show_changes();
    if (taken == 0 && !keyboard::input_ended() && window) {
        const DWORD limit = milliseconds == NO_TIME_LIMIT ? INFINITE : static_cast<DWORD>(milliseconds);
        MsgWaitForMultipleObjects(0, nullptr, FALSE, limit, QS_ALLINPUT);
    }
    pump_messages();
    show_changes();
}

// window_idle_poll() rests a few milliseconds when the program polls an
// empty keyboard again and again with next to nothing done in between (a
// busy wait for a key). The search, which polls once per root move and
// searches in between, never looks like that.
void window_idle_poll() {
    const double ticks_per_us = static_cast<double>(counter_rate.QuadPart) / 1e6;
    const double gap_us = static_cast<double>(refresh_entered.QuadPart - idle_left.QuadPart) / ticks_per_us;
    if (busy_polls.poll_is_busy(idle_left.QuadPart != 0 && refresh_entered.QuadPart >= idle_left.QuadPart, gap_us))
        window_wait_events(BUSY_REST_MS);
    QueryPerformanceCounter(&idle_left);
}

// window_play_tone(frequency, seconds) plays a square wave through the
// sound device and returns when its time is over, keeping the window live
// meanwhile. Without a device (or for a frequency no one hears) the time
// passes in silence.
void window_play_tone(double frequency, double seconds) {
    // Step 1. The samples of the wave, handed to the device.
    HWAVEOUT device = nullptr;
    WAVEHDR block{};
    std::vector<int16_t> samples;
    if (seconds > 0 && frequency >= 20 && frequency <= 20000) {
        samples = square_wave(frequency, seconds);
        WAVEFORMATEX format{};
        format.wFormatTag = WAVE_FORMAT_PCM;
        format.nChannels = 1;
        format.nSamplesPerSec = AUDIO_RATE;
        format.wBitsPerSample = 16;
        format.nBlockAlign = 2;
        format.nAvgBytesPerSec = AUDIO_RATE * 2;
        if (waveOutOpen(&device, WAVE_MAPPER, &format, 0, 0, CALLBACK_NULL) != MMSYSERR_NOERROR) device = nullptr;
        if (device) {
            block.lpData = reinterpret_cast<LPSTR>(samples.data());
            block.dwBufferLength = static_cast<DWORD>(samples.size() * sizeof(int16_t));
            if (waveOutPrepareHeader(device, &block, sizeof block) != MMSYSERR_NOERROR ||
                waveOutWrite(device, &block, sizeof block) != MMSYSERR_NOERROR) {
                waveOutClose(device);
                device = nullptr;
            }
        }
    }
    // Step 2. Let the time of the tone pass, then let the device go.
    const DWORD start = GetTickCount();
    const auto length = static_cast<DWORD>(std::max(0.0, seconds) * 1000.0 + 0.5);
    for (DWORD gone = 0; gone < length; gone = GetTickCount() - start)
        window_wait_events(static_cast<int>(length - gone));
    if (device) {
        waveOutReset(device);
        waveOutUnprepareHeader(device, &block, sizeof block);
        waveOutClose(device);
    }
}

// window_shutdown() closes the window.
void window_shutdown() {
    if (window) DestroyWindow(window);
    window = nullptr;
    pump_messages();
}

// leave_own_console() lets go of a console window that Windows opened only
// for this program (a start from the Start menu or a double click): the
// program's window is all the user sees. A console the program shares
// with the shell it was started from stays.
void leave_own_console() {
    DWORD processes[2];
    if (GetConsoleProcessList(processes, 2) == 1) FreeConsole();
}

}  // namespace

// start_window(scale) opens the window at the scale asked for, or else at
// the largest whole multiple of 640 x 480 that fits the screen's work
// area, and installs it as the presenter.
bool start_window(int scale) {
    // Step 1. The window class, with the program's icon.
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSEXW type{};
    type.cbSize = sizeof type;
    type.style = CS_HREDRAW | CS_VREDRAW;
    type.lpfnWndProc = window_procedure;
    type.hInstance = instance;
    type.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(1));
    type.hIconSm = type.hIcon;
    type.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    type.lpszClassName = WINDOW_CLASS;
    if (!RegisterClassExW(&type) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) {
        std::fprintf(stderr, "tarnolis: cannot open a window (error %lu; try --headless)\n", GetLastError());
        return false;
    }

    // Step 2. The scale, and the window around a client area of that size.
    if (scale < 1) {
        RECT work;
        scale = 1;
        if (SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0)) {
            RECT frame{0, 0, 0, 0};
            AdjustWindowRect(&frame, WS_OVERLAPPEDWINDOW, FALSE);
            const int w = (work.right - work.left) - (frame.right - frame.left);
            const int h = (work.bottom - work.top) - (frame.bottom - frame.top);
            scale = std::max(1, std::min(w / console::WIDTH, h / console::HEIGHT));
        }
    }
    RECT frame{0, 0, console::WIDTH * scale, console::HEIGHT * scale};
    AdjustWindowRect(&frame, WS_OVERLAPPEDWINDOW, FALSE);
    window = CreateWindowExW(0, WINDOW_CLASS, L"tarnolis", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT,
                             frame.right - frame.left, frame.bottom - frame.top, nullptr, nullptr, instance, nullptr);
    if (!window) {
        std::fprintf(stderr, "tarnolis: cannot open a window (error %lu; try --headless)\n", GetLastError());
        return false;
    }

    // Step 3. The framebuffer's header and palette.
    bitmap.header.biSize = sizeof(BITMAPINFOHEADER);
    bitmap.header.biWidth = console::WIDTH;
    bitmap.header.biHeight = -console::HEIGHT;  // rows from the top
    bitmap.header.biPlanes = 1;
    bitmap.header.biBitCount = 8;
    bitmap.header.biCompression = BI_RGB;
    bitmap.header.biClrUsed = 16;
    for (int i = 0; i < 16; ++i) {
        bitmap.colours[i].rgbRed = static_cast<BYTE>(console::palette[i] >> 16);
        bitmap.colours[i].rgbGreen = static_cast<BYTE>(console::palette[i] >> 8);
        bitmap.colours[i].rgbBlue = static_cast<BYTE>(console::palette[i]);
    }
    QueryPerformanceFrequency(&counter_rate);

    // Step 4. Hand the window to the core and show the first picture.
    leave_own_console();
    install_window(WindowHooks{window_refresh, window_wait_events, window_idle_poll, window_play_tone,
                               window_shutdown});
    ShowWindow(window, SW_SHOWNORMAL);
    picture_stale = true;
    present();
    return true;
}

bool show_error_box(const char* title, const std::string& text) {
    auto wide = [](const std::string& utf8) {
        std::wstring out(static_cast<size_t>(MultiByteToWideChar(CP_UTF8, 0, utf8.c_str(), -1, nullptr, 0)), L'\0');
        MultiByteToWideChar(CP_UTF8, 0, utf8.c_str(), -1, out.data(), static_cast<int>(out.size()));
        return out;
    };
    return MessageBoxW(nullptr, wide(text).c_str(), wide(title).c_str(), MB_OK | MB_ICONERROR) != 0;
}

}  // namespace presenter

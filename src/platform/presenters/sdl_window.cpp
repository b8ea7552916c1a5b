// The SDL2 window: shows the framebuffer integer-scaled with its 4:3 shape
// kept, turns key events into the program's key codes, plays tones through
// SDL audio, and ends the input when the window is closed. Alt+Enter
// switches between the window and the full screen; a press and a release
// of the left mouse button are passed on as a click and a release on the
// framebuffer's pixel. Only the
// executable links this file; the core reaches it through the hooks it
// installs.
//
// A 16-colour picture of 640 x 480 needs no graphics card: the pixels are
// scaled here and written into the window's own surface, which the video
// driver shows as it is (X11 shared memory), so no GPU or software GL
// driver is loaded. Only where a video driver has no window surface does
// the picture go through an SDL renderer instead. Waiting costs nothing:
// the window sleeps in the system until an event comes, shows a picture
// only when the framebuffer has changed, and holds the audio device only
// while a tone sounds.
#include <SDL.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#if __has_include(<X11/Xlib.h>)
#include <X11/Xlib.h>
#define TARNOLIS_HAVE_XLIB 1
#endif

#include <algorithm>
#include <cstring>
#include <cmath>
#include <cstdio>
#include <cstdlib>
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


// ---- variables ----

SDL_Window* window = nullptr;
SDL_Renderer* renderer = nullptr;   // only where the window has no surface of its own
SDL_Texture* texture = nullptr;
std::vector<Uint32> pixels(static_cast<size_t>(console::WIDTH) * console::HEIGHT);  // ARGB picture (renderer)
std::vector<uint8_t> shown(static_cast<size_t>(console::WIDTH) * console::HEIGHT);   // framebuffer last shown
std::vector<Uint32> line;      // one framebuffer row scaled, in the surface's format or ARGB
Uint32 argb[16];               // the palette as ARGB
Uint32 mapped[16];             // the palette in the window surface's pixel format
Uint32 mapped_format = 0;      // the pixel format mapped[] was made for
SDL_Rect picture{};            // where the scaled picture sits on the window surface
int picture_scale = 0;         // its scale, 0 before the first picture on a surface
Uint64 last_present = 0;       // SDL ticks of the last picture shown or found unchanged
Uint64 last_pump = 0;          // SDL ticks of the last look at the events
bool picture_stale = true;     // the window needs a picture soon (start, exposure, resize)
BusyPolls busy_polls;          // the current streak of empty polls
Uint64 refresh_entered = 0;    // performance counter when the last refresh began
Uint64 idle_left = 0;          // performance counter when the last empty poll ended
SDL_AudioDeviceID audio = 0;   // the open audio device, 0 when none
bool audio_missing = false;    // opening audio failed: there is none
bool window_lost = false;      // the window was destroyed from outside

// ---- prototypes ----

int extended_key(SDL_Keycode sym, Uint16 mods);
void handle_key(const SDL_KeyboardEvent& key);
void handle_click(const SDL_MouseButtonEvent& button);
void toggle_full_screen();
void handle_text(const char* text);
int pump_events();
bool window_pixel_to_framebuffer(int& x, int& y);
void draw_rows_on_surface(SDL_Surface* surface, int first_row, int last_row);
bool present_on_surface(bool whole);
void present_with_renderer();
void present(bool whole);
void show_changes();
void window_refresh();
void window_wait_events(int milliseconds);
void window_idle_poll();
void window_play_tone(double frequency, double seconds);
void window_shutdown();
int hide_stderr();
void restore_stderr(int saved);
bool open_audio();
void close_audio();
void guard_against_lost_window();
void guard_x_display_close();
const char* invisible_video_driver();
bool init_video_quietly();

// ---- functions ----

// extended_key(sym, mods) is the code of a function, cursor or editing key
// (keypad keys count as cursor keys while Num Lock is off), else 0.
int extended_key(SDL_Keycode sym, Uint16 mods) {
    if (sym >= SDLK_F1 && sym <= SDLK_F10) return keyboard::KEY_F1 + static_cast<int>(sym - SDLK_F1);
    const bool keypad_moves = (mods & KMOD_NUM) == 0;
    switch (sym) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return keyboard::KEY_ENTER;
    case SDLK_BACKSPACE: return keyboard::KEY_BACKSPACE;
    case SDLK_TAB: return keyboard::KEY_TAB;
    case SDLK_ESCAPE: return keyboard::KEY_ESC;
    case SDLK_HOME: return keyboard::KEY_HOME;
    case SDLK_UP: return keyboard::KEY_UP;
    case SDLK_PAGEUP: return keyboard::KEY_PGUP;
    case SDLK_LEFT: return keyboard::KEY_LEFT;
    case SDLK_RIGHT: return keyboard::KEY_RIGHT;
    case SDLK_END: return keyboard::KEY_END;
    case SDLK_DOWN: return keyboard::KEY_DOWN;
    case SDLK_PAGEDOWN: return keyboard::KEY_PGDN;
    case SDLK_INSERT: return keyboard::KEY_INS;
    case SDLK_DELETE: return keyboard::KEY_DEL;
    default: break;
    }
    if (!keypad_moves) return 0;
    switch (sym) {
    case SDLK_KP_7: return keyboard::KEY_HOME;
    case SDLK_KP_8: return keyboard::KEY_UP;
    case SDLK_KP_9: return keyboard::KEY_PGUP;
    case SDLK_KP_4: return keyboard::KEY_LEFT;
    case SDLK_KP_6: return keyboard::KEY_RIGHT;
    case SDLK_KP_1: return keyboard::KEY_END;
    case SDLK_KP_2: return keyboard::KEY_DOWN;
    case SDLK_KP_3: return keyboard::KEY_PGDN;
    case SDLK_KP_0: return keyboard::KEY_INS;
    case SDLK_KP_PERIOD: return keyboard::KEY_DEL;
    default: return 0;
    }
}

// handle_key(key) queues the code of a pressed special key or Ctrl+letter.
// Ordinary characters come as text events instead, so each key arrives once.
void handle_key(const SDL_KeyboardEvent& key) {
    const SDL_Keycode sym = key.keysym.sym;
    const Uint16 mods = key.keysym.mod;
    const bool alt = (mods & KMOD_ALT) != 0 && (mods & KMOD_CTRL) == 0;
    if (alt && (sym == SDLK_RETURN || sym == SDLK_KP_ENTER)) {
        if (key.repeat == 0) toggle_full_screen();
        return;
    }
    const bool ctrl = (mods & KMOD_CTRL) != 0 && (mods & KMOD_ALT) == 0;
    if (ctrl && sym >= SDLK_a && sym <= SDLK_z) {
        keyboard::push(keyboard::ctrl(static_cast<char>('A' + (sym - SDLK_a))));
        return;
    }
    if (const int code = extended_key(sym, mods)) keyboard::push(code);
}

// toggle_full_screen() switches between the window and the whole screen
// (at the desktop's resolution, the picture scaled by a whole factor with
// black bars around it).
void toggle_full_screen() {
    const bool full = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    SDL_SetWindowFullscreen(window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    picture_stale = true;
}

// window_pixel_to_framebuffer(x, y) turns a point of the window into the
// framebuffer pixel shown there; false on the black bars around the
// picture. (A renderer has done this already for its events.)
bool window_pixel_to_framebuffer(int& x, int& y) {
    if (!renderer) {
        if (picture_scale < 1 || x < picture.x || y < picture.y) return false;
        x = (x - picture.x) / picture_scale;
        y = (y - picture.y) / picture_scale;
    }
    return x >= 0 && y >= 0 && x < console::WIDTH && y < console::HEIGHT;
}

// handle_click(button) queues a press of the left mouse button on the
// picture as a click code and its release as a release code; on the black
// bars it is neither.
void handle_click(const SDL_MouseButtonEvent& button) {
    if (button.button != SDL_BUTTON_LEFT || button.which == SDL_TOUCH_MOUSEID) return;
    int x = button.x;
    int y = button.y;
    if (!window_pixel_to_framebuffer(x, y)) return;
    keyboard::push(button.type == SDL_MOUSEBUTTONUP ? keyboard::release_code(x, y) : keyboard::click_code(x, y));
}

// handle_text(text) queues the printable characters typed, letters in the
// case typed. Characters outside ASCII have no key code of ours, and
// neither has a letter typed with the left Alt key held.
void handle_text(const char* text) {
    if ((SDL_GetModState() & KMOD_LALT) != 0) return;
    for (const char* p = text; *p; ++p) {
        const auto c = static_cast<unsigned char>(*p);
        if (c < 32 || c > 126) continue;
        keyboard::push(c);
    }
}

// pump_events() takes every waiting SDL event and acts on it; it returns
// how many it took.
int pump_events() {
    SDL_Event event;
    int taken = 0;
    while (SDL_PollEvent(&event)) {
        ++taken;
        switch (event.type) {
        case SDL_QUIT:
            keyboard::end_input();
            break;
        case SDL_KEYDOWN:
            handle_key(event.key);
            break;
        case SDL_TEXTINPUT:
            handle_text(event.text.text);
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            handle_click(event.button);
            break;
        case SDL_WINDOWEVENT:
            switch (event.window.event) {
            case SDL_WINDOWEVENT_CLOSE:
                keyboard::end_input();
                break;
            case SDL_WINDOWEVENT_SHOWN:
            case SDL_WINDOWEVENT_EXPOSED:
            case SDL_WINDOWEVENT_RESIZED:
            case SDL_WINDOWEVENT_SIZE_CHANGED:
            case SDL_WINDOWEVENT_MAXIMIZED:
            case SDL_WINDOWEVENT_RESTORED:
                picture_stale = true;
                break;
            default:
                break;
            }
            break;
        default:
            break;
        }
    }
    last_pump = SDL_GetTicks64();
    return taken;
}

// draw_rows_on_surface(surface, first_row, last_row) writes those rows of
// the framebuffer onto the window surface, each pixel as a square of
// picture_scale pixels, cut off at the surface's edges.
void draw_rows_on_surface(SDL_Surface* surface, int first_row, int last_row) {
    const int scale = picture_scale;
    const int left = std::max(0, picture.x);
    const int right = std::min(surface->w, picture.x + picture.w);
    if (right <= left) return;
    const bool direct = surface->format->BytesPerPixel == 4;
    const Uint32* colours = direct ? mapped : argb;
    line.resize(static_cast<size_t>(console::WIDTH) * scale);
    auto* base = static_cast<uint8_t*>(surface->pixels);
    const size_t bytes = static_cast<size_t>(right - left) * surface->format->BytesPerPixel;
    for (int row = first_row; row <= last_row; ++row) {
        // Step 1. The row, scaled across.
        Uint32* out = line.data();
        for (uint8_t index : console::framebuffer[row]) out = std::fill_n(out, scale, colours[index & 15]);
        const Uint32* from = line.data() + (left - picture.x);
        // Step 2. The first of its scale lines on the surface, then copies of it.
        const int top = picture.y + row * scale;
        uint8_t* first_line = nullptr;
        for (int y = std::max(0, top); y < std::min(surface->h, top + scale); ++y) {
            uint8_t* at = base + static_cast<size_t>(y) * surface->pitch +
                          static_cast<size_t>(left) * surface->format->BytesPerPixel;
            if (first_line) {
                std::memcpy(at, first_line, bytes);
            } else if (direct) {
                std::memcpy(at, from, bytes);
                first_line = at;
            } else {
                SDL_ConvertPixels(right - left, 1, SDL_PIXELFORMAT_ARGB8888, from, console::WIDTH * scale * 4,
                                  surface->format->format, at, surface->pitch);
                first_line = at;
            }
        }
    }
}

// present_on_surface(whole) shows the framebuffer on the window surface:
// the rows that differ from the last picture, or all of them (and the
// black bars) when whole is set or the surface is new or has a new size.
// False when the window has no surface.
bool present_on_surface(bool whole) {
    SDL_Surface* surface = SDL_GetWindowSurface(window);
    if (!surface) return false;
    // Step 1. The largest whole scale that fits, the picture centred.
    const int scale = std::max(1, std::min(surface->w / console::WIDTH, surface->h / console::HEIGHT));
    const SDL_Rect at{(surface->w - console::WIDTH * scale) / 2, (surface->h - console::HEIGHT * scale) / 2,
                      console::WIDTH * scale, console::HEIGHT * scale};
    if (scale != picture_scale || at.x != picture.x || at.y != picture.y || surface->format->format != mapped_format)
        whole = true;
    picture_scale = scale;
    picture = at;
    if (surface->format->format != mapped_format) {
        for (int i = 0; i < 16; ++i)
            mapped[i] = SDL_MapRGB(surface->format, static_cast<Uint8>(console::palette[i] >> 16),
                                   static_cast<Uint8>(console::palette[i] >> 8), static_cast<Uint8>(console::palette[i]));
        mapped_format = surface->format->format;
    }
    // Step 2. The rows to draw.
    const uint8_t* now = &console::framebuffer[0][0];
    int first = 0;
    int last = console::HEIGHT - 1;
    if (!whole) {
        const size_t w = console::WIDTH;
        while (first <= last && std::memcmp(now + first * w, shown.data() + first * w, w) == 0) ++first;
        while (last >= first && std::memcmp(now + last * w, shown.data() + last * w, w) == 0) --last;
        if (first > last) return true;
    }
    // Step 3. Draw them and show the band they cover.
    if (whole) SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return true;
    draw_rows_on_surface(surface, first, last);
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    if (whole) {
        SDL_UpdateWindowSurface(window);
    } else {
        const SDL_Rect band{picture.x, picture.y + first * scale, picture.w, (last - first + 1) * scale};
        const SDL_Rect all{0, 0, surface->w, surface->h};
        SDL_Rect visible;
        if (SDL_IntersectRect(&band, &all, &visible)) SDL_UpdateWindowSurfaceRects(window, &visible, 1);
    }
    std::copy(now + first * console::WIDTH, now + (last + 1) * console::WIDTH, shown.begin() + first * console::WIDTH);
    return true;
}

// present_with_renderer() copies the framebuffer into the renderer's
// texture: palette to ARGB, then scaled by the renderer's integer logical
// size with black bars around.
void present_with_renderer() {
    std::copy(&console::framebuffer[0][0], &console::framebuffer[0][0] + shown.size(), shown.begin());
    size_t at = 0;
    for (const auto& row : console::framebuffer)
        for (uint8_t index : row) pixels[at++] = argb[index & 15];
    SDL_UpdateTexture(texture, nullptr, pixels.data(), console::WIDTH * static_cast<int>(sizeof(Uint32)));
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    SDL_RenderCopy(renderer, texture, nullptr, nullptr);
    SDL_RenderPresent(renderer);
}

// present(whole) shows the framebuffer in the window (all of it when whole
// is set, else what changed).
void present(bool whole) {
    if (window_lost) return;
    if (renderer) {
        present_with_renderer();
    } else if (!present_on_surface(whole)) {
        picture_scale = 0;  // the surface is gone for now; try again next time
    }
    last_present = SDL_GetTicks64();
    picture_stale = false;
}

// show_changes() shows the picture at once if the framebuffer changed
// since the last one or the window asked for one.
void show_changes() {
    if (picture_stale || !std::equal(shown.begin(), shown.end(), &console::framebuffer[0][0])) present(picture_stale);
}

// window_refresh() collects events (at most once a millisecond) and shows
// the framebuffer when it has changed and the last picture is old enough,
// or when the window asked for a picture.
void window_refresh() {
    refresh_entered = SDL_GetPerformanceCounter();
    const Uint64 now = SDL_GetTicks64();
    if (now != last_pump) pump_events();
    if (picture_stale) {
        present(true);
    } else if (now - last_present >= FRAME_MS) {
        if (std::equal(shown.begin(), shown.end(), &console::framebuffer[0][0])) {
            last_present = now;  // nothing new: look again a frame later
        } else {
            present(false);
        }
    }
}

// window_wait_events(milliseconds) shows a changed picture, then sleeps in
// the system until an event comes or the time is up (NO_TIME_LIMIT: until
// an event). Events already taken, or an input that has ended, leave no
// reason to sleep.
void window_wait_events(int milliseconds) {
    const int taken = pump_events();
    show_changes();
    if (taken == 0 && !keyboard::input_ended() && !window_lost) {
        if (milliseconds == NO_TIME_LIMIT) {
            SDL_WaitEvent(nullptr);
        } else {
            SDL_WaitEventTimeout(nullptr, milliseconds);
        }
    }
    pump_events();
    show_changes();
}

// window_idle_poll() rests a few milliseconds when the program polls an
// empty keyboard again and again with next to nothing done in between (a
// busy wait for a key). The search, which polls once per root move and
// searches in between, never looks like that.
void window_idle_poll() {
    const double ticks_per_us = static_cast<double>(SDL_GetPerformanceFrequency()) / 1e6;
    const double gap_us = static_cast<double>(refresh_entered - idle_left) / ticks_per_us;
    if (busy_polls.poll_is_busy(idle_left != 0 && refresh_entered >= idle_left, gap_us))
        window_wait_events(BUSY_REST_MS);
    idle_left = SDL_GetPerformanceCounter();
}

// hide_stderr() sends standard error to /dev/null and returns a copy of
// what it was (-1 when it is left as it was); restore_stderr(copy) puts it
// back.
int hide_stderr() {
    std::fflush(stderr);
    const int quiet = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (quiet < 0) return -1;
    const int saved = ::dup(STDERR_FILENO);
    if (saved >= 0) ::dup2(quiet, STDERR_FILENO);
    ::close(quiet);
    return saved;
}

void restore_stderr(int saved) {
    if (saved < 0) return;
    std::fflush(stderr);
    ::dup2(saved, STDERR_FILENO);
    ::close(saved);
}

// open_audio() opens the audio device for a tone; false when there is
// none (and then it is not looked for again).
bool open_audio() {
    if (audio != 0) return true;
    if (audio_missing) return false;
    // The sound libraries print their search for a device on standard
    // error; a machine without sound is normal here, so that text is hidden.
    const int saved_stderr = hide_stderr();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
        SDL_AudioSpec want{};
        SDL_AudioSpec have{};
        want.freq = AUDIO_RATE;
        want.format = AUDIO_S16SYS;
        want.channels = 1;
        want.samples = 512;
        audio = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
        if (audio == 0) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    audio_missing = audio == 0;
    restore_stderr(saved_stderr);
    return audio != 0;
}

// close_audio() closes the audio device and SDL's audio, so that no sound
// thread stays behind between tones.
void close_audio() {
    if (audio == 0) return;
    SDL_CloseAudioDevice(audio);
    audio = 0;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// window_play_tone(frequency, seconds) queues a square wave and returns
// when its time is over, keeping the window live meanwhile. Without audio
// (or for a frequency no one hears) the time passes in silence.
void window_play_tone(double frequency, double seconds) {
    // Step 1. Queue the samples of the wave.
    if (seconds > 0 && open_audio() && frequency >= 20 && frequency <= 20000) {
        const std::vector<int16_t> samples = square_wave(frequency, seconds);
        SDL_ClearQueuedAudio(audio);
        SDL_QueueAudio(audio, samples.data(), static_cast<Uint32>(samples.size() * sizeof(int16_t)));
        SDL_PauseAudioDevice(audio, 0);
    }
    // Step 2. Let the time of the tone pass, then let the device go.
    const Uint64 end = SDL_GetTicks64() + static_cast<Uint64>(std::max(0.0, seconds) * 1000.0 + 0.5);
    for (Uint64 now = SDL_GetTicks64(); now < end; now = SDL_GetTicks64())
        window_wait_events(static_cast<int>(end - now));
    close_audio();
}

// window_shutdown() closes audio, the window and SDL. A window destroyed
// from outside is left alone: touching it again would only raise errors.
void window_shutdown() {
    close_audio();
    if (window_lost) return;
    if (texture) SDL_DestroyTexture(texture);
    if (renderer) SDL_DestroyRenderer(renderer);
    if (window) SDL_DestroyWindow(window);
    texture = nullptr;
    renderer = nullptr;
    window = nullptr;
    SDL_Quit();
}

#ifdef TARNOLIS_HAVE_XLIB
// on_x_error(display, error) replaces Xlib's default reaction to an error,
// which ends the program at once: a window destroyed from outside (BadWindow)
// ends the input as the close button does, so the program quits through EN;
// other errors are reported and passed over.
int on_x_error(Display*, XErrorEvent* error) {
    if (error->error_code == BadWindow) {
        window_lost = true;
        keyboard::end_input();
    } else {
        std::fprintf(stderr, "tarnolis: X error %d (request %d) ignored\n", error->error_code, error->request_code);
    }
    return 0;
}

// on_x_connection_lost(display) replaces Xlib's reaction to a broken
// connection (the X server ended, as it does when a desktop session ends),
// which is to end the program through exit(): the exit handlers would then
// close the window on the dead connection, and an X call there can wait or
// spin on it for good. Nothing is left to save at this moment (every move
// and clock change is in the files when it is made, and the folder's lock
// goes with the process), so the program ends here at once, without
// another look at the display.
int on_x_connection_lost(Display* display) {
    window_lost = true;
    const char* name = display ? DisplayString(display) : nullptr;
    std::fprintf(stderr, "tarnolis: the connection to the display %s was lost; the game is kept as it was\n",
                 name ? name : "");
    std::_Exit(1);
}

// install_x_handlers(symbols) installs on_x_error and on_x_connection_lost
// through Xlib's functions found in symbols (a handle of dlopen, or
// RTLD_DEFAULT).
void install_x_handlers(void* symbols) {
    using SetHandler = XErrorHandler (*)(XErrorHandler);
    using SetIOHandler = XIOErrorHandler (*)(XIOErrorHandler);
    if (void* symbol = dlsym(symbols, "XSetErrorHandler")) reinterpret_cast<SetHandler>(symbol)(on_x_error);
    if (void* symbol = dlsym(symbols, "XSetIOErrorHandler"))
        reinterpret_cast<SetIOHandler>(symbol)(on_x_connection_lost);
}
#endif

// guard_against_lost_window() installs the X handlers when the window is an
// X11 window; Xlib is already loaded by SDL then, so it is looked up, not
// linked.
void guard_against_lost_window() {
#ifdef TARNOLIS_HAVE_XLIB
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver || std::strcmp(driver, "x11") != 0) return;
    install_x_handlers(RTLD_DEFAULT);
#endif
}

// guard_x_display_close() installs on_x_error before SDL opens the X
// display, loading Xlib for it where there is one. SDL keeps the handler it
// finds and puts it back just before it closes the display; an error
// reported at that moment, such as the BadWindow of a last wake-up SDL sent
// to the window it had just destroyed, then reaches on_x_error instead of
// Xlib's default, which would end the program with status 1.
void guard_x_display_close() {
#ifdef TARNOLIS_HAVE_XLIB
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) return;
    void* xlib = dlopen("libX11.so.6", RTLD_NOW | RTLD_GLOBAL);
    if (!xlib) return;
    install_x_handlers(xlib);
#endif
}

// invisible_video_driver() is the name of SDL's video driver when it shows
// nothing to anyone (offscreen, dummy), else nullptr.
const char* invisible_video_driver() {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver) return "none";
    for (const char* name : {"offscreen", "dummy", "evdev"})
        if (std::strcmp(driver, name) == 0) return driver;
    return nullptr;
}

// init_video_quietly() starts SDL's video. The display libraries SDL tries
// print their own complaints on standard error when there is no display
// (no XDG_RUNTIME_DIR, say); the program says it in its own words, so
// those are hidden.
bool init_video_quietly() {
    const int saved_stderr = hide_stderr();
    const bool started = SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0;
    restore_stderr(saved_stderr);
    return started;
}

}  // namespace

// start_window(scale) opens the window at the scale asked for, or else at
// the largest whole multiple of 640 x 480 that fits the screen, and
// installs it as the presenter.
bool start_window(int scale) {
    // Step 1. Start SDL's video and find the scale. A signal that ends a
    // program (TERM, HUP, INT) ends this one as it comes, as it ends the
    // headless program: SDL's own handlers would turn TERM and INT into a
    // quit event that is seen only at the next look at the keyboard (a
    // search looks between its root moves) and leave HUP alone. Nothing is
    // lost that way: every move and clock change is in the files when it
    // is made, and the folder's lock goes with the process.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    guard_x_display_close();
    if (!init_video_quietly()) {
        std::fprintf(stderr, "tarnolis: cannot open a window: %s (try --headless)\n", SDL_GetError());
        return false;
    }
    // Without a display SDL falls back to a driver that draws nowhere and
    // takes no keys: the program would run unseen until it is killed.
    if (const char* invisible = invisible_video_driver()) {
        std::fprintf(stderr,
                     "tarnolis: no display to open a window on (only SDL's '%s' video driver is left);\n"
                     "  to play without a window: tarnolis --headless --keys FILE\n",
                     invisible);
        SDL_Quit();
        return false;
    }
    // The window may be destroyed from outside as soon as it is mapped, even
    // while the renderer is still being made: guard against that first.
    guard_against_lost_window();
    SDL_Rect usable;
    if (scale < 1) {
        scale = 1;
        if (SDL_GetDisplayUsableBounds(0, &usable) == 0)
            scale = std::max(1, std::min(usable.w / console::WIDTH, usable.h / console::HEIGHT));
    }

    // Step 2. The window and its own surface (never one made by a GPU
    // renderer); where the video driver has none, a renderer (any that
    // works, software included) and the texture the framebuffer is copied
    // into.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
    window = SDL_CreateWindow("tarnolis", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, console::WIDTH * scale,
                              console::HEIGHT * scale, SDL_WINDOW_RESIZABLE);
    const bool has_surface = window && SDL_GetWindowSurface(window) != nullptr;
    if (window && !has_surface) {
        renderer = SDL_CreateRenderer(window, -1, 0);
        if (!renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
        if (renderer)
            texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                        console::WIDTH, console::HEIGHT);
    }
    if (!has_surface && !texture) {
        std::fprintf(stderr, "tarnolis: cannot open a window: %s (try --headless)\n", SDL_GetError());
        window_shutdown();
        return false;
    }
    SDL_SetWindowMinimumSize(window, console::WIDTH, console::HEIGHT);
    if (renderer) {
        SDL_RenderSetLogicalSize(renderer, console::WIDTH, console::HEIGHT);
        SDL_RenderSetIntegerScale(renderer, SDL_TRUE);
    }
    for (int i = 0; i < 16; ++i) argb[i] = 0xFF000000u | console::palette[i];
    SDL_StartTextInput();

    // Step 3. Hand the window to the core and show the first picture.
    install_window(WindowHooks{window_refresh, window_wait_events, window_idle_poll, window_play_tone,
                               window_shutdown});
    present(true);
    return true;
}

}  // namespace presenter

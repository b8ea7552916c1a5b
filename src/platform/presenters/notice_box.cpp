// The notice box: a small window of its own that shows a text to a program
// started from a desktop menu, which has no terminal for standard error,
// and waits for OK. The text is wrapped to fit the screen, and the box keeps
// itself above other windows: a window manager is asked to keep it on top,
// and without one (where nothing else would restack it) the box raises
// itself again while it waits, so that it never waits under another
// window. It is drawn with the program's own 8 x 16 font.
#include <SDL.h>
#include <dlfcn.h>

#if __has_include(<X11/Xlib.h>)
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#define TARNOLIS_NOTICE_XLIB 1
#endif

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/font.h"
#include "platform/presenters/notice_box.h"
#include "platform/presenters/window.h"

namespace presenter {

namespace {

// ---- constants ----

constexpr int GLYPH_WIDTH = 8;
constexpr int GLYPH_HEIGHT = 16;
constexpr int MARGIN = 16;           // pixels around the text and the button
constexpr int SCREEN_SPARE = 64;     // pixels of the screen left beside the box
constexpr int WIDEST_LINE = 72;      // characters of a line at most, on any screen
constexpr int NARROWEST_LINE = 20;   // characters of a line at least, on any screen
constexpr int BUTTON_WIDTH = 8 * GLYPH_WIDTH;
constexpr int BUTTON_HEIGHT = GLYPH_HEIGHT + 8;
constexpr Uint32 RAISE_MS = 500;     // how often the box raises itself while it waits
constexpr int BACKGROUND = 7;        // palette colours: light grey box, black text
constexpr int INK = 0;
constexpr int BUTTON_FACE = 15;

// ---- functions ----

// fill(surface, x, y, w, h, colour) paints a rectangle in a palette colour.
void fill(SDL_Surface* surface, int x, int y, int w, int h, int colour) {
    const SDL_Rect rect{x, y, w, h};
    const uint32_t rgb = console::palette[colour];
    SDL_FillRect(surface, &rect, SDL_MapRGB(surface->format, (rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF));
}

// draw_text(surface, x, y, text) writes the text in the program's font.
void draw_text(SDL_Surface* surface, int x, int y, const std::string& text) {
    for (size_t i = 0; i < text.size(); ++i) {
        const uint8_t* glyph = font_8x16[static_cast<unsigned char>(text[i])];
        for (int dy = 0; dy < GLYPH_HEIGHT; ++dy)
            for (int dx = 0; dx < GLYPH_WIDTH; ++dx)
                if (glyph[dy] & (0x80 >> dx))
                    fill(surface, x + static_cast<int>(i) * GLYPH_WIDTH + dx, y + dy, 1, 1, INK);
    }
}

// screen_width() is the width of the screen the box opens on; 640 when it
// cannot be told.
int screen_width() {
    SDL_Rect bounds;
    if (SDL_GetDisplayUsableBounds(0, &bounds) == 0 && bounds.w > 0) return bounds.w;
    return console::WIDTH;
}

// Where the box stands and how it is laid out.
struct Layout {
    std::vector<std::string> lines;
    int width = 0, height = 0;
    SDL_Rect button{};
};

// layout_of(text) wraps the text to the screen and places the button.
Layout layout_of(const std::string& text) {
    Layout layout;
    const int columns = std::clamp((screen_width() - SCREEN_SPARE - 2 * MARGIN) / GLYPH_WIDTH, NARROWEST_LINE,
                                   WIDEST_LINE);
    layout.lines = wrap_notice(text, columns);
    size_t longest = 0;
    for (const std::string& line : layout.lines) longest = std::max(longest, line.size());
    layout.width = std::max(static_cast<int>(longest) * GLYPH_WIDTH, BUTTON_WIDTH) + 2 * MARGIN;
    const int text_height = static_cast<int>(layout.lines.size()) * GLYPH_HEIGHT;
    layout.height = MARGIN + text_height + MARGIN + BUTTON_HEIGHT + MARGIN;
    layout.button = {(layout.width - BUTTON_WIDTH) / 2, MARGIN + text_height + MARGIN, BUTTON_WIDTH, BUTTON_HEIGHT};
    return layout;
}

// draw_box(window, layout) paints the text and the OK button; false when
// the window has no surface to paint on.
bool draw_box(SDL_Window* window, const Layout& layout) {
    SDL_Surface* surface = SDL_GetWindowSurface(window);
    if (!surface) return false;
    fill(surface, 0, 0, surface->w, surface->h, BACKGROUND);
    for (size_t i = 0; i < layout.lines.size(); ++i)
        draw_text(surface, MARGIN, MARGIN + static_cast<int>(i) * GLYPH_HEIGHT, layout.lines[i]);
    const SDL_Rect& b = layout.button;
    fill(surface, b.x - 1, b.y - 1, b.w + 2, b.h + 2, INK);
    fill(surface, b.x, b.y, b.w, b.h, BUTTON_FACE);
    draw_text(surface, b.x + (b.w - 2 * GLYPH_WIDTH) / 2, b.y + (b.h - GLYPH_HEIGHT) / 2, "OK");
    return SDL_UpdateWindowSurface(window) == 0;
}

// raise_without_focus(window) puts an X11 window above its siblings without
// taking the keyboard from the window that has it.
void raise_without_focus(SDL_Window* window) {
#ifdef TARNOLIS_NOTICE_XLIB
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
    using Raise = int (*)(Display*, Window);
    using Flush = int (*)(Display*);
    static void* raise = dlsym(RTLD_DEFAULT, "XRaiseWindow");
    static void* flush = dlsym(RTLD_DEFAULT, "XFlush");
    if (!raise || !flush) return;
    reinterpret_cast<Raise>(raise)(info.info.x11.display, info.info.x11.window);
    reinterpret_cast<Flush>(flush)(info.info.x11.display);
#else
    (void)window;
#endif
}

// closes_box(event, layout) tells whether the event is the user's OK:
// Enter, Esc or Space, a click on the button, or the window closed.
bool closes_box(const SDL_Event& event, const Layout& layout) {
    switch (event.type) {
    case SDL_QUIT: return true;
    case SDL_WINDOWEVENT: return event.window.event == SDL_WINDOWEVENT_CLOSE;
    case SDL_KEYDOWN: {
        const SDL_Keycode key = event.key.keysym.sym;
        return key == SDLK_RETURN || key == SDLK_KP_ENTER || key == SDLK_ESCAPE || key == SDLK_SPACE;
    }
    case SDL_MOUSEBUTTONUP: {
        const SDL_Point point{event.button.x, event.button.y};
        return event.button.button == SDL_BUTTON_LEFT && SDL_PointInRect(&point, &layout.button);
    }
    default: return false;
    }
}

// visible_driver() tells whether SDL's video shows its windows to anyone.
bool visible_driver() {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver) return false;
    for (const char* name : {"offscreen", "dummy", "evdev"})
        if (std::strcmp(driver, name) == 0) return false;
    return true;
}

}  // namespace

// wrap_notice(text, columns) breaks the text at blanks into lines of at
// most columns characters; a word longer than a line (a long folder path)
// is cut after a '/' where it has one within the line, else at the line's
// end.
std::vector<std::string> wrap_notice(const std::string& text, int columns) {
    const size_t width = static_cast<size_t>(std::max(columns, 1));
    std::vector<std::string> lines;
    std::string line;
    size_t at = 0;
    while (at < text.size()) {
        if (text[at] == ' ') {
            ++at;
            continue;
        }
        size_t end = text.find(' ', at);
        if (end == std::string::npos) end = text.size();
        std::string word = text.substr(at, end - at);
        at = end;
        while (!word.empty()) {
            const size_t room = line.empty() ? width : (line.size() + 1 < width ? width - line.size() - 1 : 0);
            if (word.size() <= room) {
                line += (line.empty() ? "" : " ") + word;
                word.clear();
            } else if (!line.empty()) {
                lines.push_back(line);
                line.clear();
            } else {
                size_t cut = word.rfind('/', width - 1);
                cut = cut == std::string::npos || cut == 0 ? width : cut + 1;
                lines.push_back(word.substr(0, cut));
                word.erase(0, cut);
            }
        }
    }
    if (!line.empty() || lines.empty()) lines.push_back(line);
    return lines;
}

// show_error_box(title, text) shows the notice box and waits until the user
// closes it; false, at once, when no box can be shown (no display, or a
// video driver that shows nothing), so that the program never waits for
// an OK that no one can give.
bool show_error_box(const char* title, const std::string& text) {
    const bool started_here = SDL_WasInit(SDL_INIT_VIDEO) == 0;
    if (started_here && SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) return false;
    bool shown = false;
    if (visible_driver()) {
        const Layout layout = layout_of(text);
        SDL_SetHint(SDL_HINT_X11_WINDOW_TYPE, "_NET_WM_WINDOW_TYPE_DIALOG");
        SDL_Window* box = SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, layout.width,
                                           layout.height, SDL_WINDOW_ALWAYS_ON_TOP | SDL_WINDOW_SKIP_TASKBAR);
        if (box && draw_box(box, layout)) {
            shown = true;
            SDL_RaiseWindow(box);
            Uint64 raised = SDL_GetTicks64();
            for (;;) {
                SDL_Event event;
                const bool got = SDL_WaitEventTimeout(&event, static_cast<int>(RAISE_MS)) != 0;
                if (got && closes_box(event, layout)) break;
                if (got && event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_EXPOSED)
                    draw_box(box, layout);
                if (SDL_GetTicks64() - raised >= RAISE_MS) {
                    raise_without_focus(box);
                    raised = SDL_GetTicks64();
                }
            }
        }
        if (box) SDL_DestroyWindow(box);
        // SDL reads the type again when it maps the window, so the hint
        // stays until the box is gone.
        SDL_ResetHint(SDL_HINT_X11_WINDOW_TYPE);
    }
    if (started_here) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    return shown;
}

}  // namespace presenter

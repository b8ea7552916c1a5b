// The smaller platform pieces: the random generator, tones, the printer, the
// PNG screenshot, and the headless runner as the whole program uses it.
#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/key_script.h"
#include "platform/keyboard.h"
#include "platform/png.h"
#include "platform/printer.h"
#include "platform/random.h"
#include "platform/sys_clock.h"
#include "platform/tone.h"
#include "support.h"

namespace {

// ---- random ----

TEST(Random, UniformInUnitIntervalRepeatableAndFixedBySeedOption) {
    random_gen::seed(12345);
    std::vector<float> first;
    double sum = 0;
    for (int i = 0; i < 20000; ++i) {
        // ASSERT rather than EXPECT stops the test at the first value out of range, instead of
        // reporting up to 20000 of them. The interval is half open: 0 may occur, 1 may not.
        const float v = random_gen::next();
        ASSERT_GE(v, 0.0f);
        ASSERT_LT(v, 1.0f);
        if (i < 10) first.push_back(v);
        sum += v;
    }
    // The mean of 20000 uniform values strays from 0.5 by about 0.002 (0.289 divided by the root
    // of 20000), so 0.02 leaves wide room for chance but still catches a skewed generator.
    EXPECT_NEAR(sum / 20000, 0.5, 0.02);
    random_gen::seed(12345);
    for (float v : first) EXPECT_EQ(random_gen::next(), v);
    random_gen::seed(54321);
    EXPECT_NE(random_gen::next(), first[0]);

    // Once the seed is fixed (--seed), the program's own seeding is ignored.
    random_gen::fix_seed(12345);
    // fix_seed() has already restarted the sequence at 12345. If seed(999) took effect, or even
    // restarted anything, the ten values below would differ. Nothing here lifts the fix again.
    random_gen::seed(999);
    for (float v : first) EXPECT_EQ(random_gen::next(), v);
}

// ---- tone ----

TEST(Tone, HeadlessToneTakesItsTimeOnTheVirtualClockAndIsRecorded) {
    sys_clock::use_real_time(false);
    // The count runs on for the whole process, so the test compares with its value beforehand and
    // not with zero.
    const int before = tone::count();
    const double start = sys_clock::elapsed();
    tone::play(140, 3 / 18.2);
    // The clock is compared with a tolerance because it is a difference of two readings, while the
    // recorded length below must be exactly the one passed in.
    EXPECT_NEAR(sys_clock::elapsed() - start, 3 / 18.2, 0.01);
    EXPECT_EQ(tone::count(), before + 1);
    EXPECT_DOUBLE_EQ(tone::last_frequency(), 140);
    EXPECT_DOUBLE_EQ(tone::last_duration(), 3 / 18.2);
    tone::play(440, -1);  // a nonsense length is no length
    EXPECT_DOUBLE_EQ(tone::last_duration(), 0);
    EXPECT_EQ(tone::count(), before + 2);
}

// ---- printer ----

TEST(Printer, AppendsToItsFileAndWritesThroughAtOnce) {
    TempDir dir;
    // The file has contents before the printer gets its path, which tells appending from starting
    // the file anew.
    write_file("tarnolis.prn", "earlier\n");
    printer::set_path("tarnolis.prn");
    printer::write("1.");
    printer::write("\te2-e4");
    EXPECT_EQ(read_file("tarnolis.prn"), "earlier\n1.\te2-e4");  // nothing held back
    printer::end_line();
    printer::set_path("other.prn");
    printer::write("x");
    printer::end_line();
    EXPECT_EQ(read_file("tarnolis.prn"), "earlier\n1.\te2-e4\n");
    EXPECT_EQ(read_file("other.prn"), "x\n");
}

TEST(Printer, UnwritablePrinterIsIgnoredWithoutStoppingTheGame) {
    TempDir dir;
    // The folder does not exist, so the file cannot be created. Both writes and the line end must
    // simply return, and their text is dropped: the file opened later holds "ok" and nothing of
    // "lost".
    printer::set_path("no-such-folder/printer");
    printer::write("lost");
    printer::end_line();
    printer::write("lost too");
    printer::set_path("tarnolis.prn");  // a new path is tried afresh
    printer::write("ok");
    EXPECT_EQ(read_file("tarnolis.prn"), "ok");
    printer::set_path("tarnolis.prn");
}

// ---- PNG ----

// read_png(path, width, height, pixels) decodes an RGB PNG; false on failure.
bool read_png(const std::string& path, unsigned& width, unsigned& height, std::vector<unsigned char>& pixels) {
    // libpng's simplified reader needs the structure zeroed and its version set before the first
    // call.
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
    // The format must be chosen after the header is read and before the size is computed, because
    // PNG_IMAGE_SIZE depends on it. With three bytes a pixel, 640 x 480 needs 921600 bytes.
    image.format = PNG_FORMAT_RGB;
    pixels.resize(PNG_IMAGE_SIZE(image));
    // A row stride of 0 means rows packed without gaps, top row first, which the index sums in the
    // tests rely on. This call releases libpng's own data on success and on failure, so no
    // png_image_free() follows.
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) return false;
    width = image.width;
    height = image.height;
    return true;
}

TEST(Png, FramebufferIsWrittenInPaletteColours) {
    TempDir dir;
    console::set_graphics_mode();
    console::pset(0, 0, 15);
    console::pset(639, 0, 12);
    console::pset(320, 479, 1);
    ASSERT_TRUE(png::write_png("screen.png"));
    unsigned width = 0, height = 0;
    std::vector<unsigned char> rgb;
    ASSERT_TRUE(read_png("screen.png", width, height, rgb));
    EXPECT_EQ(width, 640u);
    EXPECT_EQ(height, 480u);
    auto at = [&](int x, int y) {
        const size_t i = (static_cast<size_t>(y) * 640 + x) * 3;
        return (rgb[i] << 16) | (rgb[i + 1] << 8) | rgb[i + 2];
    };
    EXPECT_EQ(at(0, 0), 0xFFFFFF);
    EXPECT_EQ(at(639, 0), 0xFF5555);
    EXPECT_EQ(at(320, 479), 0x0000AA);
    EXPECT_EQ(at(1, 1), 0x000000);
    EXPECT_FALSE(png::write_png("no-such-folder/screen.png"));
}

// ---- the headless runner ----

// run(args, stdin_text) runs the program in the current folder and returns
// its exit status; last_err() is what it wrote to standard error.
RunResult last_run;
std::string last_err() { return last_run.err; }
int run(const std::string& args, const std::string& stdin_text = "") {
    last_run = run_tarnolis({.args = words(args), .input = stdin_text});
    return last_run.status;
}

TEST(Headless, ScriptEndsTheProgramAndTheScreenshotIsWritten) {
    TempDir dir;
    write_file("keys.txt", "# nothing but a few keys\nab<Enter><sleep:3>\n");
    EXPECT_EQ(run("--headless --keys keys.txt --screenshot shot.png"), 0) << last_err();
    unsigned width = 0, height = 0;
    std::vector<unsigned char> rgb;
    EXPECT_TRUE(read_png("shot.png", width, height, rgb));
    EXPECT_EQ(width, 640u);
}

// pixel_of(rgb, x, y) is the colour of a pixel of a decoded 640 x 480 picture.
int pixel_of(const std::vector<unsigned char>& rgb, int x, int y) {
    const size_t i = (static_cast<size_t>(y) * 640 + x) * 3;
    return (rgb[i] << 16) | (rgb[i + 1] << 8) | rgb[i + 2];
}

TEST(Headless, ShotIsTakenWhenTheProgramIsNextIdleNotWhileItIsBusy) {
    TempDir dir;
    // This test drives the script inside the test process, not through run(), so that it can draw
    // and change the keyboard context between single polls.
    std::vector<key_script::Item> items;
    std::string error;
    ASSERT_TRUE(key_script::parse("A<Enter><shot:mid.png>B", items, error)) << error;
    keyboard::reset();
    sys_clock::use_real_time(false);
    console::set_graphics_mode();
    keyboard::set_context(keyboard::Context::command_prompt);
    key_script::start(items);
    std::vector<int> typed;
    // A poll returns 0 when it has no key to give, so the loop keeps asking until both keys before
    // the shot have arrived.
    while (typed.size() < 2)
        if (int key = keyboard::poll()) typed.push_back(key);
    EXPECT_EQ(typed, (std::vector<int>{'A', keyboard::KEY_ENTER}));
    // The submitted line is at work: its empty polls take no picture of the
    // half-drawn screen.
    keyboard::set_context(keyboard::Context::other);
    console::pset(5, 5, 12);
    EXPECT_EQ(keyboard::poll(), 0);
    EXPECT_EQ(read_file("mid.png"), "") << "no picture while the program is busy";
    console::pset(6, 5, 14);  // what the command draws last
    keyboard::set_context(keyboard::Context::command_prompt);
    // Back at the prompt, this poll finds the program idle and takes the picture. It still returns
    // 0, and B is left for a later poll.
    EXPECT_EQ(keyboard::poll(), 0);
    unsigned width = 0, height = 0;
    std::vector<unsigned char> rgb;
    ASSERT_TRUE(read_png("mid.png", width, height, rgb));
    // Both pixels must be there: a picture taken on Enter would lack both, and one taken during
    // the busy poll would lack the second.
    EXPECT_EQ(pixel_of(rgb, 5, 5), 0xFF5555);
    EXPECT_EQ(pixel_of(rgb, 6, 5), 0xFFFF55);
    EXPECT_FALSE(key_script::exhausted());
    int key = 0;
    while ((key = keyboard::poll()) == 0) {
    }
    EXPECT_EQ(key, 'B');
    EXPECT_TRUE(key_script::exhausted());
    // The script and the keyboard are shared by the whole process, so both are put back for the
    // tests that follow.
    key_script::stop();
    keyboard::reset();
}

TEST(Headless, ShotKeepsAHelpPageThatTheEndOfTheScriptClears) {
    TempDir dir;
    write_file("keys.txt", "<F1><shot:help.png>");
    EXPECT_EQ(run("--headless --keys keys.txt --screenshot end.png"), 0) << last_err();
    unsigned width = 0, height = 0;
    std::vector<unsigned char> help, end;
    ASSERT_TRUE(read_png("help.png", width, height, help));
    ASSERT_TRUE(read_png("end.png", width, height, end));
    // The key text of the first help row stands in bright white at row 11,
    // column 55 in the picture, and is gone when the program has ended.
    auto white_pixels = [](const std::vector<unsigned char>& rgb) {
        int n = 0;
        for (int y = 160; y < 176; ++y)
            for (int x = 432; x < 472; ++x) n += pixel_of(rgb, x, y) == 0xFFFFFF;
        return n;
    };
    EXPECT_GT(white_pixels(help), 20);
    EXPECT_EQ(white_pixels(end), 0);
}

TEST(Headless, ScriptFromStandardInput) {
    TempDir dir;
    EXPECT_EQ(run("--headless --keys - --screenshot shot.png", "<Esc><Ctrl+X>"), 0) << last_err();
    EXPECT_FALSE(read_file("shot.png").empty());
}

TEST(Headless, BadScriptOrScreenshotPathStopsBeforeStarting) {
    TempDir dir;
    write_file("keys.txt", "AN<Enter>\n\n<Ctrl+Q><Fnord>\n");
    EXPECT_EQ(run("--headless --keys keys.txt --screenshot shot.png"), 2);
    EXPECT_NE(last_err().find("line 3: unknown key name <Fnord>"), std::string::npos) << last_err();
    EXPECT_EQ(read_file("shot.png"), "");
    EXPECT_EQ(read_file("tarnolis.ini"), "");  // nothing was started

    EXPECT_EQ(run("--headless --keys missing.txt"), 2);
    EXPECT_NE(last_err().find("missing.txt"), std::string::npos);

    write_file("ok.txt", "<Ctrl+X>");
    EXPECT_EQ(run("--headless --keys ok.txt --screenshot no-such-folder/shot.png"), 2);
    EXPECT_NE(last_err().find("screenshot"), std::string::npos);
}

}  // namespace

// The key-script reader on any text: it either gives steps that are all
// well formed or refuses with a message naming a line; it never crashes.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "support.h"
#include "platform/key_script.h"
#include "platform/keyboard.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text = fuzz::text_of(data, size);
    std::vector<key_script::Item> items;
    std::string error;
    if (!key_script::parse(text, items, error)) {
        if (error.rfind("line ", 0) != 0) std::abort();  // a refusal names its line
        return 0;
    }
    for (const key_script::Item& item : items) {
        switch (item.kind) {
        case key_script::Item::Kind::key:
            if (item.key <= 0 || (item.key > 255 && item.key < keyboard::KEY_F1) || item.key > keyboard::KEY_DEL)
                std::abort();
            break;
        case key_script::Item::Kind::sleep:
            if (!(item.seconds >= 0)) std::abort();
            break;
        case key_script::Item::Kind::shot:
            if (item.path.empty()) std::abort();
            break;
        case key_script::Item::Kind::wait:
            break;
        }
    }
    return 0;
}

// A hook is a global through which a lower layer calls the one above it
// (the search's poll, the full move list's stop, the book's random draw).
// A HookScope installs a value in a hook for its own lifetime and puts back
// what it found when it ends, also when an exception leaves the scope, so
// no caller restores a hook by hand:
//
//     HookScope<bool (*)()> polling(search_poll, poll_the_input);
//     search_root(limits);  // polls the input; afterwards the hook is as before
#pragma once

#include <utility>

template <typename Hook>
class HookScope {
public:
    HookScope(Hook& hook, Hook value) : hook_(hook), saved_(std::move(hook)) { hook_ = std::move(value); }
    ~HookScope() { hook_ = std::move(saved_); }
    HookScope(const HookScope&) = delete;
    HookScope& operator=(const HookScope&) = delete;

private:
    Hook& hook_;
    Hook saved_;
};

// The search driver.
#include "engine/driver.h"

uint64_t search_nodes = 0;

namespace {
SearchListener* installed_listener = nullptr;
}

void set_search_listener(SearchListener* listener) { installed_listener = listener; }
SearchListener* search_listener() { return installed_listener; }

void computer_move() {}
int16_t time_budget_for_level() { return 0; }
RootResult search_root(const RootLimits&) { return RootResult{}; }

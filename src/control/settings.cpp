#include "control/settings.h"

void settings_command(int) {}

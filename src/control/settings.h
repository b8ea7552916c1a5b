// The settings commands: square colours, orientation, level, printing and
// language.
#pragma once

void settings_command(int mode);

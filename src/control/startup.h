// Start-up.
#pragma once

// start_program() brings the program up and enters the command loop.
[[noreturn]] void start_program();

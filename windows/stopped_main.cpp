// The program's main under another name, for windows/stopped_program.cpp.
#define main tarnolis_main
#include "main.cpp"

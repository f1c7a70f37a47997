#pragma once
// The program's arguments as UTF-8 strings on every platform.
#include <string>
#include <vector>

// The arguments after the program's name. On Windows they are taken from the
// wide command line (argv there is in the ANSI code page, which cannot hold
// every file name), and the console prints UTF-8 while the program runs.
std::vector<std::string> utf8_arguments(int argc, char** argv);

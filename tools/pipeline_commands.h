#pragma once
// zelm-tool's commands for version control and scripts: text, build, diff,
// merge and stats. Each takes the words after its name and returns the exit
// status.
#include <string>
#include <vector>

int run_text(const std::vector<std::string>& args);
int run_build(const std::vector<std::string>& args);
int run_diff(const std::vector<std::string>& args);
int run_merge(const std::vector<std::string>& args);
int run_stats(const std::vector<std::string>& args);

// SPDX-License-Identifier: GPL-3.0-or-later
// Reading a command line the GNU way (getopt_long): long options with
// "=VALUE" or the value as the next argument, unambiguous abbreviations of
// long options, short options alone or bundled ("-rk", "-p1", "-p 1"),
// options anywhere among the operands, and "--" to end the options.
#pragma once

#include <string>
#include <vector>

namespace platform {

struct OptionDefinition {
  const char* longName;  // without the leading "--"; nullptr: short form only
  char shortName;        // 0: long form only
  bool takesValue;
  int id;
};

struct ParsedOption {
  int id;
  std::string value;
};

// arguments: without the program's name. On failure, returns false with a
// message in *error that names the offending option but never repeats its
// value (a value may be a secret typed in the wrong place).
bool ParseGnuOptions(const std::vector<std::string>& arguments,
                     const std::vector<OptionDefinition>& definitions,
                     std::vector<ParsedOption>* options, std::vector<std::string>* operands,
                     std::string* error);

}  // namespace platform

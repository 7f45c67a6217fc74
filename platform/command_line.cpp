// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/command_line.h"

#include <getopt.h>

#include <mutex>

namespace platform {
namespace {

// getopt_long's answer for the long option at index i of the table; above
// every character a short option can be.
constexpr int kLongOptionBase = 0x100;

// getopt_long keeps its position in process-wide variables; one parse at a
// time.
std::mutex& GetoptMutex() {
  static std::mutex mutex;
  return mutex;
}

// "--name=value" -> "--name": the value is never echoed.
std::string OptionNameOnly(const std::string& argument) {
  if (argument.rfind("--", 0) == 0) return argument.substr(0, argument.find('='));
  return argument.substr(0, 2);
}

}  // namespace

bool ParseGnuOptions(const std::vector<std::string>& arguments,
                     const std::vector<OptionDefinition>& definitions,
                     std::vector<ParsedOption>* options, std::vector<std::string>* operands,
                     std::string* error) {
  options->clear();
  operands->clear();
  // A leading ':' makes a missing value its own answer; a leading '-' keeps
  // operands in their place, returned as value 1, while options may still
  // come after them.
  std::string shortOptions = "-:";
  std::vector<option> longOptions;
  for (std::size_t i = 0; i < definitions.size(); ++i) {
    const OptionDefinition& definition = definitions[i];
    if (definition.longName)
      longOptions.push_back({definition.longName,
                             definition.takesValue ? required_argument : no_argument, nullptr,
                             kLongOptionBase + static_cast<int>(i)});
    if (definition.shortName) {
      shortOptions += definition.shortName;
      if (definition.takesValue) shortOptions += ':';
    }
  }
  longOptions.push_back({nullptr, 0, nullptr, 0});

  // getopt_long wants a writable argv of its own; it permutes it.
  std::vector<std::string> storage;
  storage.reserve(arguments.size() + 1);
  storage.emplace_back("program");
  storage.insert(storage.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (std::string& argument : storage) argv.push_back(argument.data());
  argv.push_back(nullptr);
  const int argc = static_cast<int>(storage.size());

  const std::lock_guard<std::mutex> lock(GetoptMutex());
  optind = 0;  // glibc: start a fresh scan
  opterr = 0;  // the messages are ours
  for (;;) {
    const int found =
        getopt_long(argc, argv.data(), shortOptions.c_str(), longOptions.data(), nullptr);
    if (found == -1) break;
    if (found == 1) {  // an operand among the options
      operands->emplace_back(optarg);
      continue;
    }
    if (found == '?' || found == ':') {
      // optopt: the short option's letter; 0 or one of ours for a long one,
      // which is then the argument just read.
      const bool isLong = optopt == 0 || optopt >= kLongOptionBase;
      const std::string name = isLong ? OptionNameOnly(argv[static_cast<std::size_t>(optind - 1)])
                                      : std::string("-") + static_cast<char>(optopt);
      if (found == ':')
        *error = "option '" + name + "' needs a value";
      else if (isLong && optopt != 0)
        *error = "option '" + name + "' takes no value";
      else
        *error = "unrecognized option '" + name + "'";
      return false;
    }
    int id = -1;
    if (found >= kLongOptionBase) {
      id = definitions[static_cast<std::size_t>(found - kLongOptionBase)].id;
    } else {
      for (const OptionDefinition& definition : definitions)
        if (definition.shortName == found) id = definition.id;
    }
    options->push_back({id, optarg ? std::string(optarg) : std::string()});
  }
  // Everything after "--".
  for (int i = optind; i < argc; ++i) operands->emplace_back(argv[static_cast<std::size_t>(i)]);
  return true;
}

}  // namespace platform

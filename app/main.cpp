// SPDX-License-Identifier: GPL-3.0-or-later
// Lockwren, the desktop application.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <cstdio>
#include <vector>

#include "app/command_line.h"
#include "app/lockwren_app.h"
#include "app/translations.h"
#include "platform/termination.h"

int main(int argc, char** argv) {
  // --help, --version and mistakes are answered before anything of the
  // window exists: no display is needed and no running window is asked.
  const app::CommandLine commandLine = app::ParseCommandLine(app::ArgumentsOf(argc, argv));
  switch (commandLine.request) {
    case app::CommandLine::Request::kHelp:
      std::fputs(app::HelpText().constData(), stdout);
      return 0;
    case app::CommandLine::Request::kVersion:
      std::fputs(app::VersionText().constData(), stdout);
      return 0;
    case app::CommandLine::Request::kUsageError:
      std::fputs(app::UsageText(commandLine.error).constData(), stderr);
      return app::kExitUsage;
    case app::CommandLine::Request::kWindow:
      break;
  }

  platform::MakeProcessNonDumpable();  // no key in a core dump
  // SIGTERM, SIGHUP and SIGINT end the window without leaving a partial file behind.
  platform::EndCleanlyOnSignals(nullptr);
  // Qt is given its own options and nothing else: the files are ours.
  std::vector<QByteArray> toolkitArguments = {QByteArray(argv[0])};
  toolkitArguments.insert(toolkitArguments.end(), commandLine.toolkitArguments.begin(),
                          commandLine.toolkitArguments.end());
  std::vector<char*> toolkitArgv;
  for (QByteArray& argument : toolkitArguments) toolkitArgv.push_back(argument.data());
  toolkitArgv.push_back(nullptr);
  int toolkitArgc = static_cast<int>(toolkitArguments.size());
  QApplication application(toolkitArgc, toolkitArgv.data());
  // The installed desktop file's name: window systems match the window to it.
  QGuiApplication::setDesktopFileName(QStringLiteral("example.hollowmere.lockwren"));
  app::InstallTranslations();
  app::CLockwrenApp lockwren;
  if (!lockwren.InitInstance(app::HandOverOf(commandLine, QFile::encodeName(QDir::currentPath()))))
    return lockwren.ExitCode();
  return application.exec();
}

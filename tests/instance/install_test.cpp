// SPDX-License-Identifier: GPL-3.0-or-later
// What `cmake --install` puts on the desktop: the programs, the desktop
// entry, the encrypted-file type and the icons; and that the desktop's own
// tools then take ".lwx" files for Lockwren's.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <map>
#include <set>

#include "app/about_dlg.h"

namespace {

// Result of one external program: exitCode stays -1 and err holds a note when the program did not
// finish normally, so any check on exitCode fails and prints that note.
struct ToolRun {
  int exitCode = -1;
  QByteArray out;
  QByteArray err;
};

// Starts the program directly, not through a shell, and waits up to five minutes; an empty
// environment leaves the child with the test's own environment.
ToolRun RunTool(const QString& program, const QStringList& arguments,
                const QProcessEnvironment& env = {}) {
  QProcess process;
  if (!env.isEmpty()) process.setProcessEnvironment(env);
  process.start(program, arguments);
  ToolRun run;
  // A program that cannot start, times out or crashes ends up here too, with the program's name in
  // err.
  if (!process.waitForFinished(300000) || process.exitStatus() != QProcess::NormalExit) {
    run.err = "did not finish: " + program.toUtf8();
    return run;
  }
  run.exitCode = process.exitCode();
  run.out = process.readAllStandardOutput();
  run.err = process.readAllStandardError();
  return run;
}

// One key of a desktop entry group, as written (no unescaping).
QString DesktopValue(const QString& file, const QString& group, const QString& key) {
  // An unreadable file gives an empty string, so callers' comparisons fail instead of crashing.
  QFile entry(file);
  if (!entry.open(QIODevice::ReadOnly | QIODevice::Text)) return {};
  QString current;
  for (const QByteArray& raw : entry.readAll().split('\n')) {
    const QString line = QString::fromUtf8(raw);
    // A line opening with '[' names the current group by dropping its first and last characters,
    // so "[Desktop Action visit-website]" gives "Desktop Action visit-website". Keys match on the
    // exact prefix key plus '=', so "Name[de]=" and "TryExec=" are not taken for "Name" or "Exec",
    // and "Exec = x" with blanks is missed. The first match in the group wins.
    if (line.startsWith('['))
      current = line.mid(1, line.size() - 2);
    else if (current == group && line.startsWith(key + '='))
      return line.mid(key.size() + 1);
  }
  // Group or key not found.
  return {};
}

// Each test gets its own temporary folder, which is removed with the fixture.
class InstallTest : public ::testing::Test {
 protected:
  // Without a valid folder every install path below would be meaningless.
  void SetUp() override { ASSERT_TRUE(m_tmp.isValid()); }
  // DESTDIR is dropped from the inherited environment so that only a destdir passed in here stages
  // the install; otherwise files go straight under the prefix.
  ToolRun Install(const QString& prefix, const QString& destdir = {}) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove("DESTDIR");
    if (!destdir.isEmpty()) env.insert("DESTDIR", destdir);
    return RunTool(CMAKE_COMMAND, {"--install", LOCKWREN_BUILD_DIR, "--prefix", prefix}, env);
  }
  QTemporaryDir m_tmp;
};

TEST_F(InstallTest, ThePrefixHoldsProgramsEntryTypeAndIcons) {
  // A prefix with a blank in it: the entry must still start the program.
  const QString prefix = m_tmp.path() + "/my apps";
  const ToolRun install = Install(prefix);
  // Prints cmake's output so a failed install shows why.
  ASSERT_EQ(install.exitCode, 0) << install.out.constData() << install.err.constData();

  for (const char* program : {"bin/lockwren", "bin/lockwren-cli"}) {
    const QFileInfo info(prefix + "/" + program);
    EXPECT_TRUE(info.isFile() && info.isExecutable()) << program;
  }
  const QString desktop = prefix + "/share/applications/example.hollowmere.lockwren.desktop";
  ASSERT_TRUE(QFile::exists(desktop));
  // This check fails only on output containing "error"; the later file-manager test also rejects
  // warnings.
  const ToolRun validate = RunTool("desktop-file-validate", {desktop});
  EXPECT_EQ(validate.exitCode, 0) << validate.out.constData() << validate.err.constData();
  EXPECT_FALSE(validate.out.contains("error")) << validate.out.constData();

  // The blank in the prefix forces quotes around the program path, for example "\"<tmp>/my
  // apps/bin/lockwren\" %F".
  EXPECT_EQ(DesktopValue(desktop, "Desktop Entry", "Exec"), "\"" + prefix + "/bin/lockwren\" %F");
  EXPECT_EQ(DesktopValue(desktop, "Desktop Entry", "MimeType"), "application/x-lockwren;");
  EXPECT_EQ(DesktopValue(desktop, "Desktop Entry", "Icon"), "lockwren");
  // Takes the fifth field of the Actions list, so "a;b;c;d;visit-website;" gives "visit-website";
  // the website action must therefore be listed fifth.
  const QString action = DesktopValue(desktop, "Desktop Entry", "Actions").section(';', 4, 4);
  ASSERT_EQ(action, "visit-website");
  EXPECT_EQ(DesktopValue(desktop, "Desktop Action " + action, "Name"), "Visit Lockwren website");
  // The same page the about box links to.
  EXPECT_EQ(DesktopValue(desktop, "Desktop Action " + action, "Exec"),
            "xdg-open " + app::CAboutDlg::WebsiteUrl());

  // The type definition is checked by plain substrings, not parsed, so quoting and spelling must
  // match exactly as written.
  QFile mime(prefix + "/share/mime/packages/lockwren.xml");
  ASSERT_TRUE(mime.open(QIODevice::ReadOnly));
  const QByteArray definition = mime.readAll();
  for (const char* part :
       {"type=\"application/x-lockwren\"", "<comment>Lockwren File</comment>", "pattern=\"*.lwx\"",
        "case-sensitive=\"false\"", "name=\"application-x-lockwren\""})
    EXPECT_TRUE(definition.contains(part)) << part;

  // The manuals, the completions where each shell looks, and what software
  // centres read, under the desktop entry's ID.
  for (const char* file : {"share/man/man1/lockwren.1", "share/man/man1/lockwren-cli.1",
                           "share/bash-completion/completions/lockwren-cli",
                           "share/fish/vendor_completions.d/lockwren-cli.fish",
                           "share/zsh/site-functions/_lockwren-cli",
                           "share/metainfo/example.hollowmere.lockwren.metainfo.xml"})
    EXPECT_TRUE(QFileInfo(prefix + "/" + file).isFile()) << file;
  // man -l renders the installed page from its path; the rendered text must mention --keep-going.
  const ToolRun manual = RunTool("man", {"-l", prefix + "/share/man/man1/lockwren-cli.1"});
  EXPECT_EQ(manual.exitCode, 0) << manual.err.constData();
  EXPECT_TRUE(manual.out.contains("--keep-going")) << manual.out.constData();

  const QString hicolor = prefix + "/share/icons/hicolor";
  EXPECT_TRUE(QFile::exists(hicolor + "/scalable/apps/lockwren.svg"));
  EXPECT_TRUE(QFile::exists(hicolor + "/scalable/mimetypes/application-x-lockwren.svg"));
  // Eight sizes for both the program and the file-type icon. For example, size 48 checks
  // ".../48x48/apps/lockwren.png" for a 48×48 PNG. A missing file gives an empty format and fails.
  for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
    for (const char* icon : {"apps/lockwren.png", "mimetypes/application-x-lockwren.png"}) {
      const QString file = hicolor + QStringLiteral("/%1x%1/").arg(size) + icon;
      QImageReader reader(file);
      EXPECT_EQ(reader.format(), QByteArray("png")) << file.toStdString();
      EXPECT_EQ(reader.size(), QSize(size, size)) << file.toStdString();
    }
  }
}

TEST_F(InstallTest, TheDesktopTakesLwxFilesForLockwrensAfterAUserInstall) {
  // As a user installs into ~/.local: the prefix's share folder is the
  // user's data folder, and installing brought the caches up to date.
  const QString prefix = m_tmp.path() + "/home/.local";
  const ToolRun install = Install(prefix);
  ASSERT_EQ(install.exitCode, 0) << install.out.constData() << install.err.constData();

  // Starts from an empty environment so that only these variables reach xdg-mime. HOME and the XDG
  // folders point into the temporary folder, and XDG_DATA_DIRS is limited to /usr/share, so the
  // type and handler can only come from the freshly installed share folder and not from the user's
  // real settings.
  QProcessEnvironment env;
  env.insert("PATH", qEnvironmentVariable("PATH"));
  env.insert("HOME", m_tmp.path() + "/home");
  env.insert("XDG_DATA_HOME", prefix + "/share");
  env.insert("XDG_DATA_DIRS", "/usr/share");
  env.insert("XDG_CONFIG_HOME", m_tmp.path() + "/home/.config");
  QDir().mkpath(m_tmp.path() + "/files");
  // One lower-case and one upper-case suffix cover the case-insensitive pattern. The files are
  // empty, so the type must come from the name alone.
  for (const char* name : {"report_pdf.lwx", "UPPER_TXT.LWX"}) {
    const QString file = m_tmp.path() + "/files/" + name;
    QFile(file).open(QIODevice::WriteOnly);
    const ToolRun type = RunTool("xdg-mime", {"query", "filetype", file}, env);
    EXPECT_EQ(type.exitCode, 0) << type.err.constData();
    EXPECT_EQ(type.out.trimmed(), QByteArray("application/x-lockwren")) << name;
  }
  // The answer is the desktop ID, not a path.
  const ToolRun handler = RunTool("xdg-mime", {"query", "default", "application/x-lockwren"}, env);
  EXPECT_EQ(handler.exitCode, 0) << handler.err.constData();
  EXPECT_EQ(handler.out.trimmed(), QByteArray("example.hollowmere.lockwren.desktop"));
}

TEST_F(InstallTest, PackageBuildsGetTheFinalPathsAndNoCaches) {
  const QString stage = m_tmp.path() + "/stage";
  // Staged under stage/usr, while the installed entry must name the final /usr path; without a
  // blank, the path needs no quotes.
  const ToolRun install = Install("/usr", stage);
  ASSERT_EQ(install.exitCode, 0) << install.out.constData() << install.err.constData();
  const QString desktop = stage + "/usr/share/applications/example.hollowmere.lockwren.desktop";
  EXPECT_EQ(DesktopValue(desktop, "Desktop Entry", "Exec"), "/usr/bin/lockwren %F");
  // A package's service menus belong to root, which is what KDE asks of
  // them; they need not be executable.
  EXPECT_FALSE(QFileInfo(stage + "/usr/share/kio/servicemenus/lockwren.desktop").isExecutable());
  EXPECT_TRUE(QFile::exists(stage + "/usr/share/mime/packages/lockwren.xml"));
  // For the /usr prefix, zsh completion goes to vendor-completions; the user prefix above uses
  // site-functions.
  EXPECT_TRUE(QFile::exists(stage + "/usr/share/zsh/vendor-completions/_lockwren-cli"));
  // The package manager's triggers build these on the target system.
  EXPECT_FALSE(QFile::exists(stage + "/usr/share/mime/mime.cache"));
  EXPECT_FALSE(QFile::exists(stage + "/usr/share/applications/mimeinfo.cache"));
}

// An Exec line as desktop environments read it: arguments
// split at blanks, double-quoted ones with their escapes undone, %F
// replaced by the files, one argument each.
QStringList ExpandExec(const QString& exec, const QStringList& files) {
  // Only blanks split, and repeated blanks give no empty arguments. The any flag marks an argument
  // as started, so a quoted "" still yields one empty argument. Backslashes escape only inside
  // quotes. For example, "\"/x y/lw\" %F" with files {a, b} gives ["/x y/lw", "a", "b"].
  QStringList arguments;
  QString current;
  bool quoted = false, any = false;
  for (int i = 0; i < exec.size(); ++i) {
    const QChar c = exec[i];
    if (quoted) {
      // A backslash at the very end falls through and is kept literally.
      if (c == '\\' && i + 1 < exec.size()) {
        current += exec[++i];
      } else if (c == '"') {
        quoted = false;
      } else {
        current += c;
      }
    } else if (c == '"') {
      quoted = any = true;
    } else if (c == ' ') {
      if (any) arguments << current;
      current.clear();
      any = false;
    } else {
      current += c;
      any = true;
    }
  }
  if (any) arguments << current;
  QStringList expanded;
  for (const QString& argument : arguments) {
    // Only a standalone %F is replaced; other field codes, and %F inside a longer argument, stay
    // as written.
    if (argument == "%F")
      expanded << files;
    else
      expanded << argument;
  }
  return expanded;
}

// The actions of a desktop file: their names and Exec lines.
std::vector<std::pair<QString, QString>> DesktopActions(const QString& file) {
  // Action IDs follow the order of the Actions list. The empty field after a trailing ';' and the
  // website action are skipped, leaving only the file operations, each paired as Name and Exec
  // from its own group.
  std::vector<std::pair<QString, QString>> actions;
  for (const QString& id : DesktopValue(file, "Desktop Entry", "Actions").split(';')) {
    if (id.isEmpty() || id == "visit-website") continue;
    actions.emplace_back(DesktopValue(file, "Desktop Action " + id, "Name"),
                         DesktopValue(file, "Desktop Action " + id, "Exec"));
  }
  return actions;
}

// Each action of each file manager, read by the tool of its format and run
// as that file manager runs it, hands its operation and its files to the
// running window, which logs what it takes.
TEST_F(InstallTest, EveryFileManagerActionHandsItsFilesToTheWindow) {
  const QString prefix = m_tmp.path() + "/my apps";
  const ToolRun install = Install(prefix);
  ASSERT_EQ(install.exitCode, 0) << install.out.constData() << install.err.constData();
  const QString share = prefix + "/share";
  const QString entry = share + "/applications/example.hollowmere.lockwren.desktop";
  const QStringList serviceMenus = {share + "/kio/servicemenus/lockwren.desktop",
                                    share + "/kio/servicemenus/lockwren-decrypt.desktop"};
  const QString extension = share + "/nautilus-python/extensions/lockwren.py";

  // KDE runs the service menus of a user's own install only when they are
  // executable.
  for (const QString& menu : serviceMenus)
    EXPECT_TRUE(QFileInfo(menu).isExecutable()) << menu.toStdString();
  // The syntax, each format with its own tool.
  for (const QString& file : QStringList{entry} + serviceMenus) {
    // Stricter than the first test: any output, including a warning, fails.
    const ToolRun validate = RunTool("desktop-file-validate", {file});
    EXPECT_EQ(validate.exitCode, 0) << file.toStdString() << validate.out.constData();
    EXPECT_TRUE(validate.out.isEmpty()) << validate.out.constData();
  }
  // ast.parse checks only the syntax of the extension, without importing any Nautilus module.
  const ToolRun compiled = RunTool(
      SYSTEM_PYTHON, {"-c", "import ast, sys; ast.parse(open(sys.argv[1]).read())", extension});
  EXPECT_EQ(compiled.exitCode, 0) << compiled.err.constData();
  // Each output line is tab-separated; only lines with exactly four fields are used, taking the
  // first three as kind, name and Exec, so the trailing empty line is skipped.
  const ToolRun keyfiles = RunTool(SYSTEM_PYTHON, {ACTIONS_SCRIPT, "keyfiles", prefix});
  ASSERT_EQ(keyfiles.exitCode, 0) << keyfiles.err.constData();

  struct Action {
    QString kind, name, exec;
  };
  std::vector<Action> actions;
  for (const auto& [name, exec] : DesktopActions(entry)) actions.push_back({"entry", name, exec});
  for (const QString& menu : serviceMenus)
    for (const auto& [name, exec] : DesktopActions(menu))
      actions.push_back({"dolphin", name, exec});
  for (const QByteArray& line : keyfiles.out.split('\n')) {
    const QStringList fields = QString::fromUtf8(line).split('\t');
    if (fields.size() == 4) actions.push_back({fields[0], fields[1], fields[2]});
  }
  // The same four entries everywhere, each running its own switch.
  const std::map<QString, QString> operationOf = {{"Encrypt with Lockwren", "encrypt"},
                                                  {"Decrypt with Lockwren", "decrypt"},
                                                  {"SHA-256 hash (Lockwren)", "hash"},
                                                  {"Wipe with Lockwren…", "wipe"}};
  // operator[] gives a kind with no actions an empty set, so a missing file manager fails the
  // comparison below.
  std::map<QString, std::set<QString>> namesOf;
  for (const Action& action : actions) namesOf[action.kind].insert(action.name);
  for (const QString kind : {"entry", "dolphin", "nemo", "file-manager"}) {
    std::set<QString> expected;
    for (const auto& [name, operation] : operationOf) expected.insert(name);
    EXPECT_EQ(namesOf[kind], expected) << kind.toStdString();
  }

  // The installed window, running.
  QDir().mkpath(m_tmp.path() + "/run");
  // Qt expects XDG_RUNTIME_DIR to be readable only by its owner.
  QFile::setPermissions(m_tmp.path() + "/run",
                        QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("XDG_RUNTIME_DIR", m_tmp.path() + "/run");
  env.insert("XDG_CONFIG_HOME", m_tmp.path() + "/config");
  // Offscreen needs no display. The logging rule and the bare message pattern make the window
  // write lines that start directly with "instance\t" or "received\t".
  env.insert("QT_QPA_PLATFORM", "offscreen");
  env.insert("QT_LOGGING_RULES", "lockwren.instance.info=true");
  env.insert("QT_MESSAGE_PATTERN", "%{message}");
  const QString log = m_tmp.path() + "/window.log";
  // Rereads the whole log on each call and strips the 9-byte "received\t" prefix, so
  // "received\tencrypt\t/a\t/b" becomes "encrypt\t/a\t/b".
  auto received = [&log] {
    QFile file(log);
    std::vector<QString> lines;
    if (!file.open(QIODevice::ReadOnly)) return lines;
    for (const QByteArray& line : file.readAll().split('\n'))
      if (line.startsWith("received\t")) lines.push_back(QString::fromUtf8(line.mid(9)));
    return lines;
  };
  QProcess window;
  window.setProcessEnvironment(env);
  window.setStandardErrorFile(log);
  window.start(prefix + "/bin/lockwren", {});
  // The first "instance\t" line is taken as the sign that the window is up; the actions below
  // depend on it.
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        QFile file(log);
        return file.open(QIODevice::ReadOnly) && file.readAll().contains("instance\t");
      },
      60000));

  QDir().mkpath(m_tmp.path() + "/files");
  // The blank checks that a file name stays one argument from Exec expansion through to the
  // window.
  const QString plain = m_tmp.path() + "/files/a b.txt";
  const QString encrypted = m_tmp.path() + "/files/c_txt.lwx";
  for (const QString& file : {plain, encrypted}) QFile(file).open(QIODevice::WriteOnly);
  // Decrypt and hash get only the encrypted file; encrypt and wipe get both files.
  auto filesFor = [&](const QString& operation) {
    if (operation == "decrypt" || operation == "hash") return QStringList{encrypted};
    return QStringList{plain, encrypted};
  };
  // Counts handoffs so far. Each one waits until the log holds that many received lines, then
  // compares the newest line.
  size_t expectedCount = 0;
  for (const Action& action : actions) {
    SCOPED_TRACE((action.kind + ": " + action.name).toStdString());
    // A name outside the four operations gives an empty operation and stops the test.
    const QString operation = operationOf.count(action.name) ? operationOf.at(action.name) : "";
    ASSERT_FALSE(operation.isEmpty());
    const QStringList command = ExpandExec(action.exec, filesFor(operation));
    ASSERT_GE(command.size(), 2);
    EXPECT_EQ(command[0], prefix + "/bin/lockwren");
    QProcess start;
    start.setProcessEnvironment(env);
    // Uses the same environment as the window, so that this second start shares its runtime
    // folder. The started process must exit 0 within two minutes.
    start.start(command[0], command.mid(1));
    ASSERT_TRUE(start.waitForFinished(120000));
    EXPECT_EQ(start.exitCode(), 0) << start.readAllStandardError().constData();
    ++expectedCount;
    ASSERT_TRUE(QTest::qWaitFor([&] { return received().size() >= expectedCount; }, 30000));
    // For a decrypt action this expects "decrypt\t<tmp>/files/c_txt.lwx".
    EXPECT_EQ(received().back(), (QStringList(operation) + filesFor(operation)).join('\t'));
  }
  // Nautilus' entries for one plain file, one encrypted file and both, and
  // what a click on each hands over.
  const std::vector<std::pair<QStringList, QStringList>> offered = {
      {{plain}, {"Encrypt with Lockwren", "SHA-256 hash (Lockwren)", "Wipe with Lockwren…"}},
      {{encrypted},
       {"Encrypt with Lockwren", "Decrypt with Lockwren", "SHA-256 hash (Lockwren)",
        "Wipe with Lockwren…"}},
      {{plain, encrypted}, {"Encrypt with Lockwren", "Wipe with Lockwren…"}},
  };
  // Labels are compared as a list, so the script must print them in this order. Listing needs no
  // environment of its own; clicking does.
  for (const auto& [files, labels] : offered) {
    const ToolRun menu =
        RunTool(SYSTEM_PYTHON, QStringList{ACTIONS_SCRIPT, "nautilus", prefix} + files);
    ASSERT_EQ(menu.exitCode, 0) << menu.err.constData();
    EXPECT_EQ(QString::fromUtf8(menu.out).split('\n', Qt::SkipEmptyParts), labels);
  }
  for (const auto& [name, operation] : operationOf) {
    SCOPED_TRACE(("nautilus: " + name).toStdString());
    // --activate runs the named entry with the window's environment, so its files reach the
    // running window.
    const ToolRun click = RunTool(SYSTEM_PYTHON,
                                  QStringList{ACTIONS_SCRIPT, "nautilus", prefix} +
                                      filesFor(operation) + QStringList{"--activate", name},
                                  env);
    ASSERT_EQ(click.exitCode, 0) << click.err.constData();
    ++expectedCount;
    ASSERT_TRUE(QTest::qWaitFor([&] { return received().size() >= expectedCount; }, 30000));
    EXPECT_EQ(received().back(), (QStringList(operation) + filesFor(operation)).join('\t'));
  }
  // Nothing was touched: each operation waits in its dialog.
  EXPECT_EQ(QDir(m_tmp.path() + "/files").entryList(QDir::Files, QDir::Name),
            QStringList({"a b.txt", "c_txt.lwx"}));
  // The window does not exit on its own, so it is killed and waited for before the temporary
  // folder goes away.
  window.kill();
  window.waitForFinished(30000);
}

}  // namespace

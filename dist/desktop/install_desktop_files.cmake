# SPDX-License-Identifier: GPL-3.0-or-later
# Runs at install time: writes the desktop entry and the file managers'
# actions for the prefix being installed to (they name the program by its
# installed path), installs them, and brings the prefix's caches up to date.
#
# LOCKWREN_DESKTOP_FILES: entries "template|folder under the data folder|
# installed name|mode", mode "plain", or "user-executable" for files that
# KDE runs only when they are executable or belong to root.

if(IS_ABSOLUTE "${LOCKWREN_BINDIR}")
  set(bindir "${LOCKWREN_BINDIR}")
else()
  set(bindir "${CMAKE_INSTALL_PREFIX}/${LOCKWREN_BINDIR}")
endif()
if(IS_ABSOLUTE "${LOCKWREN_DATADIR}")
  set(datadir "${LOCKWREN_DATADIR}")
else()
  set(datadir "${CMAKE_INSTALL_PREFIX}/${LOCKWREN_DATADIR}")
endif()

# Exec= quoting: a path with blanks or reserved characters goes in double
# quotes, with the four characters that need it escaped.
set(exec "${bindir}/lockwren")
if(exec MATCHES "[] \t\n\"'\\\\><~|&;$*?#()`[]")
  string(REPLACE "\\" "\\\\\\\\" exec "${exec}")
  string(REPLACE "\"" "\\\\\"" exec "${exec}")
  string(REPLACE "`" "\\\\`" exec "${exec}")
  string(REPLACE "$" "\\\\$" exec "${exec}")
  set(exec "\"${exec}\"")
endif()
set(LOCKWREN_EXEC "${exec}")
# The same path as a Python string literal.
set(program "${bindir}/lockwren")
string(REPLACE "\\" "\\\\" program "${program}")
string(REPLACE "\"" "\\\"" program "${program}")
set(LOCKWREN_PROGRAM_PY "\"${program}\"")

# One set of files per destination, so that installs into two prefixes at
# once do not write over each other's.
string(MD5 destination "$ENV{DESTDIR}|${datadir}|${exec}")
set(plain OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
set(executable ${plain} OWNER_EXECUTE GROUP_EXECUTE WORLD_EXECUTE)
foreach(item ${LOCKWREN_DESKTOP_FILES})
  string(REPLACE "|" ";" fields "${item}")
  list(GET fields 0 template)
  list(GET fields 1 folder)
  list(GET fields 2 name)
  list(GET fields 3 mode)
  set(output "${LOCKWREN_DESKTOP_OUTPUT_DIR}/${destination}/${folder}/${name}")
  configure_file("${template}" "${output}" @ONLY)
  set(permissions ${plain})
  # A package's files belong to root; a user's own install must be executable.
  if(mode STREQUAL "user-executable" AND "$ENV{DESTDIR}" STREQUAL "")
    set(permissions ${executable})
  endif()
  # file(INSTALL) puts DESTDIR in front by itself.
  file(INSTALL "${output}" DESTINATION "${datadir}/${folder}" FILE_PERMISSIONS ${permissions})
endforeach()

# Package builds (DESTDIR) leave the caches to the package manager.
if(LOCKWREN_UPDATE_DESKTOP_CACHES AND "$ENV{DESTDIR}" STREQUAL "")
  find_program(update_mime update-mime-database)
  find_program(update_desktop update-desktop-database)
  find_program(update_icons gtk-update-icon-cache)
  if(update_mime)
    message(STATUS "Updating ${datadir}/mime")
    execute_process(COMMAND "${update_mime}" "${datadir}/mime" RESULT_VARIABLE ignored)
  endif()
  if(update_desktop)
    message(STATUS "Updating ${datadir}/applications")
    execute_process(COMMAND "${update_desktop}" -q "${datadir}/applications" RESULT_VARIABLE ignored)
  endif()
  if(update_icons AND EXISTS "${datadir}/icons/hicolor/index.theme")
    execute_process(COMMAND "${update_icons}" -q -t -f "${datadir}/icons/hicolor" RESULT_VARIABLE ignored)
  endif()
endif()

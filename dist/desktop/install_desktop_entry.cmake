# Runs at install time: writes the desktop entry for the prefix being
# installed to, installs it, and brings the prefix's caches up to date.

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
# One entry per destination, so that installs into two prefixes at once
# do not write over each other's.
string(MD5 destination "$ENV{DESTDIR}|${datadir}|${exec}")
set(entry "${LOCKWREN_DESKTOP_OUTPUT_DIR}/${destination}/${LOCKWREN_APP_ID}.desktop")
configure_file("${LOCKWREN_DESKTOP_TEMPLATE}" "${entry}" @ONLY)
# file(INSTALL) puts DESTDIR in front by itself.
file(INSTALL "${entry}" DESTINATION "${datadir}/applications")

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

# Run by cmake --install: writes the programs' desktop entries under the prefix given at install
# time, naming the installed programs by their absolute paths (a prefix such as ~/.local/bin is
# often not on the desktop's PATH), then lets the desktop read the new file types and entries
# when the databases' tools are installed and nothing is staged under DESTDIR.
#
# Set by the install rule: HESKO_DESKTOP_SOURCE (cmake/desktop, one <program>.desktop.in each),
# HESKO_DESKTOP_PROGRAMS, HESKO_INSTALL_BINDIR and HESKO_INSTALL_DATADIR (relative to the prefix).

# The program as the first word of Exec: in double quotes with '"', '`', '$' and '\' escaped
# inside them and '%' doubled, then the string escape of the whole value (backslashes doubled),
# as the viewer writes its own entry.
function(hesko_exec_program program out)
  string(REPLACE "\\" "\\\\" quoted "${program}")
  foreach(special "\"" "`" "$")
    string(REPLACE "${special}" "\\${special}" quoted "${quoted}")
  endforeach()
  string(REPLACE "%" "%%" quoted "${quoted}")
  string(REPLACE "\\" "\\\\" quoted "\"${quoted}\"")
  set(${out} "${quoted}" PARENT_SCOPE)
endfunction()

set(applications "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/${HESKO_INSTALL_DATADIR}/applications")
file(MAKE_DIRECTORY "${applications}")
foreach(program IN LISTS HESKO_DESKTOP_PROGRAMS)
  hesko_exec_program("${CMAKE_INSTALL_PREFIX}/${HESKO_INSTALL_BINDIR}/${program}" HESKO_EXEC)
  message(STATUS "Installing: ${applications}/${program}.desktop")
  configure_file("${HESKO_DESKTOP_SOURCE}/${program}.desktop.in" "${applications}/${program}.desktop" @ONLY)
endforeach()

if("$ENV{DESTDIR}" STREQUAL "")
  set(data "${CMAKE_INSTALL_PREFIX}/${HESKO_INSTALL_DATADIR}")
  find_program(HESKO_UPDATE_MIME update-mime-database)
  find_program(HESKO_UPDATE_DESKTOP update-desktop-database)
  if(HESKO_UPDATE_MIME)
    execute_process(COMMAND "${HESKO_UPDATE_MIME}" "${data}/mime" OUTPUT_QUIET ERROR_QUIET)
  endif()
  if(HESKO_UPDATE_DESKTOP)
    execute_process(COMMAND "${HESKO_UPDATE_DESKTOP}" "${data}/applications" OUTPUT_QUIET ERROR_QUIET)
  endif()
endif()

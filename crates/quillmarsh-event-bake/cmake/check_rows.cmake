# Writes the rows of a check table from its list of checks and the sources that define them, so that
# no line or column is kept by hand. The build runs it whenever the list or a source changes:
#
#   cmake -DCHECK_LIST=<list file> -DSOURCE_ROOT=<root of the source tree>
#         -DMODULE_DIR=<directory of the module sources, from SOURCE_ROOT> -DMODULES=<m1,m2,...>
#         -DOUTPUT=<rows file> -P check_rows.cmake
#
# The list declares each check as `void name();` on a line of its own inside a block opened by
# `namespace [outer::]module::tests {`, in ascending byte order of the registered names
# `module::tests::name`. Module m's checks are defined in MODULE_DIR/m.cpp, after the line that
# opens its `tests` namespace, each as `void name() {` at the start of a line; nothing else there
# may have that form. A check's line must be the only line of the whole of m.cpp that begins with
# its `void name() {`: a copy in a comment, in a disabled block or in a second definition would
# leave its row with two candidates. Every mismatch between the two fails the run with its place
# named: a check listed but not defined, defined but not listed, defined on more than one line
# (both lines named), listed twice or out of order, or listed under a module that is not one of
# MODULES.
#
# OUTPUT holds one row per check, in list order:
#   QM_CHECK_ROW(module, name, "MODULE_DIR/module.cpp", line, column)
# where line and column (from 1) are those of the first character of the name in its definition.
# OUTPUT is rewritten only when its text changes.
cmake_minimum_required(VERSION 3.25)

foreach(var CHECK_LIST SOURCE_ROOT MODULE_DIR MODULES OUTPUT)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "check_rows.cmake needs -D${var}=...")
  endif()
endforeach()
string(REPLACE "," ";" modules "${MODULES}")
file(RELATIVE_PATH list_name "${SOURCE_ROOT}" "${CHECK_LIST}")
set(errors "")

# The registered names, in list order. A declaration belongs to the namespace opened last.
file(READ "${CHECK_LIST}" text)
string(REGEX MATCHALL "\nnamespace [A-Za-z0-9_:]+ {|\nvoid [A-Za-z0-9_]+\\(\\);" items "\n${text}")
set(names "")
set(module "")
foreach(item IN LISTS items)
  if(item MATCHES "^\nnamespace ([A-Za-z0-9_:]*::)?([A-Za-z0-9_]+)::tests {$")
    set(module "${CMAKE_MATCH_2}")
  elseif(item MATCHES "^\nnamespace ")
    set(module "")
  elseif(item MATCHES "^\nvoid ([A-Za-z0-9_]+)")
    set(name "${module}::tests::${CMAKE_MATCH_1}")
    if(module STREQUAL "")
      string(APPEND errors "\n  ${list_name}: ${CMAKE_MATCH_1} is declared outside a module's "
        "tests namespace")
    elseif(NOT module IN_LIST modules)
      string(APPEND errors "\n  ${list_name}: ${name} names a module without a source of its own "
        "(the modules are ${MODULES})")
    elseif(name IN_LIST names)
      string(APPEND errors "\n  ${list_name}: ${name} is listed twice")
    else()
      list(LENGTH names count)
      if(count GREATER 0)
        list(GET names -1 previous)
        if(NOT previous STRLESS name)
          string(APPEND errors "\n  ${list_name}: ${name} must come before ${previous}: the list "
            "is in ascending byte order")
        endif()
      endif()
      list(APPEND names "${name}")
    endif()
  endif()
endforeach()
if(names STREQUAL "" AND errors STREQUAL "")
  string(APPEND errors "\n  ${list_name} declares no check")
endif()

# Where each check is defined. Every line of a module that begins `void name() {` is read, with its
# own line number, so that no copy of a check's line can hide behind the first: before the tests
# namespace such a line is the module's own code unless it names a listed check.
set(pattern "\nvoid [A-Za-z0-9_]+\\(\\) {")
foreach(module IN LISTS modules)
  set(source "${MODULE_DIR}/${module}.cpp")
  file(READ "${SOURCE_ROOT}/${source}" text)
  # With a line feed added at the start, every line, the first included, follows a line feed, and
  # the line feeds before the one that starts a line are as many as the lines before it.
  set(text "\n${text}")
  string(REGEX MATCH "\nnamespace ([A-Za-z0-9_]+::)*tests {\n" opening "${text}")
  if(opening STREQUAL "")
    string(LENGTH "${text}" section_start)
  else()
    string(FIND "${text}" "${opening}" section_start)
  endif()
  set(rest "${text}")
  set(offset 0)
  set(feeds 0)
  while(TRUE)
    string(REGEX MATCH "${pattern}" definition "${rest}")
    if(definition STREQUAL "")
      break()
    endif()
    # The first occurrence of the matched text is the leftmost match, since the text is one itself.
    string(FIND "${rest}" "${definition}" at)
    string(SUBSTRING "${rest}" 0 ${at} skipped)
    string(REGEX REPLACE "[^\n]+" "" skipped "${skipped}")
    string(LENGTH "${skipped}" count)
    math(EXPR feeds "${feeds} + ${count}")
    math(EXPR line "${feeds} + 1")
    math(EXPR position "${offset} + ${at}")
    string(LENGTH "${definition}" length)
    math(EXPR skip "${at} + ${length}")
    string(SUBSTRING "${rest}" ${skip} -1 rest)
    math(EXPR offset "${offset} + ${skip}")
    # The definition's own line feed.
    math(EXPR feeds "${feeds} + 1")

    string(REGEX REPLACE "^\nvoid ([A-Za-z0-9_]+).*" "\\1" function "${definition}")
    set(name "${module}::tests::${function}")
    string(REPLACE "::" "__" key "${name}")
    if(name IN_LIST names)
      if(DEFINED line_${key})
        string(APPEND errors "\n  ${source}:${line_${key}}: the check ${function} is defined here "
          "and again at ${source}:${line}: only one line of its module may begin with "
          "`void ${function}() {`, even in a comment or a disabled block")
        set(twice_${key} TRUE)
      else()
        set(line_${key} ${line})
        if(position GREATER section_start)
          # The name follows `void ` at the start of its line: column 6.
          set(row_${key} "QM_CHECK_ROW(${module}, ${function}, \"${source}\", ${line}, 6)")
        endif()
      endif()
    elseif(position GREATER section_start)
      string(APPEND errors "\n  ${source}:${line}: the check ${function} is not listed in "
        "${list_name}")
    endif()
  endwhile()
endforeach()

set(rows "// Written by the build from ${list_name} and the sources in ${MODULE_DIR}; do not edit.\n")
foreach(name IN LISTS names)
  string(REPLACE "::" "__" key "${name}")
  if(DEFINED twice_${key})
    continue()  # reported with both of its lines
  endif()
  if(DEFINED row_${key})
    string(APPEND rows "${row_${key}}\n")
  else()
    string(REGEX MATCH "^[^:]+" module "${name}")
    string(REGEX REPLACE "^.*::" "" function "${name}")
    string(APPEND errors "\n  ${list_name}: ${name} is listed but ${MODULE_DIR}/${module}.cpp "
      "defines no `void ${function}() {` in its tests namespace")
    if(DEFINED line_${key})
      string(APPEND errors " (its line ${line_${key}} stands before the namespace opens)")
    endif()
  endif()
endforeach()

if(NOT errors STREQUAL "")
  message(FATAL_ERROR "The check table does not match its sources:${errors}")
endif()
if(EXISTS "${OUTPUT}")
  file(READ "${OUTPUT}" old_rows)
else()
  set(old_rows "")
endif()
if(NOT old_rows STREQUAL rows)
  file(WRITE "${OUTPUT}" "${rows}")
endif()

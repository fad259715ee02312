# Turns the shipped default tables into a C++ source holding their text, so
# the program carries its own fallback copy. A table file that is missing
# becomes "[]", which keeps the build going before the data exists.
#
#   cmake -DSOURCE_DIR=<resources/defaults> -DOUTPUT=<file.cpp> -P embed_defaults.cmake
if(NOT SOURCE_DIR OR NOT OUTPUT)
  message(FATAL_ERROR "embed_defaults: SOURCE_DIR and OUTPUT are required")
endif()

function(embed_bytes file var)
  if(EXISTS "${file}")
    file(READ "${file}" hex HEX)
  else()
    set(hex "5b5d")  # []
  endif()
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  string(REGEX REPLACE "((0x[0-9a-f][0-9a-f],){24})" "\\1\n    " bytes "${bytes}")
  set(${var} "${bytes}" PARENT_SCOPE)
endfunction()

embed_bytes("${SOURCE_DIR}/apps.json" apps_bytes)
embed_bytes("${SOURCE_DIR}/domains.json" domains_bytes)

set(text "// Generated from resources/defaults by tools/embed_defaults.cmake; do not edit.
#include \"types/defaults/builtin_tables.h\"

namespace tamrix::types::defaults {
namespace {

const char kApps[] = {
    ${apps_bytes}0};
const char kDomains[] = {
    ${domains_bytes}0};

}  // namespace

std::string_view builtin_apps_json() { return {kApps, sizeof(kApps) - 1}; }
std::string_view builtin_domains_json() { return {kDomains, sizeof(kDomains) - 1}; }

}  // namespace tamrix::types::defaults
")

# Rewrite only on change, so an unchanged table does not rebuild the core.
file(WRITE "${OUTPUT}.tmp" "${text}")
file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.tmp")

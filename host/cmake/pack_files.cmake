# Writes a C++ source that holds the built interface and the window icons, so the program needs no
# files beside it. Run as: cmake -DDIST_DIR=... -DICON_DIR=... -DOUTPUT=... -P pack_files.cmake

# One escaped byte per "\xNN"; an escape is always followed by another backslash or a quote, so no
# escape can swallow the next character.
string(REPEAT "[0-9a-f]" 96 line_pattern)

function(append_literal out_var file)
  file(READ "${file}" hex HEX)
  string(LENGTH "${hex}" hex_length)
  math(EXPR size "${hex_length} / 2")
  string(REGEX REPLACE "(${line_pattern})" "\\1\"\n    \"" hex "${hex}")
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "\\\\x\\1" escaped "${hex}")
  set(${out_var} "{\"${escaped}\", ${size}}" PARENT_SCOPE)
endfunction()

function(append_table out_var table_name dir)
  set(entries "")
  set(bodies "")
  set(index 0)
  if(IS_DIRECTORY "${dir}")
    file(GLOB_RECURSE files LIST_DIRECTORIES false RELATIVE "${dir}" "${dir}/*")
    list(SORT files)
  else()
    set(files "")
  endif()
  foreach(relative IN LISTS files)
    append_literal(literal "${dir}/${relative}")
    string(APPEND bodies "constexpr Bytes ${table_name}_${index} = ${literal};\n")
    string(APPEND entries "    {\"/${relative}\", {${table_name}_${index}.data, ${table_name}_${index}.size}},\n")
    math(EXPR index "${index} + 1")
  endforeach()
  if(index EQUAL 0)
    string(APPEND bodies "constexpr std::span<const PackedFile> ${table_name}{};\n")
  else()
    string(APPEND bodies "constexpr PackedFile ${table_name}[] = {\n${entries}};\n")
  endif()
  set(${out_var} "${bodies}" PARENT_SCOPE)
endfunction()

append_table(interface_table interface_files "${DIST_DIR}")
file(GLOB icon_pngs "${ICON_DIR}/*.png")
set(icon_entries "")
set(icon_bodies "")
set(icon_index 0)
list(SORT icon_pngs)
foreach(png IN LISTS icon_pngs)
  get_filename_component(name "${png}" NAME)
  append_literal(literal "${png}")
  string(APPEND icon_bodies "constexpr Bytes icon_${icon_index} = ${literal};\n")
  string(APPEND icon_entries "    {\"/${name}\", {icon_${icon_index}.data, icon_${icon_index}.size}},\n")
  math(EXPR icon_index "${icon_index} + 1")
endforeach()
if(icon_index EQUAL 0)
  set(icon_table "constexpr std::span<const PackedFile> icon_files{};\n")
else()
  set(icon_table "${icon_bodies}constexpr PackedFile icon_files[] = {\n${icon_entries}};\n")
endif()

set(source "// Generated at build time from dist/ and icons/; do not edit.
#include \"app/packed_files.hpp\"

namespace kestrova::app {
namespace {

struct Bytes {
  const char* data;
  std::size_t size;
};

${interface_table}
${icon_table}
}  // namespace

std::span<const PackedFile> packed_interface() { return interface_files; }
std::span<const PackedFile> packed_icons() { return icon_files; }

}  // namespace kestrova::app
")

file(WRITE "${OUTPUT}" "${source}")

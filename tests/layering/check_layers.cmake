# The layers of src/ as the build enforces them: every #include of every
# header and source file points at its own layer or one it may use, and the
# libraries of the front ends (and CLI11) stay where they belong.
#
#   cmake -DSOURCE_DIR=<folder> -P check_layers.cmake
#       fails, naming each include that breaks a rule
#   cmake -DSOURCE_DIR=<folder> -DEXPECTED=<file> -P check_layers.cmake
#       passes when the breaches are exactly the lines of that file (to show
#       that the check finds what it should)

# Each folder, and the folders it may include from. The program's layers
# point down only; the pictures and files know only the PC (platform), and
# only they see their private parts; the hosts see the PC, the pictures and
# files and each other's shared parts, never the program; render is layered
# inside (the landscape model, the formats, the commands) and sees the
# program and the headless host it runs on; app, on top, starts it all, but
# reaches the window and terminal front ends only as modules it loads. The
# page has an app of its own (app/web), which starts the program on the web
# host and takes the settings in render's words. A file is in the last folder of the list that holds it.
cmake_minimum_required(VERSION 3.20)

set(folders platform devices terrain display textui driver output output/private
            hosts/common hosts/headless hosts/sound hosts/window hosts/terminal hosts/web
            app app/syntax app/render/model app/render/formats app/render/commands app/web)
set(program             platform devices terrain display textui driver)
set(uses_platform       platform)
set(uses_devices        platform devices)
set(uses_terrain        platform terrain)
set(uses_display        platform devices terrain display)
set(uses_textui         platform devices textui)
set(uses_driver         ${program})
set(uses_output         platform output output/private)
set(uses_output/private platform output output/private)
set(uses_hosts/common   platform output hosts/common)
set(uses_hosts/headless platform output hosts/common hosts/headless)
set(uses_hosts/sound    platform output hosts/common hosts/sound)
set(uses_hosts/window   platform output hosts/common hosts/sound hosts/window)
set(uses_hosts/terminal platform output hosts/common hosts/sound hosts/terminal)
set(uses_hosts/web      platform output hosts/common hosts/web)
set(uses_app/syntax     platform app/syntax)
set(uses_app/render/model    ${program} output hosts/headless app/syntax app/render/model)
set(uses_app/render/formats  ${uses_app/render/model} app/render/formats)
set(uses_app/render/commands ${uses_app/render/formats} hosts/common app/render/commands)
set(uses_app            ${program} output hosts/common hosts/headless app/syntax app/render/model app/render/formats
                        app/render/commands app)
set(uses_app/web        ${program} output hosts/common hosts/web app/syntax app/render/model app/web)

# Libraries by the start of the included name, and who may include them: the
# program runs headless with none of the front ends' libraries.
set(libraries SDL ncurses curses chafa glib X11 CLI11 emscripten libdeflate tinygltf)
set(library_SDL_names     "SDL")
set(library_SDL_users     hosts/sound hosts/window)
set(library_ncurses_names "ncurses")
set(library_ncurses_users hosts/terminal)
set(library_curses_names  "curses\\.h|term\\.h")
set(library_curses_users  hosts/terminal)
set(library_chafa_names   "chafa")
set(library_chafa_users   hosts/terminal)
set(library_glib_names    "glib")
set(library_glib_users    hosts/terminal)
set(library_X11_names     "X11/")
set(library_X11_users     hosts/window)
set(library_CLI11_names   "CLI/")
set(library_CLI11_users   app/command_line_parser.h app/command_line.cpp app/program_command_line.cpp
                          app/render_command_line.cpp app/help_layout.h app/help_layout.cpp)
set(library_emscripten_names "emscripten")
set(library_emscripten_users hosts/web app/web)
set(library_libdeflate_names "libdeflate")
set(library_libdeflate_users output/private)
set(library_tinygltf_names "tiny_gltf")
set(library_tinygltf_users app/render/formats)

if(NOT SOURCE_DIR)
  message(FATAL_ERROR "give -DSOURCE_DIR=<folder>")
endif()
get_filename_component(SOURCE_DIR "${SOURCE_DIR}" ABSOLUTE)
if(EXPECTED)
  get_filename_component(EXPECTED "${EXPECTED}" ABSOLUTE)
endif()

# The folder of the layer that a path (a file's, or an included name) is in;
# empty when none is.
function(layer_of path out)
  set(found "")
  foreach(folder IN LISTS folders)
    string(LENGTH "${folder}/" length)
    string(SUBSTRING "${path}" 0 ${length} start)
    if(start STREQUAL "${folder}/")
      set(found ${folder})
    endif()
  endforeach()
  set(${out} "${found}" PARENT_SCOPE)
endfunction()

function(joined list out)
  string(REPLACE ";" ", " text "${list}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

set(breaches "")
file(GLOB_RECURSE files RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/*.h ${SOURCE_DIR}/*.hpp ${SOURCE_DIR}/*.cpp ${SOURCE_DIR}/*.c)
list(SORT files)
foreach(file IN LISTS files)
  layer_of("${file}" layer)
  if(NOT layer)
    list(APPEND breaches "${file}: its folder is in no layer")
    continue()
  endif()
  file(STRINGS ${SOURCE_DIR}/${file} includes REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
  foreach(line IN LISTS includes)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*[<\"]([^>\"]*)[>\"].*$" "\\1" name "${line}")
    layer_of("${name}" target)
    if(target AND NOT target IN_LIST uses_${layer})
      joined("${uses_${layer}}" allowed)
      list(APPEND breaches "${file} includes ${name}: ${layer} may include only ${allowed}")
    endif()
    foreach(library IN LISTS libraries)
      if(name MATCHES "^(${library_${library}_names})"
         AND NOT layer IN_LIST library_${library}_users AND NOT file IN_LIST library_${library}_users)
        joined("${library_${library}_users}" allowed)
        list(APPEND breaches "${file} includes ${name}: ${library} belongs to ${allowed} alone")
      endif()
    endforeach()
  endforeach()
endforeach()

if(EXPECTED)
  file(STRINGS ${EXPECTED} expected)
  if(NOT breaches STREQUAL expected)
    string(REPLACE ";" "\n  " found "${breaches}")
    string(REPLACE ";" "\n  " wanted "${expected}")
    message(FATAL_ERROR "The check found\n  ${found}\nand should have found\n  ${wanted}")
  endif()
elseif(breaches)
  string(REPLACE ";" "\n  " found "${breaches}")
  message(FATAL_ERROR "Includes that break the layers:\n  ${found}")
endif()

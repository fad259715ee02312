# `cmake --install` into a fresh prefix puts the program, its icon (hicolor)
# and a desktop entry naming both where the desktop looks for them.
#   cmake -DBUILD=<build tree> -DPREFIX=<empty folder> -P install_test.cmake
# The build tree stays as it was, but for CMake's own list of installed files.
file(REMOVE_RECURSE "${PREFIX}")
set(marker "${PREFIX}.before")
file(WRITE "${marker}" "")
execute_process(COMMAND ${CMAKE_COMMAND} -E sleep 0.01)
execute_process(COMMAND ${CMAKE_COMMAND} --install "${BUILD}" --prefix "${PREFIX}"
  RESULT_VARIABLE failed OUTPUT_QUIET)
if(failed)
  message(FATAL_ERROR "cmake --install failed: ${failed}")
endif()
execute_process(COMMAND find "${BUILD}" -newer "${marker}" -type f -not -path "${PREFIX}/*"
                        -not -path "${BUILD}/Testing/*" -not -name install_manifest.txt
  OUTPUT_VARIABLE written)
file(REMOVE "${marker}")
if(written)
  message(FATAL_ERROR "cmake --install wrote into the build tree:\n${written}")
endif()
foreach(file bin/tamrix share/applications/com.tamrix.app.desktop share/icons/hicolor/32x32/apps/com.tamrix.app.png
             share/icons/hicolor/128x128/apps/com.tamrix.app.png share/icons/hicolor/256x256/apps/com.tamrix.app.png
             share/icons/hicolor/scalable/apps/com.tamrix.app.svg
             share/icons/hicolor/symbolic/apps/com.tamrix.app-symbolic.svg share/tamrix/resources/defaults/apps.json)
  if(NOT EXISTS "${PREFIX}/${file}")
    message(FATAL_ERROR "not installed: ${file}")
  endif()
endforeach()
file(READ "${PREFIX}/share/applications/com.tamrix.app.desktop" entry)
foreach(line "Exec=${PREFIX}/bin/tamrix" "Icon=com.tamrix.app" "Type=Application" "Name=Tamrix")
  string(FIND "${entry}" "\n${line}\n" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the desktop entry lacks ${line}:\n${entry}")
  endif()
endforeach()
file(REMOVE_RECURSE "${PREFIX}")

# The browser build: included by CMakeLists.txt when configured with Emscripten's toolchain
# (the preset build-web, which ./web uses). The targets stay the desktop's; what differs is
# where the libraries come from and how the program becomes a page.
#
# Bullet and SDL2 come from Debian's source packages, built once into MB_WEB_PREFIX by
# tools/web/deps.sh; OpenAL, GLES 3 (WebGL2) and the page's file system are Emscripten's; the
# header-only libraries (nlohmann-json, stb) are Debian's, linked into the prefix's include folder.
# Navigation queries go to the page (platform/web/navmesh_web.cpp) instead of Detour.

set(MB_WEB_PREFIX "$ENV{HOME}/.cache/morphbot-web/prefix" CACHE PATH "Where tools/web/deps.sh installed the libraries")
foreach(lib libSDL2.a libBulletDynamics.a libBulletCollision.a libLinearMath.a)
  if(NOT EXISTS "${MB_WEB_PREFIX}/lib/${lib}")
    message(FATAL_ERROR "${MB_WEB_PREFIX}/lib/${lib} is missing: ./web builds it")
  endif()
endforeach()

list(FILTER PLATFORM_SOURCES EXCLUDE REGEX "/platform/nav/navmesh\\.cpp$|/platform/app/crash_report\\.cpp$")
list(APPEND PLATFORM_SOURCES ${CMAKE_SOURCE_DIR}/platform/web/stb_implementation.c)

# Everything, the libraries' calls included, with exceptions caught as on the desktop and tail
# calls (a sequence resumes the one it finishes into with a tail call).
set(MB_WEB_FLAGS -fexceptions -mtail-call)
add_compile_options(${MB_WEB_FLAGS})
# The coroutine types come from <experimental/coroutine> there (platform/time/sequence.h).
add_compile_options(-Wno-deprecated-experimental-coroutine)
add_link_options(${MB_WEB_FLAGS})

add_library(mb_web_libraries INTERFACE)
target_include_directories(mb_web_libraries SYSTEM INTERFACE
  ${MB_WEB_PREFIX}/include ${MB_WEB_PREFIX}/include/SDL2 ${MB_WEB_PREFIX}/include/bullet ${MB_WEB_PREFIX}/include/stb)
target_link_libraries(mb_web_libraries INTERFACE
  ${MB_WEB_PREFIX}/lib/libSDL2.a ${MB_WEB_PREFIX}/lib/libBulletDynamics.a
  ${MB_WEB_PREFIX}/lib/libBulletCollision.a ${MB_WEB_PREFIX}/lib/libLinearMath.a)
target_link_options(mb_web_libraries INTERFACE
  -sUSE_WEBGL2=1 -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2 -sFULL_ES3=1 -lopenal -lidbfs.js)
set(PLATFORM_LIBRARIES mb_web_libraries)

# mb_web_page(TARGET): the program as build-web/TARGET.html (+ .js, .wasm), with the content
# and the fonts packed beside it in TARGET.data.
function(mb_web_page target)
  set(web ${CMAKE_SOURCE_DIR}/tools/web)
  # the fonts where the game looks first (Font::fileOf): content/fonts, with their licence
  set(fonts)
  foreach(file ${MORPHBOT_FONT_FILES})
    get_filename_component(name ${file} NAME)
    list(APPEND fonts "SHELL:--preload-file ${file}@/content/fonts/${name}")
  endforeach()
  set_target_properties(${target} PROPERTIES SUFFIX ".html")
  target_link_options(${target} PRIVATE
    "SHELL:--shell-file ${web}/shell.html" -sMINIFY_HTML=0
    "SHELL:--pre-js ${web}/navigation.js" "SHELL:--pre-js ${web}/pre.js"
    -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=128MB -sEXIT_RUNTIME=0
    # the test page's second data package (tools/web/web.sh) and its console (ccall) call these
    -sEXPORTED_RUNTIME_METHODS=ccall,FS_createPath,FS_createDataFile,FS_createPreloadedFile,addRunDependency,removeRunDependency
    "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/content@/content"
    "SHELL:--exclude-file ${CMAKE_SOURCE_DIR}/content/generated-cache"
    ${fonts} "SHELL:--preload-file ${MORPHBOT_FONT_LICENCE}@/content/fonts/COPYRIGHT")
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${web}/shell.html ${web}/pre.js ${web}/navigation.js)
endfunction()

# Debian packages, installed by scripts/install-deps.
find_package(Threads REQUIRED)
find_package(SQLite3 REQUIRED)
find_package(nlohmann_json 3 REQUIRED)
find_package(glm REQUIRED)
find_package(fmt REQUIRED)
find_package(CLI11 REQUIRED)
find_package(SDL2 REQUIRED)
set(OpenGL_GL_PREFERENCE GLVND)
find_package(OpenGL REQUIRED)
find_package(GTest REQUIRED)
find_package(benchmark REQUIRED)

find_package(Bullet REQUIRED)
add_library(stuntcar::bullet INTERFACE IMPORTED)
target_include_directories(stuntcar::bullet INTERFACE ${BULLET_INCLUDE_DIRS})
target_link_libraries(stuntcar::bullet INTERFACE ${BULLET_LIBRARIES})
target_compile_definitions(stuntcar::bullet INTERFACE ${BULLET_DEFINITIONS})

# Recast/Detour ships no CMake config on Debian.
find_path(RECAST_INCLUDE_DIR Recast.h PATH_SUFFIXES recastnavigation REQUIRED)
find_library(RECAST_LIBRARY Recast REQUIRED)
find_library(DETOUR_LIBRARY Detour REQUIRED)
find_library(DETOUR_CROWD_LIBRARY DetourCrowd REQUIRED)
add_library(stuntcar::recast INTERFACE IMPORTED)
target_include_directories(stuntcar::recast INTERFACE ${RECAST_INCLUDE_DIR})
target_link_libraries(stuntcar::recast INTERFACE ${DETOUR_CROWD_LIBRARY} ${DETOUR_LIBRARY} ${RECAST_LIBRARY})

find_path(STB_INCLUDE_DIR stb_truetype.h PATH_SUFFIXES stb REQUIRED)

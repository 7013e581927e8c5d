# Compile settings shared by every target of the project.
option(WK_WERROR "Turn compiler warnings into errors" OFF)
option(WK_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)

add_compile_options(-Wall -Wextra)
# No trace of where the build ran: paths in debug information and in the code are written
# relative to the tree. The build tree's mapping is given last, so it is tried first.
add_compile_options(-ffile-prefix-map=${PROJECT_SOURCE_DIR}=. -ffile-prefix-map=${PROJECT_BINARY_DIR}=.)
if(WK_WERROR)
  add_compile_options(-Werror)
endif()
if(WK_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined -fno-sanitize-recover=all)
endif()

# The command that runs a built target program ("" on the host), from the toolchain file; scripts
# started by CTest get it in WK_EMULATOR, since CTest adds the emulator only to targets it starts
# itself, and scripts/build.sh reads it from the cache.
if(CMAKE_CROSSCOMPILING_EMULATOR)
  list(JOIN CMAKE_CROSSCOMPILING_EMULATOR " " emulator)
else()
  set(emulator "")
endif()
set(WK_EMULATOR "${emulator}" CACHE INTERNAL "The command that runs a built target program")

# Code that ships: no exceptions and no run-time type information, so that its objects reference
# no symbol of the C++ runtime library (the daemon object goes into C programs as it is). The
# programs leave the runtime library out at link time: wk_c_runtime_only.
function(wk_shipping_code target)
  target_compile_options(${target} PRIVATE -fno-exceptions -fno-rtti)
endfunction()

# 64-bit file offsets and times on the 32-bit target (no-ops on 64-bit hosts).
function(wk_large_files target)
  target_compile_definitions(${target} PUBLIC _FILE_OFFSET_BITS=64 _TIME_BITS=64)
endfunction()

# A program linked by g++ that must not depend on libstdc++, libm or libgcc_s at run time.
# The target has no divide instruction: integer division comes from the compiler's helper
# library, which is linked in statically rather than needed at run time.
function(wk_c_runtime_only target)
  target_link_options(${target} PRIVATE -Wl,--as-needed -static-libgcc)
endfunction()

# Hardening, the set that the Debian package build gets from dpkg-buildflags (hardening=+all):
# fortified C library calls, the stack protector, format-string checks, position-independent
# executables, and relocations made read-only after immediate binding. Fortifying needs the
# optimiser, and the sanitizers check the same calls themselves: neither build fortifies.
option(WK_HARDENING "Build with the hardening compile and link flags" ON)
if(WK_HARDENING)
  include(CheckPIESupported)
  check_pie_supported()
  set(CMAKE_POSITION_INDEPENDENT_CODE ON)
  add_compile_options(-fstack-protector-strong -Wformat -Werror=format-security)
  if(NOT WK_SANITIZE)
    add_compile_definitions($<$<NOT:$<CONFIG:Debug>>:_FORTIFY_SOURCE=2>)
  endif()
  add_link_options(LINKER:-z,relro LINKER:-z,now)
endif()

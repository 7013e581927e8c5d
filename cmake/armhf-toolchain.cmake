# Cross build for 32-bit ARM Linux, hard-float ABI, against Debian's armhf multiarch packages.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR arm)
set(CMAKE_C_COMPILER arm-linux-gnueabihf-gcc)
set(CMAKE_CXX_COMPILER arm-linux-gnueabihf-g++)
set(CMAKE_LIBRARY_ARCHITECTURE arm-linux-gnueabihf)
# -L / and not the cross prefix: the installed armhf C library comes with its own loader, and
# forked children crash when the cross toolchain's older loader is paired with it.
# A tree whose tests run on an ARM system itself (WK_TESTS_ON_TARGET) needs no emulator.
if(NOT WK_TESTS_ON_TARGET)
  set(CMAKE_CROSSCOMPILING_EMULATOR qemu-arm -L /)
endif()

# The hardening a distribution builds its packages with (Debian's build flags, with immediate binding):
# stack protector and clash protection, checked string and memory functions, format-string errors,
# position-independent executables, read-only relocations bound at start. Not with the sanitizers or
# the fuzzers, which bring their own instrumentation.
#
# _FORTIFY_SOURCE needs optimisation: the Debug configuration and the tests' own files (built at -O0,
# cmake/Modules.cmake) go without it.
set(TV_HARDENED OFF)
if(TARVENNET_HARDEN AND NOT TARVENNET_SANITIZE AND NOT TARVENNET_FUZZ)
  set(TV_HARDENED ON)
  include(CheckPIESupported)
  check_pie_supported(LANGUAGES C CXX)
  set(CMAKE_POSITION_INDEPENDENT_CODE ON)
  add_compile_options(-fstack-protector-strong -fstack-clash-protection -Wformat -Werror=format-security
                      "$<$<NOT:$<CONFIG:Debug>>:-U_FORTIFY_SOURCE;-D_FORTIFY_SOURCE=2>")
  add_link_options(-Wl,-z,relro -Wl,-z,now)
endif()

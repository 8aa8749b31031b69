# The hardening of Debian's packages (what dpkg-buildflags gives with hardening=+all): checked
# string and memory functions, stack protection, relocations resolved at load and then made
# read-only, position-independent executables. None of it touches floating-point code. Native
# builds only: the cross builds are linked statically and never packaged, and the page is not
# an ELF program.
if(CMAKE_CROSSCOMPILING)
  return()
endif()
# The checked functions need the optimiser (glibc warns without it), which a target built at
# -O0 says by its CURVEPLOTS_UNOPTIMISED property.
set(curveplots_fortified $<NOT:$<CONFIG:Debug>>)
add_compile_definitions($<$<AND:${curveplots_fortified},$<NOT:$<BOOL:$<TARGET_PROPERTY:CURVEPLOTS_UNOPTIMISED>>>>:_FORTIFY_SOURCE=2>)
add_compile_options(-fstack-protector-strong)
add_link_options(LINKER:-z,relro LINKER:-z,now)
include(CheckPIESupported)
check_pie_supported()
set(CMAKE_POSITION_INDEPENDENT_CODE ON)

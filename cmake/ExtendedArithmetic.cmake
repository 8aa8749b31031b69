# Chooses the arithmetic behind Extended. The x87 unit is used only where it computes the
# 80-bit format exactly: a 64-bit significand, precision control at 64 bits and rounding to
# nearest, checked by running a probe (cross-compiled: by the format alone). CURVEPLOTS_SOFT_EXTENDED
# forces the portable path.
include(CheckCXXSourceCompiles)
include(CheckCXXSourceRuns)

set(x87_format_check [=[
    #include <cfloat>
    #if !((defined(__x86_64__) || defined(__i386__)) && LDBL_MANT_DIG == 64)
    #error "long double is not the x87 80-bit format"
    #endif
  ]=])
set(x87_exactness_probe [=[
    #include <cstdint>
    int main() {
      std::uint16_t word = 0;
      __asm__ volatile("fnstcw %0" : "=m"(word));
      if ((word & 0x0F00) != 0x0300) return 2;
      volatile long double one = 1.0L;
      volatile long double ulpHalf = 0x1p-64L;
      const long double tie = one + ulpHalf;
      const long double above = one + 3 * ulpHalf;
      return (tie == 1.0L && above == 1.0L + 0x1p-62L) ? 0 : 3;
    }
  ]=])

if(CMAKE_CROSSCOMPILING)
  # A probe built for the target cannot run here. Where long double is the x87 format, the
  # programs put the unit into 64-bit precision, round to nearest, at start-up.
  check_cxx_source_compiles("${x87_format_check}\nint main() { return 0; }" CURVEPLOTS_X87_IS_EXACT)
else()
  check_cxx_source_runs("${x87_format_check}${x87_exactness_probe}" CURVEPLOTS_X87_IS_EXACT)
endif()

set(CURVEPLOTS_USE_X87 OFF)
if(CURVEPLOTS_X87_IS_EXACT AND NOT CURVEPLOTS_SOFT_EXTENDED)
  set(CURVEPLOTS_USE_X87 ON)
endif()

if(CURVEPLOTS_USE_X87)
  message(STATUS "Extended arithmetic: x87 unit")
else()
  message(STATUS "Extended arithmetic: portable software")
endif()

# Every translation unit must agree on the 128-bit helpers, so this one is global.
if(CURVEPLOTS_PORTABLE_UINT128)
  add_compile_definitions(NUMERIC_PORTABLE_UINT128)
  message(STATUS "128-bit steps of the software arithmetic: portable")
endif()

# Chooses the arithmetic behind Extended. The x87 unit is used only where it computes the
# 80-bit format exactly: a 64-bit significand, precision control at 64 bits and rounding to
# nearest, checked by running a probe. CURVEPLOTS_SOFT_EXTENDED forces the portable path.
include(CheckCXXSourceRuns)

# WebAssembly has no x87 unit, and a probe could not run at configure time there.
if(EMSCRIPTEN)
  set(CURVEPLOTS_X87_IS_EXACT OFF)
else()
check_cxx_source_runs([=[
    #include <cfloat>
    #include <cstdint>
    int main() {
    #if (defined(__x86_64__) || defined(__i386__)) && LDBL_MANT_DIG == 64
      std::uint16_t word = 0;
      __asm__ volatile("fnstcw %0" : "=m"(word));
      if ((word & 0x0F00) != 0x0300) return 2;
      volatile long double one = 1.0L;
      volatile long double ulpHalf = 0x1p-64L;
      const long double tie = one + ulpHalf;
      const long double above = one + 3 * ulpHalf;
      return (tie == 1.0L && above == 1.0L + 0x1p-62L) ? 0 : 3;
    #else
      return 1;
    #endif
    }
  ]=] CURVEPLOTS_X87_IS_EXACT)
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

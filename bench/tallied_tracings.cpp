#include "bench/tallied_tracings.hpp"

#include "bench/tallied.hpp"
#include "plots/bandplot/tracing.hpp"
#include "plots/fociplot/tracing.hpp"
#include "plots/scanplot/tracing.hpp"

namespace bench {

void TalliedBandplot(const plots::WindowBounds& window) {
  bandplot::Trace<Tallied<plots::ProvenShortcut<bandplot::Curve>>>(window);
}
void TalliedScanplot(const plots::WindowBounds& window) {
  scanplot::Trace<Tallied<plots::ProvenShortcut<scanplot::Curve>>>(window);
}
void TalliedFociplot(const plots::WindowBounds& window) {
  fociplot::Trace<Tallied<plots::ProvenShortcut<fociplot::Curve>>>(window);
}

}  // namespace bench

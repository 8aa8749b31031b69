#pragma once

// The programs' tracing loops in plain double: the same counts and the same order of work,
// with no rounding to Real, as the baseline the exact tracing is measured against. Each
// returns how many points it would plot.
namespace bench {

long BandInDouble();
long ScanInDouble();
long FociInDouble();

}  // namespace bench

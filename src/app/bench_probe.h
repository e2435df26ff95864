#pragma once

class QQuickWindow;

// Start-up figures for the benchmarks: with TARVIO_BENCH_PROBE set, the kiosk prints a
// line on standard output at its first frame ("tarvio-bench first-frame") and at the first
// frame that shows the price-check screen ("tarvio-bench home-frame"). The benchmark
// measures from outside the process, so the lines carry no time of their own. With the
// value "exit-first-frame" the kiosk ends at its first frame, for profiling the start. With the
// value "exit-first-frame" the kiosk ends after its first frame, for profiling the start.
void installBenchProbe(QQuickWindow* window);

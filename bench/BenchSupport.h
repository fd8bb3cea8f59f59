// What the GPU benchmarks share: the process's processor time, and the shader source of an
// empty pass, which they measure against. The empty pass is one triangle over the target and
// next to nothing per pixel: what a frame costs besides shading (clearing, rasterising,
// writing the pixels, the uniform upload, the finish and its timing). The colour changes along
// the row: a software device fills a pass of one constant colour by a quicker road no bar
// takes. The colour comes from the vertex stage, as the bar's per-frame values do: read from
// the uniform block per pixel it would be a gather on a software device, dearer than the rest
// of the pass.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <vector>

namespace bench_support {

// Seconds of processor time the whole process (every thread, a software device's included) has
// spent.
inline double processSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// How the manual-clock benchmarks run a case: one iteration of manual time, three times, reported
// as aggregates with the fastest of the three as "min" (other processes only ever slow a run
// down). Use as ->Apply(bench_support::fastestOfThree).
inline void fastestOfThree(benchmark::internal::Benchmark* b) {
    b->Iterations(1)
        ->Repetitions(3)
        ->ComputeStatistics(
            "min",
            [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); })
        ->ReportAggregatesOnly(true)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
}

inline constexpr const char* kEmptyPassSource = R"(precision highp float;
layout(std140) uniform BarUniforms { vec4 f[26]; };
#pragma stage bar_vertex
flat out vec4 vColour;
void bar_vertex() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
    vColour = f[10];
}
#pragma stage bar_fragment
flat in vec4 vColour;
out vec4 fragColor;
uniform sampler2D prevTex;
void bar_fragment() { fragColor = vColour * fract(gl_FragCoord.x * 0.01); }
)";

}  // namespace bench_support

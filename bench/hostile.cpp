// Decoding hostile inputs (tests/fixtures/hostile and the deep inputs made on the spot) must stay
// quick (well under a second) and small (under 50 MB): each is timed, and the memory of one
// decoding is reported. Loading a defaults file of 100,000 keys is measured the same way
// (target: under 0.5 s). Memory is measured by running this program again for one decoding
// and reading that process's peak resident size (Linux: /proc/self/status).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "platform/base/Files.h"
#include "platform/base/PropertyList.h"
#include "platform/base/UserDefaults.h"
#include "tests/support/HostileInputs.h"

namespace {

// The process's peak resident size so far, in MB (Linux).
double peakMB() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) / 1024;
    return -1;
}

// Runs this program again with `arguments` (one of the modes main() answers) and returns the
// peak size that process reports: the work measured alone, in a process of its own.
double peakOfChild(const std::string& arguments) {
    const std::string command =
        std::filesystem::read_symlink("/proc/self/exe").string() + " " + arguments;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return -1;
    double peak = -1;
    if (std::fscanf(pipe, "%lf", &peak) != 1) peak = -1;
    return pclose(pipe) == 0 ? peak : -1;
}

// peak_MB: a process that starts, makes or reads the input and decodes it once; added_MB: the
// same less a process that starts and does nothing.
void reportMemory(benchmark::State& state, const std::string& arguments) {
    static const double idle = peakOfChild("--idle");
    const double peak = peakOfChild(arguments);
    state.counters["peak_MB"] = peak;
    state.counters["added_MB"] = peak - idle;
}

void BM_DecodeHostileInput(benchmark::State& state) {
    const std::size_t index = static_cast<std::size_t>(state.range(0));
    const hostile::Input input = hostile::inputs(TESSALINE_SOURCE_DIR).at(index);
    state.SetLabel(input.name);
    reportMemory(state, "--decode-once " + std::to_string(index));
    const base::Bytes bytes = input.make();
    for (auto _ : state) {
        const base::Status status = input.decode(bytes);
        if (status) state.SkipWithError("the hostile input was accepted");
        benchmark::DoNotOptimize(status);
    }
}
BENCHMARK(BM_DecodeHostileInput)
    ->DenseRange(0, static_cast<int>(hostile::inputs(TESSALINE_SOURCE_DIR).size()) - 1)
    ->Unit(benchmark::kMillisecond);

base::Value valueOfMixedType(int i) {
    switch (i % 4) {
        case 0:
            return i;
        case 1:
            return "value " + std::to_string(i);
        case 2:
            return i % 3 == 0;
        default:
            return base::Array{base::Value(i), base::Value(0.5 * i)};
    }
}

// A defaults file of 100,000 keys of mixed types, written once per run.
const std::filesystem::path& largeDefaultsFile() {
    static const std::filesystem::path file = [] {
        const auto path = std::filesystem::temp_directory_path() /
                          ("tessaline-bench-defaults-" + std::to_string(getpid()) + ".plist");
        base::Dict dict;
        for (int i = 0; i < 100'000; ++i) {
            const std::string key = "key." + std::to_string(i * 7919 % 100'000);
            dict.set(key, valueOfMixedType(i));
        }
        const base::Bytes bytes = base::plist::toBinary(base::Value(std::move(dict)));
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<long>(bytes.size()));
        std::atexit([] { std::filesystem::remove(largeDefaultsFile()); });
        return path;
    }();
    return file;
}

void BM_LoadDefaults100000Keys(benchmark::State& state) {
    const auto& file = largeDefaultsFile();
    state.counters["file_MB"] = static_cast<double>(std::filesystem::file_size(file)) / (1 << 20);
    reportMemory(state, "--load-defaults " + file.string());
    for (auto _ : state) {
        base::UserDefaults defaults(file);
        if (defaults.integerValue("key.0") != 0)
            state.SkipWithError("the defaults file did not load");
        benchmark::DoNotOptimize(defaults);
    }
}
BENCHMARK(BM_LoadDefaults100000Keys)->Unit(benchmark::kMillisecond);

}  // namespace

// Besides the benchmarks, the modes the memory figures run in a process of their own; each
// prints the process's peak size in MB.
int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "--idle" || (argc == 3 && (mode == "--decode-once" || mode == "--load-defaults"))) {
        if (mode == "--decode-once") {
            const auto all = hostile::inputs(TESSALINE_SOURCE_DIR);
            const hostile::Input& input = all.at(std::stoul(argv[2]));
            benchmark::DoNotOptimize(input.decode(input.make()));
        } else if (mode == "--load-defaults") {
            const base::UserDefaults defaults(argv[2]);
            benchmark::DoNotOptimize(defaults);
        }
        std::printf("%.2f\n", peakMB());
        return 0;
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

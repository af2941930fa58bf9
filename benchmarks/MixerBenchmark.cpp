// The sound layer's mixer: CPU time to mix one second of 48 voices at 48 kHz stereo, and
// the latency from EventInstance::start to the first mixed sample on the device path
// (SDL2; run with a sound card, or SDL_AUDIODRIVER=dummy where there is none).
#include "keys/BankKey.h"
#include "platform/studio/Studio.h"
#include "tools/sound/BankWriter.h"

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <thread>

using namespace platform::studio;

namespace {

// A bank of one 2 s mono tone in a looping event, plain or through a parameter's
// low-pass, written to a temporary file.
std::string writeBank() {
    // 96,000 mono frames are 2 s at 48 kHz, matching the manifest's "frames" of 96000 and "length"
    // of 2000 ms.
    std::vector<float> tone(96000);
    for (std::size_t i = 0; i < tone.size(); ++i) {
        // A 220 Hz sine at amplitude 0.01 (6.2831853 is 2π).
        tone[i] = 0.01f * std::sin(6.2831853f * 220.0f * static_cast<float>(i) / 48000.0f);
    }
    const std::string manifest = R"({"format": 1,
        "parameters": [{"name": "Open", "minimum": 0, "maximum": 1, "initial": 0.5}],
        "samples": [{"entry": "Tone.ogg", "frames": 96000, "channels": 1, "stream": false}],
        "events": [
          {"path": "event:/Plain", "length": 2000, "loop": true, "volume": 1, "spatial": true,
           "pick": "all", "parameters": [], "modulations": [],
           "layers": [{"sample": 0, "gain": 1, "start": 0, "modulations": []}]},
          {"path": "event:/Shaped", "length": 2000, "loop": true, "volume": 1, "spatial": true,
           "pick": "all", "parameters": [],
           "modulations": [{"parameter": "Open", "target": "gain", "points": [[0, 0.5], [1, 1]]},
                           {"parameter": "Open", "target": "filter", "points": [[0, 500], [1, 8000]]}],
           "layers": [{"sample": 0, "gain": 1, "start": 0, "modulations": []}]}]})";
    const std::string path =
        (std::filesystem::temp_directory_path() / "MixerBenchmark.bank").string();
    // The bank is sealed with bankKey, and openSystem hands the same bytes to the system as its
    // encryption key.
    const std::vector<char> bytes = tools::sound::sealBank(
        tools::sound::writeBankArchive(manifest,
                                       {{"Tone.ogg", tools::sound::encodeVorbis(tone, 1, 0.4f)}}),
        std::string(bankKey.begin(), bankKey.end()));
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // the path is returned and loaded.
    std::ofstream(path, std::ios::binary)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return path;
}

System* openSystem(Output output) {
    System* studio = nullptr;
    System::create(&studio);
    CoreSystem* core = nullptr;
    studio->getCoreSystem(&core);
    core->setOutput(output);
    AdvancedSettings settings;
    settings.encryptionKey =
        std::string(reinterpret_cast<const char*>(bankKey.data()), bankKey.size());
    studio->setAdvancedSettings(&settings);
    // On failure the system is released and null returned; startLatency skips on null.
    if (studio->initialize(48, 0, 0, nullptr) != Result::Ok) {
        studio->release();
        return nullptr;
    }
    // Static: the bank file is written once, on the first openSystem, and reused by every later
    // benchmark run.
    static const std::string bank = writeBank();
    Bank* loaded = nullptr;
    studio->loadBankFile(bank.c_str(), LoadBankFlags::Normal, &loaded);
    return studio;
}

// range(0): 0 plain voices at pitch 1, 1 resampled voices, 2 resampled through the
// parameter's gain and low-pass.
void mixOneSecond(benchmark::State& state) {
    // Offline output: nothing plays the mix, so the loop below drives it by calling mix itself.
    System* studio = openSystem(Output::Offline);
    CoreSystem* core = nullptr;
    studio->getCoreSystem(&core);
    const auto kind = state.range(0);
    EventDescription* description = nullptr;
    studio->getEvent(kind == 2 ? "event:/Shaped" : "event:/Plain", &description);
    for (int i = 0; i < 48; ++i) {
        EventInstance* instance = nullptr;
        description->createInstance(&instance);
        if (kind != 0) {
            // Any pitch but 1 makes the voice resampled: for i from 0 to 47 the pitch runs from
            // 0.75 to 1.22.
            instance->setPitch(0.75f + 0.01f * static_cast<float>(i));
        }
        Attributes3D attributes;
        // This spreads the voices across x from -1 (i = 0) to about 0.96 (i = 47, -1 + 47/24).
        attributes.position.x = -1.0f + static_cast<float>(i) / 24.0f;
        instance->set3DAttributes(&attributes);
        instance->start();
    }
    // 48,000 stereo frames, interleaved, so two floats per frame.
    std::vector<float> out(48000 * 2);
    for (auto _ : state) {
        // In device-sized buffers, as the device asks for them.
        for (int done = 0; done < 48000; done += 512) {
            // The offset doubles done because each frame is two floats. 48,000 / 512 gives 93 full
            // blocks and a last block of 384 frames.
            core->mix(out.data() + 2 * done, std::min(512, 48000 - done));
        }
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["core_percent"] =
        benchmark::Counter(100.0 * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    studio->release();
}
// The process's CPU time also counts any other threads the system runs.
BENCHMARK(mixOneSecond)
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime();

// From start on the main thread to the first mixed buffer that holds the sound.
void startLatency(benchmark::State& state) {
    System* studio = openSystem(Output::Device);
    if (studio == nullptr) {
        state.SkipWithError("no audio device (try SDL_AUDIODRIVER=dummy)");
        return;
    }
    CoreSystem* core = nullptr;
    studio->getCoreSystem(&core);
    // Atomic because the mix observer and the benchmark loop both read and write these.
    std::atomic<bool> waiting{false};
    std::atomic<long long> heardAt{0};
    // The observer acts only while waiting is set. It scans count * 2 interleaved samples and
    // stamps the first non-zero one in steady_clock ticks.
    core->setMixObserver([&](const float* frames, int count) {
        if (!waiting) {
            return;
        }
        for (int i = 0; i < count * 2; ++i) {
            if (frames[i] != 0.0f) {
                heardAt = std::chrono::steady_clock::now().time_since_epoch().count();
                waiting = false;
                return;
            }
        }
    });
    EventDescription* description = nullptr;
    studio->getEvent("event:/Plain", &description);
    EventInstance* instance = nullptr;
    description->createInstance(&instance);
    double total = 0.0;
    double worst = 0.0;
    for (auto _ : state) {
        // Start at a random moment within the device's buffer period.
        std::this_thread::sleep_for(
            std::chrono::microseconds(3000 + (state.iterations() * 3371) % 11000));
        // Waiting is set before start, so a buffer mixed just after start is not missed.
        waiting = true;
        const auto started = std::chrono::steady_clock::now();
        instance->start();
        while (waiting) {
            std::this_thread::yield();
        }
        // The difference is in steady_clock ticks; dividing by 1e6 treats them as nanoseconds.
        const double ms = static_cast<double>(heardAt - started.time_since_epoch().count()) / 1e6;
        total += ms;
        worst = std::max(worst, ms);
        // Under UseManualTime this latency, not the sleep, is the iteration's reported time.
        state.SetIterationTime(ms / 1000.0);
        // Stopping immediately keeps later buffers silent until the next iteration's start.
        instance->stop(StopMode::Immediate);
    }
    state.counters["mean_ms"] = total / static_cast<double>(state.iterations());
    state.counters["worst_ms"] = worst;
    studio->release();
}
// A fixed 200 iterations, each timed by hand, give the mean and worst counters.
BENCHMARK(startLatency)->UseManualTime()->Iterations(200)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();

// Times crypto_pwhash (Argon2id v1.3, 64-byte output) natively, the same derivation the page runs
// in its worker, so the benchmark can state how far the page is from what the machine can do.
//
//   argon2id_native [--ops N] [--mem BYTES] [--runs N]
//
// Prints one line per run and a final "median_ms=<value>" line for scripts.

#include <sodium.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace coffermaster::bench {
namespace {

struct Settings {
    unsigned long long opslimit = 3;
    std::size_t memlimit = 64U * 1024U * 1024U;
    int runs = 3;
};

bool parseArguments(int argc, char **argv, Settings &settings)
{
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string_view name = argv[i];
        const char *value = argv[i + 1];
        if (name == "--ops") {
            settings.opslimit = std::strtoull(value, nullptr, 10);
        } else if (name == "--mem") {
            settings.memlimit = static_cast<std::size_t>(std::strtoull(value, nullptr, 10));
        } else if (name == "--runs") {
            settings.runs = std::atoi(value);
        } else {
            return false;
        }
    }
    return (argc % 2) == 1 && settings.runs > 0;
}

double deriveOnceMs(const Settings &settings)
{
    static constexpr std::string_view password = "correct horse battery staple";
    std::array<unsigned char, crypto_pwhash_SALTBYTES> salt {};
    randombytes_buf(salt.data(), salt.size());
    std::array<unsigned char, 64> output {};

    const auto start = std::chrono::steady_clock::now();
    const int result = crypto_pwhash(output.data(), output.size(), password.data(), password.size(), salt.data(),
                                     settings.opslimit, settings.memlimit, crypto_pwhash_ALG_ARGON2ID13);
    const auto stop = std::chrono::steady_clock::now();
    sodium_memzero(output.data(), output.size());
    if (result != 0) {
        return -1.0;
    }
    return std::chrono::duration<double, std::milli>(stop - start).count();
}

int run(int argc, char **argv)
{
    Settings settings;
    if (!parseArguments(argc, argv, settings)) {
        std::fprintf(stderr, "usage: argon2id_native [--ops N] [--mem BYTES] [--runs N]\n");
        return 2;
    }
    if (sodium_init() < 0) {
        std::fprintf(stderr, "libsodium could not start\n");
        return 1;
    }
    if (deriveOnceMs(settings) < 0) { // warm-up: first touch of the memory
        std::fprintf(stderr, "crypto_pwhash failed (out of memory?)\n");
        return 1;
    }
    std::vector<double> times;
    for (int i = 0; i < settings.runs; ++i) {
        const double ms = deriveOnceMs(settings);
        std::printf("run %d: %.1f ms\n", i + 1, ms);
        times.push_back(ms);
    }
    std::sort(times.begin(), times.end());
    std::printf("median_ms=%.1f\n", times[times.size() / 2]);
    return 0;
}

} // namespace
} // namespace coffermaster::bench

int main(int argc, char **argv)
{
    return coffermaster::bench::run(argc, argv);
}

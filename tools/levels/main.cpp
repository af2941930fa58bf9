// The level tools, one program:
//
//   levels solve <level> <file>             fewest moves, a line, the odds, first moves
//   levels prove <folder> [<level>...]      writes proofs/<level> for the levels (all 100)
//   levels check <folder>                   replays every proof through the game's rules
//   levels generate <folder> [<level>...]   makes levels from the plan and the masks (all 100)
//   levels table <folder>                   the difficulty table of the proofs, Markdown
//
// <folder> (assets/levels in the repository) holds the level files "1" to "100", their
// proofs in "proofs/" and the generator's "design/plan.txt" and "design/masks.txt".
// --jobs N runs N levels at once (default: all cores); "c<n>" names the 20 levels of
// chapter n.

#include "game/rules/LevelFile.h"
#include "game/rules/LevelSetup.h"
#include "tools/levels/Generator.h"
#include "tools/levels/Prover.h"
#include "tools/levels/Solver.h"

#include <fmt/format.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <mutex>
#include <sstream>
#include <thread>
#include <vector>

namespace fs = std::filesystem;
using namespace levels;

namespace {

// Reads the whole file in binary mode, so line endings reach the parsers unchanged. A file that
// cannot be opened throws; runAll reports that as one level's failure, and the single-threaded
// commands report it through main's catch.
std::string readText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw std::runtime_error(fmt::format("cannot read {}", path.string()));
    }
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Creates the parent folders first, so a proof can be written into a "proofs" folder that does not
// exist yet. The stream is checked after writing, so a failed open and a failed write both throw.
void writeText(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    out << text;
    if (!out) {
        throw std::runtime_error(fmt::format("cannot write {}", path.string()));
    }
}

// Uses the monotonic clock, so changing the system time cannot skew the printed timings.
double secondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Runs work(level) for every level on `jobs` threads; the failures, in level order.
int runAll(const std::vector<int>& levelNumbers, int jobs, const std::function<void(int)>& work) {
    // Hands out positions in the list. Each fetch-and-increment claims one index, so every entry
    // is worked on by exactly one thread, and a thread that finishes early simply takes more
    // levels.
    std::atomic<std::size_t> next = 0;
    std::atomic<int> failures = 0;
    // Serialises the error lines so that messages from different threads do not interleave.
    std::mutex output;
    std::vector<std::thread> threads;
    // A job count below 1, for example "--jobs 0", still starts one thread.
    for (int t = 0; t < std::max(1, jobs); ++t) {
        threads.emplace_back([&] {
            // The index is assigned inside the condition. Once next passes the list size, every
            // later fetch fails as well, so each thread leaves the loop.
            for (std::size_t i; (i = next++) < levelNumbers.size();) {
                try {
                    work(levelNumbers[i]);
                } catch (const std::exception& error) {
                    const std::lock_guard lock(output);
                    std::cerr << fmt::format("level {}: {}\n", levelNumbers[i], error.what());
                    ++failures;
                }
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    // All threads have joined, so the atomic's value is the final count of failed levels.
    return failures;
}

struct Arguments {
    std::vector<std::string> words;
    // hardware_concurrency may return 0 when the core count is unknown, hence the floor of 1.
    int jobs = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    bool verbose = false; // generate: why boards were dropped
};

// Options may stand anywhere among the words. For example, "prove assets/levels --jobs 4 c1"
// leaves the words prove, assets/levels and c1. A "--jobs" given as the last word has no value and
// is kept as an ordinary word.
Arguments parseArguments(int argc, char** argv) {
    Arguments arguments;
    for (int i = 1; i < argc; ++i) {
        const std::string word = argv[i];
        if (word == "--verbose") {
            arguments.verbose = true;
        } else if (word == "--jobs" && i + 1 < argc) {
            arguments.jobs = std::stoi(argv[++i]);
        } else {
            arguments.words.push_back(word);
        }
    }
    return arguments;
}

// Level numbers from the words after the folder; all 100 when there are none.
std::vector<int> levelList(const std::vector<std::string>& words, std::size_t from) {
    // Reads the words from index `from` on. "c<n>" adds levels (n-1)*20+1 to n*20, so "c2" gives
    // 21 to 40. Numbers are neither range-checked nor deduplicated, so "5 5" handles level 5
    // twice.
    std::vector<int> list;
    for (std::size_t i = from; i < words.size(); ++i) {
        if (words[i][0] == 'c') {
            const int chapter = std::stoi(words[i].substr(1));
            for (int n = 1; n <= 20; ++n) {
                list.push_back((chapter - 1) * 20 + n);
            }
        } else {
            list.push_back(std::stoi(words[i]));
        }
    }
    // No level words at all means every level, 1 to 100.
    if (list.empty()) {
        for (int n = 1; n <= 100; ++n) {
            list.push_back(n);
        }
    }
    return list;
}

// A level's file is the folder plus its number, for example assets/levels/7.
fs::path levelPath(const fs::path& folder, int level) {
    return folder / std::to_string(level);
}

// Its proof lives beside it, for example assets/levels/proofs/7.
fs::path proofPath(const fs::path& folder, int level) {
    return folder / "proofs" / std::to_string(level);
}

// Words are solve, the level number and a file path, so a level can be tried from anywhere, not
// only from the folder. Prints the certificate, then a "#" line with both state counts from
// ProofStatistics and the elapsed time.
int solve(const Arguments& arguments) {
    const int number = std::stoi(arguments.words.at(1));
    const std::string text = readText(arguments.words.at(2));
    const auto start = std::chrono::steady_clock::now();
    ProofStatistics statistics;
    const Certificate c = proveLevel(number, text, &statistics);
    std::cout << formatCertificate(c);
    std::cout << fmt::format("# {} + {} states, {:.3f} s\n", statistics.searchedStates,
                             statistics.oddsStates, secondsSince(start));
    return 0;
}

int prove(const Arguments& arguments) {
    const fs::path folder = arguments.words.at(1);
    const std::vector<int> list = levelList(arguments.words, 2);
    const auto start = std::chrono::steady_clock::now();
    std::mutex output;
    // Each level is read from folder/<n>, proven, and its certificate written to proofs/<n>. The
    // output mutex is taken only for printing, so proving and writing run in parallel.
    const int failures = runAll(list, arguments.jobs, [&](int level) {
        const auto began = std::chrono::steady_clock::now();
        ProofStatistics statistics;
        const Certificate c = proveLevel(level, readText(levelPath(folder, level)), &statistics);
        writeText(proofPath(folder, level), formatCertificate(c));
        const std::lock_guard lock(output);
        std::cout << fmt::format("level {:3}: fewest {:2}, limit {:2}, odds {:.3g}, {} + {} "
                                 "states, {:.2f} s\n",
                                 level, c.fewest, c.limit, c.odds, statistics.searchedStates,
                                 statistics.oddsStates, secondsSince(began))
                  << std::flush;
    });
    // A level fails at most once, so subtracting failures from the list size cannot go negative.
    std::cout << fmt::format("{} levels proven in {:.1f} s on {} threads, {} failed\n",
                             list.size() - static_cast<std::size_t>(failures), secondsSince(start),
                             arguments.jobs, failures);
    return failures == 0 ? 0 : 1;
}

// Runs on one thread, level by level. A missing or unreadable file throws and ends the whole
// command through main's catch. Problems returned by checkCertificate are each printed and counted
// instead, and any of them gives exit code 1.
int check(const Arguments& arguments) {
    const fs::path folder = arguments.words.at(1);
    int problems = 0;
    for (const int level : levelList(arguments.words, 2)) {
        const std::vector<std::string> found =
            checkCertificate(level, readText(levelPath(folder, level)),
                             parseCertificate(readText(proofPath(folder, level))));
        for (const std::string& problem : found) {
            std::cerr << fmt::format("level {}: {}\n", level, problem);
        }
        problems += static_cast<int>(found.size());
    }
    std::cout << (problems == 0 ? "every proof holds\n" : "some proofs fail\n");
    return problems == 0 ? 0 : 1;
}

// The plan and the masks are parsed once, before the threads start; the threads only read them, by
// reference.
int generate(const Arguments& arguments) {
    const fs::path folder = arguments.words.at(1);
    const std::map<int, LevelPlan> plans = parsePlan(readText(folder / "design" / "plan.txt"));
    const std::map<std::string, Mask> masks = parseMasks(readText(folder / "design" / "masks.txt"));
    const std::vector<int> list = levelList(arguments.words, 2);
    const auto start = std::chrono::steady_clock::now();
    std::mutex output;
    const int failures = runAll(list, arguments.jobs, [&](int level) {
        // at() throws std::out_of_range for a level without a plan, which runAll reports as that
        // level's failure. A plan naming an absent mask fails the same way just below.
        const LevelPlan& plan = plans.at(level);
        const auto mask = masks.find(plan.mask);
        if (mask == masks.end()) {
            throw std::runtime_error(fmt::format("no mask \"{}\"", plan.mask));
        }
        GeneratorSettings settings;
        settings.verbose = arguments.verbose;
        const GeneratedLevel made = generateLevel(plan, mask->second, settings);
        // The level file and its proof are written together, so check and table find them paired.
        writeText(levelPath(folder, level), made.text);
        writeText(proofPath(folder, level), formatCertificate(made.certificate));
        const std::lock_guard lock(output);
        std::cout << fmt::format("level {:3}: target {:5.2f}, odds 10^{:5.2f} (miss {:.2f}), "
                                 "fewest {:2}, limit {:2}, {} boards, {:.1f} s\n",
                                 level, plan.target, made.log10Odds, made.miss,
                                 made.certificate.fewest, made.certificate.limit, made.evaluations,
                                 made.seconds);
    });
    std::cout << fmt::format("{} levels made in {:.1f} s on {} threads, {} failed\n",
                             list.size() - static_cast<std::size_t>(failures), secondsSince(start),
                             arguments.jobs, failures);
    return failures == 0 ? 0 : 1;
}

// Prints a Markdown table, one row per level. The board size comes from the level's layout, the
// block count from the parsed file, and the odds are shown with three significant digits.
int table(const Arguments& arguments) {
    const fs::path folder = arguments.words.at(1);
    std::cout << "| level | board | fewest | limit | odds of a random win |\n";
    std::cout << "|---:|:---:|---:|---:|---:|\n";
    for (const int level : levelList(arguments.words, 2)) {
        const Certificate c = parseCertificate(readText(proofPath(folder, level)));
        const LevelFile file = parseLevelFile(level, readText(levelPath(folder, level)));
        const LevelLayout layout = layoutOf(file);
        std::cout << fmt::format("| {} | {} x {}, {} blocks | {} | {} | {:.3g} |\n", level,
                                 layout.columns, layout.rows, file.blocks.size(), c.fewest, c.limit,
                                 c.odds);
    }
    return 0;
}

} // namespace

// Arguments are parsed before the try, so only the commands themselves are covered by the catch.
int main(int argc, char** argv) {
    const Arguments arguments = parseArguments(argc, argv);
    const std::string command = arguments.words.empty() ? "" : arguments.words[0];
    try {
        // solve needs exactly its three words. The other commands need at least a folder.
        if (command == "solve" && arguments.words.size() == 3) {
            return solve(arguments);
        }
        if (command == "prove" && arguments.words.size() >= 2) {
            return prove(arguments);
        }
        if (command == "check" && arguments.words.size() >= 2) {
            return check(arguments);
        }
        if (command == "generate" && arguments.words.size() >= 2) {
            return generate(arguments);
        }
        if (command == "table" && arguments.words.size() >= 2) {
            return table(arguments);
        }
    } catch (const std::exception& error) {
        std::cerr << error.what() << '\n';
        return 1;
    }
    // Unknown commands and wrong word counts end here with exit code 2, apart from the 1 used for
    // failed work.
    std::cerr << "usage: levels solve <level> <file> | prove <folder> [<level>...] | check "
                 "<folder> | generate <folder> [<level>...] | table <folder> [--jobs N]\n";
    return 2;
}

#pragma once

#include <string>
#include <vector>

namespace vn::fuzz {

// Valid inputs of the target (each a whole file), written into its corpus before a run
// so that the fuzzer starts from real data. Defined by each fuzz target.
[[nodiscard]] std::vector<std::string> seeds();

} // namespace vn::fuzz

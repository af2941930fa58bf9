#pragma once

namespace vn::test {

// While one lives, every flock(2) of this process fails with ENOLCK ("No locks available"),
// as on a network share without a lock service; children forked meanwhile are refused too.
// Only test programs linked with vn_refused_locks have it: the library defines flock itself,
// which otherwise hands each call on to the system's.
class RefusedLocks {
public:
    RefusedLocks();
    ~RefusedLocks();
    RefusedLocks(const RefusedLocks&) = delete;
    RefusedLocks& operator=(const RefusedLocks&) = delete;
};

} // namespace vn::test

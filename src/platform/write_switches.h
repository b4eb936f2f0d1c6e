#pragma once
// Switches that make the writer act as on another machine: a disk that refuses every write, a file
// system without unnamed temporary files, or one that cannot guard a rename. Only tests set them
// (tests/support/write_switches.h); they are process-wide so that a test reaches the writer through
// any caller.
namespace sq {

struct WriteSwitches {
    int fault = 0;  // every write fails with this error number (0: none)
    bool namedTemporaryFiles = false;
    bool unguardedRenames = false;
};

WriteSwitches& writeSwitches();

}  // namespace sq

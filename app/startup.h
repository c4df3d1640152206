#pragma once

#include "app/self_test_host.h"

namespace tvl {

// Starts the program, runs its event loop and returns the process exit status. `make_self_test`
// builds the scripted self-test when TVL_SELFTEST asks for one.
int run_application(int argc, char** argv, SelfTestFactory make_self_test);

}  // namespace tvl

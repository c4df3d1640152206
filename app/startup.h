#pragma once

namespace tvl {

// Starts the program, runs its event loop and returns the process exit status.
int run_application(int argc, char** argv);

}  // namespace tvl

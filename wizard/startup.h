// The start-up chain: the program's entry, its classes, the hand-over to the
// framework and the shutdown.
#pragma once

#include <cstdint>

namespace wizard {

// The name the program gives itself; it takes nothing from its command line.
inline constexpr char kProgramName[] = "waverelay-setup";

// The whole chain; returns the process exit code.
int32_t main();

void initialize();
void Main();
void Startup();
void InitFileTypes();
void NewAppInstance();
void ApplicationAddMenuHandlers();
void MakeDefaultView();
void finalize();

}  // namespace wizard

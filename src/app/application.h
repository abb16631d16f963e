#pragma once

namespace stuntcar {

// Parses the command line and runs the game, the headless runner or a shell command.
int RunApplication(int argc, char** argv);

}  // namespace stuntcar

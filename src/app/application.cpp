#include "app/application.h"

namespace stuntcar {

int RunApplication(int, char**) { return 0; }

}  // namespace stuntcar

/*
 * Hands the arguments to RunApplication and exits with its result.
 */
#include "app/application.h"

int main(int argc, char** argv) {
  return stuntcar::RunApplication(argc, argv);
}

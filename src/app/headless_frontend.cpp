/*
 * Gives the loop a constant frame time, however long frames really take.
 */
#include "app/headless_frontend.h"

#include "app/frame_rate.h"

namespace stuntcar {

float HeadlessFrontend::FrameSeconds() {
  return kFrameSeconds;
}

}  // namespace stuntcar

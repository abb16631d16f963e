#pragma once
// The lane buttons' directions; only Left and Right are produced and acted on.

namespace EndlessRacer {

enum class MoveDirection : int { Up = 0, Down = 1, Left = 2, Right = 3 };

}  // namespace EndlessRacer

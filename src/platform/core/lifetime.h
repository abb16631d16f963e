#pragma once
// Liveness token shared by every engine object. `Ref<T>` and event subscriptions watch it, so a
// destroyed object reads as empty instead of dangling.

#include <memory>

namespace engine {

struct LifeToken {};
using LifeHandle = std::shared_ptr<LifeToken>;
using LifeWatch = std::weak_ptr<LifeToken>;

}  // namespace engine

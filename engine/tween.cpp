#include "engine/tween.h"

namespace engine {
struct TweenManager::Impl {};
TweenManager::TweenManager() : impl_(std::make_unique<Impl>()) {}
TweenManager::~TweenManager() = default;
void TweenManager::Update(float, float) {}
}  // namespace engine

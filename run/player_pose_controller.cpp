/*
 * Swaps the body's picture by watching what the body shows: a picture that is neither the known
 * standing nor jump one becomes the new standing picture, and its jump picture is looked up once,
 * then reused each frame.
 */
#include "run/player_pose_controller.h"

#include "engine/sprite.h"
#include "persistence/character_info_model.h"
#include "persistence/character_manager.h"
#include "run/player_controller.h"

std::string PlayerPoseController::JumpPictureFor(const std::string& standing) {
    auto* cm = CharacterManager::Instance;
    if (!cm) return {};
    for (const auto& character : cm->CharacterList)
        if (character && character->characterInfoModel &&
            character->characterInfoModel->bodySprite == standing)
            return character->characterInfoModel->jumpSprite;
    return {};
}

void PlayerPoseController::Update() {
    auto* body = gameObject()->GetComponent<engine::SpriteRenderer>();
    if (!body || !player_) return;
    const std::string& shown = body->sprite().path();
    // Whatever the player itself puts on the body (a new character) is the standing picture from then on.
    if (shown != standing_ && (jump_.empty() || shown != jump_)) {
        standing_ = shown;
        jump_ = JumpPictureFor(standing_);
    }
    const bool airborne = (player_->_isJump || player_->_isFalling) && !player_->_dead;
    const std::string& wanted = airborne && !jump_.empty() ? jump_ : standing_;
    // A character without a jump picture keeps the standing one, and nothing is loaded while the
    // right picture is already up.
    if (wanted.empty() || wanted == shown) return;
    engine::Sprite s = engine::Sprite::Load(wanted, body->sprite().pixelsPerUnit);
    // The old pivot is carried over so the body does not shift at the swap.
    s.pivot = body->sprite().pivot;
    body->SetSprite(s);
}

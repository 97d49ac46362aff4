// The jump pose: the body shows the character's jump picture in the air and its standing picture again
// once it lands, for whichever character runs.
#include "run/player_pose_controller.h"
#include "run/run_fixture.h"

namespace {
std::string BodyPicture(PlayerController* p) {
    return p->_spriteBody->GetComponent<engine::SpriteRenderer>()->sprite().path();
}
}  // namespace

class PoseTest : public RunTest {
  protected:
    void HopAndWatch(CharacterId who) {
        StartRun(GameMode::Arcade, who);
        const std::string name = who == CharacterId::Robin ? "Robin" : "Bird";
        Frame(2);
        EXPECT_EQ(BodyPicture(player()), "Sprites/Characters/" + name + "/Body");
        ClearWorld();
        const int next = status()->PlayerCurrentLevelCounter + 1;
        const float dir = column() >= 5 ? -1 : +1;
        PlacePlatform(next, column() + static_cast<int>(dir));
        Hold(dir);
        ASSERT_TRUE(RunUntil([&] { return player()->_isJump; }, 10));
        Hold(0);
        Frame(2);
        EXPECT_EQ(BodyPicture(player()), "Sprites/Characters/" + name + "/Jump");
        ASSERT_TRUE(RunUntil([&] { return !player()->_isJump; }, 120));
        Frame(1);
        EXPECT_EQ(BodyPicture(player()), "Sprites/Characters/" + name + "/Body")
            << "standing again after landing";
        EXPECT_EQ(status()->PlayerCurrentLevelCounter, next);
    }
};

TEST_F(PoseTest, RobinShowsTheJumpPoseOnlyWhileAHopIsUnderWay) {
    HopAndWatch(CharacterId::Robin);
}

TEST_F(PoseTest, BirdShowsItsOwnJumpPose) {
    HopAndWatch(CharacterId::Bird);
}

TEST(PlayerPoseTest, ACharacterWithoutAJumpPictureKeepsItsBody) {
    // With no characters loaded nothing names a jump picture.
    EXPECT_EQ(PlayerPoseController::JumpPictureFor("Sprites/Characters/Robin/Body"), "");
}

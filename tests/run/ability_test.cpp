// The character's ability under its own condition, pressed by the key Space: Life below the maximum of
// lives, Rocket from the ground and not in a hop (pressed in a hop, it flies at the landing), Bomb and
// Magnet at any time, also in the middle of a climb with a direction held.
#include <memory>

#include "persistence/character_info_model.h"
#include "run/run_fixture.h"

namespace {
enum class When { Standing, InAHop, InAHeldClimb };
struct AbilityCase {
    const char* name;
    CharacterAbility ability;
    When when;
    bool fullLives;
    bool atOnce;        // fires with the press
    bool atTheLanding;  // fires when the hop under way lands
};
const AbilityCase kCases[] = {
    {"LifeStanding", CharacterAbility::Life, When::Standing, false, true, true},
    {"LifeInAHop", CharacterAbility::Life, When::InAHop, false, true, true},
    {"LifeWithEveryLifeStanding", CharacterAbility::Life, When::Standing, true, false, false},
    {"LifeWithEveryLifeInAHop", CharacterAbility::Life, When::InAHop, true, false, false},
    {"RocketStanding", CharacterAbility::Rocket, When::Standing, false, true, true},
    {"RocketInAHop", CharacterAbility::Rocket, When::InAHop, false, false, true},
    {"RocketInAHeldClimb", CharacterAbility::Rocket, When::InAHeldClimb, false, false, true},
    {"BombInAHop", CharacterAbility::Bomb, When::InAHop, false, true, true},
    {"BombInAHeldClimb", CharacterAbility::Bomb, When::InAHeldClimb, false, true, true},
    {"MagnetInAHop", CharacterAbility::Magnet, When::InAHop, false, true, true},
    {"MagnetInAHeldClimb", CharacterAbility::Magnet, When::InAHeldClimb, false, true, true},
};
}  // namespace

class AbilityPressTest : public RunTest, public ::testing::WithParamInterface<AbilityCase> {
  protected:
    // A run of Robin with the ability given, the world cleared and levels 1 to 4 laid out so that any
    // hop from the start lands.
    void StartRunWithAbility(CharacterAbility ability) {
        StartUp();
        auto robin = CharacterManager::Instance()->CharacterList[0];
        auto info = std::make_shared<CharacterInfoModel>(*robin->characterInfoModel);
        auto asset = std::make_shared<CharAbilityInfoModel>();
        asset->id = ability;
        info->abilityInfoModel = asset;
        robin->characterInfoModel = info;
        CharacterManager::Instance()->SetCurrentCharacterIndex(0);
        EnterRun();
        WaitForTransition();
        ClearWorld();
        screen()->ConfirmTutorial();
        Frame();
        for (int level = 1; level <= 4; ++level)
            for (int c = 1; c <= 7; ++c)
                if (std::abs(c - 4) <= level && (c - 4 + level) % 2 == 0) PlacePlatform(level, c);
        // The first level climbed: before it the keys belong to the offers of the run's start.
        eng.input().SetKey(engine::Key::Left, true);
        eng.input().SetKey(engine::Key::Left, false);
        ASSERT_TRUE(
            RunUntil([&] { return status()->PlayerCurrentLevelCounter == 1 && player()->IsStanding(); }, 60));
    }
    void PressSpace() {
        eng.input().SetKey(engine::Key::Space, true);
        eng.input().SetKey(engine::Key::Space, false);
        Frame();
    }
    bool hopping() const { return player()->_isJump; }
};

TEST_P(AbilityPressTest, FiresUnderItsConditionAtOnceOrAtTheLanding) {
    const AbilityCase& c = GetParam();
    StartRunWithAbility(c.ability);
    if (c.fullLives) status()->ChangeLife(status()->MaxLives - status()->Lives, false);
    ASSERT_EQ(status()->Lives == status()->MaxLives, c.fullLives);
    const int lives = status()->Lives;
    Probe* trap = PlaceProbe("Trap", "Trap", {-7.5f, 8.5f, 0});  // out of the way, in the bomb's reach
    // What the ability does, seen after it (the bar fills again with the levels climbed since).
    auto done = [&] {
        switch (c.ability) {
            case CharacterAbility::Life:
                return status()->Lives == lives + 1;
            case CharacterAbility::Rocket:
                return player()->_isFlying && player()->IsFly == FlyType::Ability;
            case CharacterAbility::Bomb:
                return trap->bombed == 1;
            default:
                return player()->IsMagneting;
        }
    };
    auto nothing = [&] {
        return status()->Energy == GamePlayStatusManager::MaxEnergy && status()->Lives == lives &&
               !player()->_isFlying && trap->bombed == 0 && !player()->IsMagneting;
    };

    if (c.when == When::InAHop) {
        eng.input().SetKey(engine::Key::Right, true);
        eng.input().SetKey(engine::Key::Right, false);
        ASSERT_TRUE(RunUntil([&] { return hopping(); }, 10));
    } else if (c.when == When::InAHeldClimb) {
        eng.input().SetKey(engine::Key::Right, true);
        ASSERT_TRUE(RunUntil([&] { return status()->PlayerCurrentLevelCounter == 2 && hopping(); }, 60));
    }
    const int level = status()->PlayerCurrentLevelCounter;
    status()->IncreaseEnergyBy(GamePlayStatusManager::MaxEnergy);
    PressSpace();
    if (c.when != When::Standing) {
        ASSERT_TRUE(hopping()) << "pressed in the hop";
    }
    EXPECT_EQ(done() && status()->Energy == 0, c.atOnce) << "with the press";
    if (!c.atOnce) {
        EXPECT_TRUE(nothing()) << "nothing yet";
    }
    if (c.when == When::Standing) return;

    ASSERT_TRUE(RunUntil([&] { return !hopping(); }, 30));
    Frame(2);
    eng.input().SetKey(engine::Key::Right, false);
    if (c.atTheLanding) {
        EXPECT_TRUE(done()) << "at the landing";
        EXPECT_LT(status()->Energy, GamePlayStatusManager::MaxEnergy) << "the bar was spent";
    } else {
        EXPECT_TRUE(nothing()) << "a press that could not act is no press for later";
    }
    if (c.ability == CharacterAbility::Life && !c.fullLives) {
        EXPECT_EQ(status()->Lives, lives + 1) << "once";
    }
    if (c.ability == CharacterAbility::Rocket) {
        EXPECT_FALSE(hopping()) << "the flight goes first, not the held direction";
        EXPECT_EQ(status()->PlayerCurrentLevelCounter, level + 1) << "from the level the hop reached";
    }
}

INSTANTIATE_TEST_SUITE_P(Abilities, AbilityPressTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<AbilityCase>& info) { return info.param.name; });

// A Rocket pressed in a hop waits for the ground, but not past the bar: a bar that is no longer full when
// the player lands lets the press lapse.
TEST_F(RunTest, AWaitingRocketLapsesWhenTheBarIsNoLongerFull) {
    StartUp();
    Choose(CharacterId::Baby);
    EnterRun();
    ASSERT_TRUE(RunUntil([&] { return player()->IsStanding(); }, 600)) << "after the start rocket";
    const int level = status()->PlayerCurrentLevelCounter;
    ClearWorld();
    PlacePlatform(level, column());
    PlacePlatform(level + 1, column() + 1);
    Frame();
    Hold(+1);
    ASSERT_TRUE(RunUntil([&] { return player()->_isJump; }, 10));
    Hold(0);
    status()->IncreaseEnergyBy(GamePlayStatusManager::MaxEnergy);
    player()->UseAbility();
    EXPECT_TRUE(player()->abilityWaiting());
    status()->ClearEnergy();
    ASSERT_TRUE(RunUntil([&] { return !player()->_isJump; }, 30));
    Frame(2);
    EXPECT_FALSE(player()->abilityWaiting());
    EXPECT_FALSE(player()->_isFlying);
    EXPECT_EQ(status()->PlayerCurrentLevelCounter, level + 1);
}

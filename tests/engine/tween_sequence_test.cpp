// Sequences (order of callbacks, nested timing, loops, death of a target) and the motion tweens:
// paths, punches and shakes. Frames are 1/64 s so that times add up exactly.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/backend/headless/headless_backend.h"
#include "engine/engine.h"
#include "engine/random.h"
#include "engine/time.h"
#include "engine/tween.h"

using namespace engine;

namespace {

constexpr float kStep = 1.0f / 64;

class SequenceTest : public ::testing::Test {
  protected:
    Engine engine;
    HeadlessBackend backend{engine, kStep};
    GameObject* go = GameObject::Create("target");
    Transform* tr = go->transform();
    std::vector<std::string> log;

    // Turns seconds into the nearest whole number of frames, so 0.1875 becomes exactly 12. A time
    // that is no multiple of 1/64 is rounded: 0.3 would run 19 frames, a little less than asked.
    void Seconds(float s) { backend.Run(static_cast<long>(std::lround(s / kStep))); }
    std::function<void()> Note(std::string what) {
        return [this, what] { log.push_back(what); };
    }
};

using Log = std::vector<std::string>;

float Dot(Vector3 a, Vector3 b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

}  // namespace

// ---- sequences ----

TEST_F(SequenceTest, SpiderPatrolsItsRectangleAndLoops) {
    tr->SetPosition({2, 8, 0});
    // Four legs of 2, 1, 2 and 1 s make a lap of 6 s. The last leg ends where the first began, so
    // the loop restarts without a jump.
    Tweens::NewSequence(go)
        .Append(Tweens::MoveX(tr, 6, 2).SetEase(Ease::Linear))
        .Append(Tweens::MoveY(tr, 6, 1).SetEase(Ease::Linear))
        .Append(Tweens::MoveX(tr, 2, 2).SetEase(Ease::Linear))
        .Append(Tweens::MoveY(tr, 8, 1).SetEase(Ease::Linear))
        .SetLoops(-1);
    // Each time counts from the check before it, not from the start. The sums are 2, 3, 5, 6, 7,
    // 8, 8.5 and 12 s: the first four are the corners of lap one, 7 s is the middle of the first
    // side in lap two, and 12 s is the end of that lap.
    const struct {
        float at;
        Vector3 where;
    } checks[] = {{2, {6, 8, 0}}, {1, {6, 6, 0}}, {2, {2, 6, 0}},    {1, {2, 8, 0}},
                  {1, {4, 8, 0}}, {1, {6, 8, 0}}, {0.5f, {6, 7, 0}}, {3.5f, {2, 8, 0}}};
    float t = 0;
    for (const auto& c : checks) {
        Seconds(c.at);
        t += c.at;
        EXPECT_EQ(tr->position(), c.where) << "at " << t << " s";
    }
}

TEST_F(SequenceTest, CallbacksFireInTimeOrderEvenWhenOneUpdateSpansThemAll) {
    // The same sequence runs once in small frames and once in a single 4 s frame that jumps over
    // everything in it. Both must give the same order, so callbacks have to go by their time in
    // the sequence and not by the frame they fall in.
    for (const float frame : {kStep, 4.0f}) {
        Engine e;
        HeadlessBackend b{e, frame};
        GameObject* o = GameObject::Create("o");
        Transform* t = o->transform();
        Log seen;
        auto note = [&seen](std::string s) { return [&seen, s] { seen.push_back(s); }; };
        Tweens::NewSequence(o)
            .AppendCallback(note("begin"))
            .Append(Tweens::LocalMoveX(t, 1, 1).OnStart(note("a start")).OnComplete(note("a done")))
            .Join(Tweens::LocalMoveY(t, 1, 0.5f).OnComplete(note("b done")))
            .AppendInterval(0.5f)
            .AppendCallback(note("after wait"))
            .Insert(0.25f, Tweens::Scale(t, 2, 0.5f).OnStart(note("c start")).OnComplete(note("c done")))
            .InsertCallback(0.5f, note("half"))
            .JoinCallback(note("half too"))
            .SetRealTime()  // game time would cap a 4 s frame at a third of a second
            .OnComplete(note("sequence done"));
        // The sequence is 1.5 s long and gets 2 s: 128 small frames, or one big one, since 2 / 4
        // is rounded up to 1.
        b.Run(static_cast<long>(std::ceil(2 / frame)));
        // The times behind this order are 0 for "begin" and "a start", 0.25 for "c start", 0.5 for
        // "b done", "half" and "half too", 0.75 for "c done", 1 for "a done" and 1.5 for the last
        // two. At equal times the step added first goes first.
        const Log want{"begin",    "a start", "c start", "b done",     "half",
                       "half too", "c done",  "a done",  "after wait", "sequence done"};
        EXPECT_EQ(seen, want) << "frame " << frame;
        EXPECT_EQ(t->localPosition(), Vector3(1, 1, 0));
        EXPECT_EQ(t->localScale(), Vector3(2, 2, 2));
    }
}

TEST_F(SequenceTest, NestedTimingIsExact) {
    auto* g = GameObject::Create("g");
    float inner = 0;
    std::vector<float> at;  // sequence times when the callbacks ran
    // Notes the game time at which a callback ran. Frames of 1/64 s land exactly on the times used
    // here, so the notes can be compared as if they were sequence times.
    auto stamp = [&] { at.push_back(static_cast<float>(Time::time())); };
    // One pass of the inner sequence takes 0.25 + 0.5 = 0.75 s, and its two loops 1.5 s.
    Sequence in = Tweens::NewSequence(g);
    in.AppendInterval(0.25f)
        .Append(Tweens::To<float>(
                    g, [&] { return inner; }, [&](float v) { inner = v; }, 1.0f, 0.5f)
                    .SetEase(Ease::Linear))
        .AppendCallback(stamp)
        .SetLoops(2);
    // Prepend goes in front and moves the rest back by its 0.25 s: the wait now runs from 0.25 to
    // 0.75 s and the inner sequence from 0.75 to 2.25 s, with its first loop ending at 1.5 s.
    Tweens::NewSequence(go).AppendInterval(0.5f).Append(in).AppendCallback(stamp).Prepend(
        Tweens::LocalMoveX(tr, 3, 0.25f).OnComplete(stamp));
    Seconds(0.25f);
    ASSERT_EQ(at.size(), 1u);
    // Now at 1.25 s. The inner tween of the first loop began at 1 s, after the inner wait, and is
    // half done.
    Seconds(0.75f + 0.25f);
    EXPECT_NEAR(inner, 0.5f, 1e-5f) << "0.25 s into the first inner tween";
    Seconds(0.25f);
    ASSERT_EQ(at.size(), 2u);
    EXPECT_FLOAT_EQ(at[1], 1.5f);
    // Now at 2 s. The second inner tween began at 1.75 s and is half done; had it started from the
    // 1 where the first loop ended, the value would stand at 1.
    Seconds(0.25f + 0.25f);
    EXPECT_NEAR(inner, 0.5f, 1e-5f) << "the second loop started the inner tween again";
    Seconds(1);
    ASSERT_EQ(at.size(), 4u);
    EXPECT_FLOAT_EQ(at[0], 0.25f);
    EXPECT_FLOAT_EQ(at[2], 2.25f);
    // The last inner callback and the outer one after it share the time 2.25 s, as nothing lies
    // between the end of the nested sequence and the next step.
    EXPECT_FLOAT_EQ(at[3], 2.25f);
    EXPECT_EQ(inner, 1);
}

TEST_F(SequenceTest, RestartRewindsAndYoyoPlaysBackwards) {
    // Gas drift: down by 0.12 and back, for ever; the loop starts again from the height it was built at.
    tr->SetLocalPosition({0, 1, 0});
    Tweens::NewSequence(go)
        .Append(Tweens::LocalMoveY(tr, 0.88f, 1).SetEase(Ease::Linear))
        .Append(Tweens::LocalMoveY(tr, 1, 1).SetEase(Ease::Linear))
        .SetLoops(-1);
    // This object goes from 0 to 4 to 8 in 2 s and then back the same way, with its own callback
    // in the middle.
    Transform* other = GameObject::Create("o")->transform();
    Log seen;
    Tweens::NewSequence(other->gameObject())
        .Append(Tweens::LocalMoveX(other, 4, 1).SetEase(Ease::Linear))
        .AppendCallback([&] { seen.push_back("at 1"); })
        .Append(Tweens::LocalMoveX(other, 8, 1).SetEase(Ease::Linear))
        .SetLoops(2, LoopType::Yoyo)
        .OnComplete([&] { seen.push_back("done"); });
    // At 2.5 s the endless loop is 0.5 s into its second pass, between 1 and 0.88, which gives
    // 0.94. The yoyo is 0.5 s into its way back, which is the place it had at 1.5 s: x = 6.
    Seconds(2.5f);
    EXPECT_NEAR(tr->localPosition().y, 0.94f, 1e-5f);
    EXPECT_NEAR(other->localPosition().x, 6, 1e-5f) << "backwards: half way down the second step";
    Seconds(1);
    EXPECT_NEAR(other->localPosition().x, 2, 1e-5f);
    // At 4 s both passes are over. An even number of yoyo loops ends at the start, so x must be
    // exactly 0 and not 8.
    Seconds(0.5f);
    EXPECT_EQ(other->localPosition().x, 0);
    EXPECT_EQ((Log{"at 1", "at 1", "done"}), seen) << "the callback is passed both ways";
    // 104 s are 52 whole loops, so the height must be back at 1; any drift added at a restart
    // would have piled up by now.
    Seconds(100);
    EXPECT_NEAR(tr->localPosition().y, 1, 1e-4f);
}

TEST_F(SequenceTest, ZoomRunsOnItsScheduleAndARestartReplacesTheOldCallback) {
    float size = 10;
    int firstDone = 0, secondDone = 0;
    // Each call first kills what is still running on the object, so two zooms never pull at the
    // same size. The completion callback copies the pointer, because the parameter done is gone
    // once zoom returns, long before the sequence ends.
    auto zoom = [&](float duration, int* done) {
        Tweens::Kill(go);
        auto get = [&] { return size; };
        auto set = [&](float v) { size = v; };
        return Tweens::NewSequence(go)
            .Append(Tweens::To<float>(go, get, set, 6.0f, 0.625f).SetEase(Ease::Linear))
            .AppendInterval(2)
            .Append(Tweens::To<float>(go, get, set, 10.0f, duration).SetEase(Ease::InQuad))
            .OnComplete([done] { ++*done; });
    };
    zoom(1, &firstDone);
    Seconds(1);
    EXPECT_EQ(size, 6);
    // The new zoom begins in the pause of the old one, with the size at 6. Its first leg goes from
    // 6 to 6 but still takes its 0.625 s, so the schedule stays the same whatever the size was.
    Sequence second = zoom(1, &secondDone);
    EXPECT_FLOAT_EQ(second.duration(), 3.625f);
    // 0.625 + 2 = 2.625 s is where the way back begins, so 0.25 s of it has passed: 6 + 4 * 0.25 *
    // 0.25 = 6.25.
    Seconds(2.875f);
    EXPECT_NEAR(size, 6.25f, 1e-5f) << "a quarter into the quadratic ease-in";
    Seconds(0.75f);
    EXPECT_EQ(size, 10);
    // A killed sequence does not count as finished, so its completion callback stays silent.
    EXPECT_EQ(firstDone, 0);
    EXPECT_EQ(secondDone, 1);
}

TEST_F(SequenceTest, PanelOpensOnRealTimeWhilePaused) {
    int done = 0;
    tr->SetLocalScale({0.5f, 0.5f, 1});
    Tweens::NewSequence(go)
        .Append(Tweens::Scale(tr, 1.1f, 0.1875f))
        .Append(Tweens::Scale(tr, 1.0f, 0.125f))
        .SetRealTime()
        .OnComplete([&] { ++done; });
    // With game time stopped, every change from here on comes from the real clock that SetRealTime
    // chose.
    Time::SetTimeScale(0);
    Seconds(0.1875f);
    // A single number scales all three axes, so z goes from 1 to 1.1 as well.
    EXPECT_EQ(tr->localScale(), Vector3(1.1f, 1.1f, 1.1f));
    Seconds(0.125f);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(tr->localScale(), Vector3(1, 1, 1));
}

TEST_F(SequenceTest, ASequenceDiesWithAnyOfItsTargets) {
    // The sequence belongs to the parent, but the object it moves is this child. Destroying the
    // child alone has to end the sequence while its owner lives on.
    GameObject* half = GameObject::Create("half", tr);
    Log seen;
    Sequence s = Tweens::NewSequence(go);
    s.Append(Tweens::LocalMoveX(half->transform(), 1, 1))
        .AppendCallback([&] { seen.push_back("shut"); })
        .AppendInterval(1)
        .OnComplete([&] { seen.push_back("done"); })
        .SetLoops(-1);
    Seconds(1.5f);
    EXPECT_EQ(seen, Log{"shut"});
    Destroy(half);
    EXPECT_FALSE(s.IsActive());
    // One loop is 2 s, so a sequence still running would pass "shut" again at 3 s, well within
    // this stretch.
    Seconds(3);
    EXPECT_EQ(seen, Log{"shut"});
    // The steps inside the sequence must be gone as well as the sequence, or the count would not
    // be back at zero.
    EXPECT_EQ(engine.tweens().activeCount(), 0);
}

TEST_F(SequenceTest, KillAndCompleteBySequenceAndByTarget) {
    Transform* other = GameObject::Create("other")->transform();
    Log seen;
    Sequence s = Tweens::NewSequence(go);
    s.Append(Tweens::LocalMoveX(other, 5, 1))
        .AppendCallback([&] { seen.push_back("middle"); })
        .Append(Tweens::LocalMoveY(other, 5, 1).OnComplete([&] { seen.push_back("y done"); }))
        .OnComplete([&] { seen.push_back("done"); });
    Seconds(0.5f);
    // Complete plays what is left instead of dropping it: the callbacks still ahead run in order
    // and both moves end on their targets, even the one that had not started.
    s.Complete();
    EXPECT_EQ((Log{"middle", "y done", "done"}), seen);
    EXPECT_EQ(other->localPosition(), Vector3(5, 5, 0));

    Sequence t = Tweens::NewSequence(go);
    t.Append(Tweens::LocalMoveX(other, 0, 1)).OnComplete([&] { seen.push_back("never"); });
    Seconds(0.25f);
    // The sequence is linked to go, yet it is found through the transform it moves. It counts as
    // one, without its inner tween being added.
    EXPECT_EQ(Tweens::Kill(other), 1) << "killing the object's tweens takes the sequence that moves it";
    Seconds(1);
    EXPECT_FALSE(t.IsActive());
    // Killing calls no completion callback, so the last entry is still the one from the first
    // sequence.
    EXPECT_EQ(seen.back(), "done");
}

// ---- paths ----

TEST_F(SequenceTest, JumpAlongFiftyBezierPointsEndsExactlyOnTheLast) {
    const Vector3 s{-2.5f, 4.5f, 0}, c{-2.5f, 10, 0}, e{0, 8.5f, 0};
    std::vector<Vector3> pts;
    // Points on a quadratic Bezier curve from s to e, pulled towards c. Counting starts at 1, as
    // the path begins where the object stands, and at k = 50 u is 0, so the last point is exactly
    // e.
    for (int k = 1; k <= 50; ++k) {
        const float t = k / 50.0f, u = 1 - t;
        pts.push_back(s * (u * u) + c * (2 * u * t) + e * (t * t));
    }
    tr->SetPosition(s);
    int done = 0;
    Vector3 atDone;
    Tweens::Path(tr, pts, 0.3f).SetEase(Ease::OutQuad).OnComplete([&] {
        ++done;
        atDone = tr->position();
    });
    // Uneven frames, so the end is not hit by luck.
    for (int k = 0; k < 7; ++k) engine.Step(0.047f);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(tr->position(), pts.back());
    // The final position must be written before the completion callback runs, since code called
    // from there may go on from that place.
    EXPECT_EQ(atDone, pts.back());
}

TEST_F(SequenceTest, LinearPathsMoveAtEvenSpeedAlongTheirLength) {
    tr->SetPosition({0, 0, 0});
    Tweens::Path(tr, {{3, 0, 0}, {3, 1, 0}}, 1).SetEase(Ease::Linear);
    // The path is 3 + 1 = 4 long, so half the time gives x = 2. Sharing the time equally between
    // the two segments would already have reached x = 3.
    Seconds(0.5f);
    EXPECT_NEAR(tr->position().x, 2, 1e-5f) << "half of the length 4 lies on the first segment";
    Seconds(0.25f);
    EXPECT_NEAR(tr->position().x, 3, 1e-5f);
    Seconds(0.25f);
    EXPECT_EQ(tr->position(), Vector3(3, 1, 0));
    // Relative points are offsets from the start.
    tr->SetLocalPosition({10, 10, 0});
    // Both points are measured from the start at (10, 10) and not from each other: the last one is
    // (10 + 1, 10 + 1), not (12, 11).
    Tweens::LocalPath(tr, {{1, 0, 0}, {1, 1, 0}}, 0.5f).SetRelative();
    Seconds(0.5f);
    EXPECT_EQ(tr->localPosition(), Vector3(11, 11, 0));
}

TEST_F(SequenceTest, BatFliesAClosedCurveThroughItsWayPointsForEver) {
    const std::vector<Vector3> ways{{2, 0, 0}, {0, 2, 0}, {-2, 0, 0}, {0, -2, 0}};
    // Start at way-point 2: the path is 2, 3, 0, 1 and back to 2.
    std::vector<Vector3> path{ways[2], ways[3], ways[0], ways[1]};
    tr->SetPosition(ways[2]);
    int laps = 0;
    // The path is closed, so a fourth segment leads from the last point back to the first. The
    // object already stands on the first point, and that must not add a segment of zero length, or
    // the quarter-lap check below would be off.
    Tween bat = Tweens::Path(tr, path, 10, PathType::CatmullRom, true, 10)
                    .SetEase(Ease::Linear)
                    .SetLoops(-1)
                    .OnStepComplete([&] { ++laps; });
    std::vector<float> nearest(ways.size(), 1e9f);
    float maxStep = 0;
    Vector3 prev = tr->position();
    // 640 frames of 1/64 s are 10 s, one full lap.
    for (int k = 0; k < 640; ++k) {
        backend.StepFrame();
        const Vector3 p = tr->position();
        // The largest move in one frame shows up jumps. A lap of about 12.6 over 640 frames is
        // some 0.02 a frame, far below the limit checked afterwards.
        maxStep = std::max(maxStep, Distance(p, prev));
        prev = p;
        // Keeps the closest approach to each way-point, as a frame need not land exactly on one.
        for (std::size_t w = 0; w < ways.size(); ++w) nearest[w] = std::min(nearest[w], Distance(p, ways[w]));
    }
    EXPECT_EQ(laps, 1);
    EXPECT_EQ(tr->position(), ways[2]) << "back at its first way-point after a lap";
    for (std::size_t w = 0; w < ways.size(); ++w) EXPECT_LT(nearest[w], 0.1f) << "way-point " << w;
    // A circle of radius 2 is 12.6 long: a tenth of a second is about 0.13 at even speed.
    EXPECT_LT(maxStep, 0.2f);
    // The first quarter of the lap (one equal segment of four) ends at the next way-point.
    Seconds(2.5f);
    EXPECT_NEAR(Distance(tr->position(), ways[3]), 0, 1e-3f);
    bat.SetTimeScale(2);
    // At double speed 3.75 s count as 7.5 s, the three quarters still missing from the second lap,
    // so the object is back at its start and laps goes to 2.
    Seconds(3.75f);
    EXPECT_NEAR(Distance(tr->position(), ways[2]), 0, 1e-3f);
    EXPECT_EQ(laps, 2);
}

// ---- punch and shake ----

TEST_F(SequenceTest, PunchesSpringBackExactlyToWhereTheyStarted) {
    // Each case pairs a way to start a punch with a way to read the value it moves, so one loop
    // can check all three. Lambdas without captures turn into plain function pointers, which is
    // why they get the transform as a parameter.
    struct Case {
        const char* name;
        Tween (*make)(Transform*);
        Vector3 (*read)(Transform*);
        Vector3 punch;
        float duration;
    } cases[] = {
        {"scale",
         [](Transform* t) {
             return Tweens::PunchScale(t, {-0.3f, 0.3f, 0}, 0.2f, 1, 1);
         },
         [](Transform* t) { return t->localScale(); },
         {-0.3f, 0.3f, 0},
         0.2f},
        {"position",
         [](Transform* t) {
             return Tweens::PunchPosition(t, {0.15f, 0, 0}, 0.8f, 25, 1);
         },
         [](Transform* t) { return t->localPosition(); },
         {0.15f, 0, 0},
         0.8f},
        {"rotation",
         [](Transform* t) {
             return Tweens::PunchRotation(t, {0, 0, 20}, 0.5f, 3, 0);
         },
         [](Transform* t) { return t->localEulerAngles(); },
         {0, 0, 20},
         0.5f},
    };
    for (const Case& c : cases) {
        // The start values are neither 0 nor 1, so a punch that ended on a default instead of on
        // the start would be caught. All three are set again for each case.
        tr->SetLocalScale({0.7f, 1.3f, 1});
        tr->SetLocalPosition({0.1f, 0.3f, 0});
        tr->SetLocalEulerAngles({0, 0, 7});
        const Vector3 start = c.read(tr);
        float outward = 0, backward = 0;
        c.make(tr).SetEase(Ease::Linear);
        // Rounded up so that the last frame reaches the end: 0.2 s are 51.2 frames of 1/256 s, so
        // 52 are run. The finer frames keep the peak of a quick swing from falling between two of
        // them.
        const int frames = static_cast<int>(std::ceil(c.duration * 256));
        for (int k = 0; k < frames; ++k) {
            engine.Step(1.0f / 256);
            const Vector3 d = c.read(tr) - start;
            // The share of the punch reached along its own direction: 1 is the full punch, 0 the
            // start, and below 0 the far side. For the position case a shift of 0.075 against a
            // punch of 0.15 gives 0.01125 / 0.0225 = 0.5.
            const float along = Dot(d, c.punch) / Dot(c.punch, c.punch);
            outward = std::max(outward, along);
            backward = std::min(backward, along);
            EXPECT_LE(along, 1 + 1e-4f) << c.name;
        }
        // Exact equality, because a small error left by each punch would add up on something that
        // is hit often.
        EXPECT_EQ(c.read(tr), start) << c.name;
        EXPECT_GT(outward, 0.9f) << c.name << " reaches its punch";
        if (std::string(c.name) == "rotation") {
            EXPECT_GE(backward, -1e-6f) << "elasticity 0 never swings past the start";
        } else {
            EXPECT_LT(backward, -0.2f) << c.name << " swings back past the start";
        }
    }
}

TEST_F(SequenceTest, ShakesStayWithinTheirStrengthAndReturnExactly) {
    struct Case {
        float duration;
        Vector3 strength;
        int vibrato;
        bool fadeOut;
    } cases[] = {{1, {0.1f, 0.3f, 0}, 90, true},
                 {0.3f, {0.1f, 0.1f, 0}, 25, false},
                 {0.5f, {0.2f, 0.2f, 0}, 20, false}};
    for (const Case& c : cases) {
        tr->SetLocalPosition({1.5f, -2.25f, 0});
        const Vector3 start = tr->localPosition();
        Tweens::ShakePosition(tr, c.duration, c.strength, c.vibrato, 90, false, c.fadeOut)
            .SetEase(Ease::Linear);
        float maxX = 0, maxY = 0, late = 0;
        const int frames = static_cast<int>(std::ceil(c.duration * 256));
        for (int k = 0; k < frames; ++k) {
            engine.Step(1.0f / 256);
            const Vector3 d = tr->localPosition() - start;
            maxX = std::max(maxX, std::fabs(d.x));
            maxY = std::max(maxY, std::fabs(d.y));
            // The strength along z is 0, so a flat scene must not be moved in depth at all.
            EXPECT_EQ(d.z, 0);
            // Looks at the last tenth of the shake, where a faded one has to be nearly still. For
            // 1 s that is from frame 231 of 256 on.
            if (k > frames * 9 / 10) late = std::max(late, d.Length());
        }
        EXPECT_EQ(tr->localPosition(), start);
        EXPECT_LE(maxX, c.strength.x + 1e-5f);
        EXPECT_LE(maxY, c.strength.y + 1e-5f);
        // The limits above would also hold for a shake that does not move, so this asks for at
        // least some motion.
        EXPECT_GT(maxX + maxY, 0.5f * std::min(c.strength.x, c.strength.y)) << "it does shake";
        if (c.fadeOut) {
            EXPECT_LT(late, 0.25f * c.strength.Length()) << "faded towards the end";
        }
    }
}

TEST_F(SequenceTest, ShakesAreReproducibleForASeedAndCanSnap) {
    // The seed is set before the shake is made, so both its creation and its updates draw from the
    // same row of random numbers.
    auto run = [&](std::uint64_t seed) {
        Random::Seed(seed);
        tr->SetLocalPosition({});
        Tweens::ShakePosition(tr, 0.5f, 1, 10);
        std::vector<Vector3> trail;
        for (int k = 0; k < 16; ++k) {
            backend.StepFrame();
            trail.push_back(tr->localPosition());
        }
        // The shake lasts 0.5 s and the trail covers its first 0.25 s. This lets it end, so the
        // next run does not have two shakes moving one transform.
        Seconds(1);
        return trail;
    };
    EXPECT_EQ(run(7), run(7));
    // Without this a shake that ignored the random numbers would pass the line above.
    EXPECT_NE(run(7), run(8));
    tr->SetLocalPosition({0, 0, 0});
    Tweens::ShakePosition(tr, 1, 3, 10, 90, true);
    // 60 frames stay short of the 64 the shake lasts, so what is checked is the moving shake and
    // not its resting place. It starts from 0, so whole steps give whole positions.
    for (int k = 0; k < 60; ++k) {
        backend.StepFrame();
        const Vector3 p = tr->localPosition();
        EXPECT_EQ(p.x, std::round(p.x));
        EXPECT_EQ(p.y, std::round(p.y));
    }
}

TEST_F(SequenceTest, CallbacksThatMakeManyTweensLeaveTheRunningOnesIntact) {
    // The pool grows while a sequence and its callbacks are in the middle of an update.
    std::vector<Transform*> made;
    for (int k = 0; k < 300; ++k) made.push_back(GameObject::Create("m")->transform());
    int done = 0;
    Tweens::NewSequence(go)
        .Append(Tweens::LocalMoveX(tr, 1, 0.25f).OnComplete([&] {
            // This runs while the sequence is being updated and adds 300 tweens at once. The
            // callback right after it falls at the same time, 0.25 s, and adds 300 more, so the
            // update must not hold on to places in the pool across a callback.
            for (Transform* m : made) Tweens::LocalMoveY(m, 2, 0.25f);
        }))
        .AppendCallback([&] {
            // The empty OnStart gives each of these tweens a callback of its own, so that storage
            // grows too.
            for (Transform* m : made) Tweens::Scale(m, 3, 0.25f).OnStart([] {});
        })
        .Append(Tweens::LocalMoveX(tr, 5, 0.25f))
        .OnComplete([&] { ++done; });
    Seconds(1);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(tr->localPosition().x, 5);
    // The tweens made inside the callbacks have to run to their ends as well, not just the
    // sequence that made them.
    for (Transform* m : made) {
        EXPECT_EQ(m->localPosition().y, 2);
        EXPECT_EQ(m->localScale(), Vector3(3, 3, 3));
    }
    EXPECT_EQ(engine.tweens().activeCount(), 0);
}

// An ease that overshoots (OutBack) holds a sequence at its end instead of running over it and back, so
// what sits at the end happens once.
TEST(SequenceAtSixtyFramesTest, AnOvershootingEaseReachesTheEndOnce) {
    Engine engine;
    HeadlessBackend backend{engine, 1.0f / 60};
    auto* panel = GameObject::Create("panel");
    Transform* t = panel->transform();
    int endCalls = 0, innerDone = 0, done = 0;
    float furthest = 0;
    Tweens::NewSequence(panel)
        .Append(Tweens::LocalMoveX(t, 5, 1).SetEase(Ease::Linear).OnComplete([&] { ++innerDone; }))
        .AppendCallback([&] { ++endCalls; })
        .SetEase(Ease::OutBack)
        .OnUpdate([&] { furthest = std::max(furthest, t->localPosition().x); })
        .OnComplete([&] { ++done; });
    // 30 frames are half of the 1 s sequence. With the usual OutBack curve the eased time first
    // reaches the end at about 0.37 s and stands near 1.09 here, so it has to be held at 1 for x
    // to be exactly 5.
    backend.Run(30);
    EXPECT_EQ(t->localPosition().x, 5) << "half way through, the eased time has reached the end";
    EXPECT_EQ(endCalls, 1);
    // 70 frames in all go past the real end at 60. The curve comes back down to 1 on the way, and
    // the callback at the end must not be passed a second time by it.
    backend.Run(40);
    EXPECT_EQ(endCalls, 1);
    EXPECT_EQ(innerDone, 1);
    EXPECT_EQ(done, 1);
    // The largest x seen in any update is the target itself, so no frame in between drew the panel
    // beyond it.
    EXPECT_EQ(furthest, 5);
    EXPECT_EQ(engine.tweens().activeCount(), 0);
}

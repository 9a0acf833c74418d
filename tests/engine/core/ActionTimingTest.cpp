// Actions run by the director: when they start, how time carries over, and who wins.
#include <gtest/gtest.h>

#include <cmath>

#include "Harness.h"
#include "easel/action.h"

namespace {

using namespace easel;
using dabble::test::Harness;
using dabble::test::HarnessOptions;

// A harness with a running scene and one node on it, ticking at the given size.
struct Stage {
    // The frame and the design resolution are both 480 × 800, so one design unit is one pixel. The
    // node joins the scene before the scene runs, so its actions can start on the first tick.
    explicit Stage(double tick = 1.0 / 60) : h(dabble::test::framedAt({480, 800}, tick)) {
        h.setDesignResolution({480, 800});
        scene = Scene::create();
        node = Node::create();
        scene->addChild(node);
        h.runScene(scene);
    }
    // Ticks until the predicate holds (at most `limit` ticks); the number of ticks taken.
    template <class Pred>
    int ticksUntil(Pred done, int limit = 10000) {
        int n = 0;
        while (!done() && n < limit) {
            h.tick();
            ++n;
        }
        return n;
    }
    // Members are destroyed in reverse order, so the node and the scene let go of their references
    // while the harness still exists. Keep it declared first.
    Harness h;
    Ptr<Scene> scene;
    Ptr<Node> node;
};

// The parameter is the tick length in seconds.
class TickSizes : public testing::TestWithParam<double> {};

// The tick at which something due `seconds` after the first step happens: the first whose time
// reaches it. The first step is taken on tick 1.
long dueTick(double seconds, double tick) {
    // Rounding up finds the first tick that reaches the time, and the 1 is there because the first
    // step consumes no time. 1.3 s is 78 ticks of a sixtieth, so tick 79; in sevenths it is 9.1,
    // rounded up to 10, so tick 11. The 1e-6 keeps a quotient that lands a hair above a whole
    // number from being rounded up one tick too far.
    return 1 + long(std::ceil(seconds / tick - 1e-6));
}

// The delay and the fade add up to 1.3 s. With ticks of a seventh the delay ends at 5.6 ticks,
// inside a tick, and the call-back must still fire on the tick that reaches the sum.
TEST_P(TickSizes, SequenceFiresItsCallBackWhenItsMembersHaveRunTheirCourse) {
    const double tick = GetParam();
    Stage s(tick);
    int firedOnTick = 0, tickNo = 0;
    s.node->runAction(Sequence::create({DelayTime::create(0.8), FadeOut::create(0.5),
                                        CallFunc::create([&] { firedOnTick = tickNo; })}));
    // Zero means "not fired yet", which works because tickNo is raised before the tick and so is
    // at least 1 inside the call-back. The cap ends the loop if the call-back never comes.
    while (!firedOnTick && tickNo < 1000) {
        ++tickNo;
        s.h.tick();
    }
    EXPECT_EQ(firedOnTick, dueTick(1.3, tick));
    EXPECT_EQ(s.node->opacity(), 0);
    EXPECT_EQ(s.node->runningActionCount(), 0u);
}

// The call-back stands before the delay, so firing k is due at 0.9 k seconds. In sevenths that is
// 0, 6.3, 12.6, 18.9 and 25.2 ticks, which gives ticks 1, 8, 14, 20 and 27. The gaps of 7, 6, 6
// and 7 show that each round starts from the exact end of the last one; rounding every period up
// would give 7 each time.
TEST_P(TickSizes, RepeatForeverFiresAtItsFirstStepAndThenEveryPeriodWithoutDrift) {
    const double tick = GetParam();
    Stage s(tick);
    std::vector<long> fired;
    long tickNo = 0;
    Action* loop = s.node->runAction(RepeatForever::create(Sequence::create(
        {CallFunc::create([&] { fired.push_back(tickNo); }), DelayTime::create(0.9)})));
    loop->setTag(3355);
    while (fired.size() < 5 && tickNo < 1000) {
        ++tickNo;
        s.h.tick();
    }
    ASSERT_EQ(fired.size(), 5u);
    for (size_t k = 0; k < fired.size(); ++k)
        EXPECT_EQ(fired[k], dueTick(0.9 * double(k), tick)) << "firing " << k;

    s.node->stopActionByTag(3355);
    // Two seconds would hold at least two more periods, so an unchanged count shows that the loop
    // really stopped.
    s.h.advance(2);
    EXPECT_EQ(fired.size(), 5u);
}

// Three moves of 0.3 s and a spawn as long as its longest member, 0.5 s, make 1.4 s. In sevenths
// that is 9.8 ticks, so tick 11. If every member began on a fresh tick, the moves would take 3
// ticks each and the fade 4, which ends on tick 14 instead.
TEST_P(TickSizes, RepeatAndSpawnHandOverTheirExactRemainder) {
    const double tick = GetParam();
    Stage s(tick);
    int tickNo = 0, doneOnTick = 0;
    s.node->runAction(
        Sequence::create({Repeat::create(MoveBy::create(0.3, {10, 0}), 3),
                          Spawn::create({DelayTime::create(0.2), FadeTo::create(0.5, 0)}),
                          CallFunc::create([&] { doneOnTick = tickNo; })}));
    while (!doneOnTick && tickNo < 1000) {
        ++tickNo;
        s.h.tick();
    }
    EXPECT_EQ(doneOnTick, dueTick(1.4, tick));
    // MoveBy is relative, so each repetition must take its start from where the last one ended:
    // 10, 20, 30.
    EXPECT_NEAR(s.node->x(), 30, 1e-3f);
}

// Many of the durations used here are whole numbers of sixtieths, while with sevenths they end
// inside a tick, so the second size exercises the carried remainder.
INSTANTIATE_TEST_SUITE_P(Ticks, TickSizes, testing::Values(1.0 / 60, 1.0 / 7),
                         [](const auto& info) {
                             // GoogleTest wants unique names of letters, digits or underscores
                             // here, so the number itself cannot serve. The threshold 0.1 lies
                             // between 1/60 and 1/7.
                             return info.param > 0.1 ? "Seventh" : "Sixtieth";
                         });

TEST(ActionTiming, StartStateIsTakenAtTheFirstStepNotAtRun) {
    Stage s;
    s.node->setPosition(0, 0);
    // 60 units in one second are one unit per tick of a sixtieth, which gives the 101 after the
    // second tick.
    s.node->runAction(MoveBy::create(1, {60, 0}));
    s.node->setPosition(100, 100);  // positioned right after runAction
    s.h.tick();
    EXPECT_FLOAT_EQ(s.node->x(), 100);  // the first step is progress 0
    s.h.tick();
    EXPECT_NEAR(s.node->x(), 101, 1e-3f);
    // Sixty more ticks are one more than the move still needs, so this also checks that it stops
    // at 160 and does not overshoot.
    s.h.advance(1);
    EXPECT_NEAR(s.node->x(), 160, 1e-3f);
    EXPECT_FLOAT_EQ(s.node->y(), 100);
}

// The call-back adds the move while the director is in the middle of a tick. The new action must
// not be stepped in that same tick, or its timing would depend on where its node stands in the
// order.
TEST(ActionTiming, AnActionRunDuringATickTakesItsFirstStepOnTheNext) {
    Stage s;
    Ptr<Node> other = Node::create();
    s.scene->addChild(other);
    Action* started = nullptr;
    s.node->runAction(CallFunc::create([&] {
        started = other->runAction(MoveBy::create(1, {60, 0}));
    }));
    s.h.tick();  // the call-back runs the move
    ASSERT_NE(started, nullptr);
    EXPECT_FALSE(started->hasStarted());
    s.h.tick();  // first step: start captured, no time consumed
    EXPECT_TRUE(started->hasStarted());
    EXPECT_FLOAT_EQ(other->x(), 0);
    s.h.tick();
    EXPECT_NEAR(other->x(), 1, 1e-3f);
}

TEST(ActionTiming, ZeroLengthStepsApplyOnTheFirstStep) {
    Stage s;
    s.node->runAction(MoveTo::create(0, {40, 50}));
    Ptr<Node> placed = Node::create();
    s.scene->addChild(placed);
    // Both members have no length, so the whole sequence has to run through and be removed within
    // one tick.
    placed->runAction(Sequence::create({Place::create({7, 8}), ScaleTo::create(0, 2)}));
    s.h.tick();
    EXPECT_EQ(s.node->position(), Vec2(40, 50));
    EXPECT_EQ(placed->position(), Vec2(7, 8));
    EXPECT_EQ(placed->scale(), 2);
    EXPECT_EQ(s.node->runningActionCount(), 0u);
    EXPECT_EQ(placed->runningActionCount(), 0u);
}

// Such a body never uses up the tick's time, so a loop that repeats until the time is spent would
// never return. Three loops, one call per tick each, over ten ticks make 30 calls.
TEST(ActionTiming, RepeatForeverOfAnInstantBodyRunsOncePerTickInsteadOfHanging) {
    Stage s;
    int calls = 0;
    s.node->runAction(RepeatForever::create(CallFunc::create([&] { ++calls; })));
    s.node->runAction(RepeatForever::create(
        Sequence::create({CallFunc::create([&] { ++calls; }), DelayTime::create(0)})));
    // A body shorter than the end tolerance also ends on the step it starts.
    s.node->runAction(RepeatForever::create(
        Sequence::create({CallFunc::create([&] { ++calls; }), DelayTime::create(1e-10)})));
    s.h.advance(10.0 / 60);
    EXPECT_EQ(calls, 30);
}

// Both moves write the position on every tick, and the later one writes last. After half a second
// x is therefore still 0, the later move's value, while y has come nearly half of its 100 units.
TEST(ActionTiming, TheActionStartedLastDecidesWhereTheNodeEnds) {
    Stage s;
    s.node->runAction(MoveTo::create(1, {100, 0}));
    s.node->runAction(MoveTo::create(1, {0, 100}));
    s.h.advance(0.5);
    EXPECT_NEAR(s.node->x(), 0, 1e-3f);
    EXPECT_GT(s.node->y(), 40);
    s.h.advance(1);
    EXPECT_EQ(s.node->position(), Vec2(0, 100));
}

TEST(ActionTiming, StoppingByTagStopsEveryTaggedActionAndNothingElse) {
    Stage s;
    for (int i = 0; i < 2; ++i)
        s.node->runAction(RepeatForever::create(DelayTime::create(1)))->setTag(527);
    s.node->runAction(RotateBy::create(1, 90))->setTag(9);
    EXPECT_NE(s.node->actionByTag(527), nullptr);
    s.node->stopActionByTag(527);
    EXPECT_EQ(s.node->actionByTag(527), nullptr);
    EXPECT_EQ(s.node->runningActionCount(), 1u);
    s.h.advance(1.1);
    EXPECT_FLOAT_EQ(s.node->rotation(), 90);
    s.node->runAction(RotateBy::create(1, 90));
    // The second rotation is stopped before its first step, so the angle stays at 90.
    s.node->stopAllActions();
    s.h.advance(1.1);
    EXPECT_FLOAT_EQ(s.node->rotation(), 90);
}

TEST(ActionTiming, ACallBackThatStopsItsOwnSequenceEndsItThere) {
    Stage s;
    s.node->runAction(
        Sequence::create({CallFunc::createWithNode([](Node* n) { n->stopAllActions(); }),
                          MoveTo::create(0, {99, 99})}));
    s.h.advance(0.1);
    EXPECT_EQ(s.node->position(), Vec2(0, 0));
}

TEST(ActionTiming, ACallBackThatRunsItsOwnSequenceAgainRestartsItOnTheNextTick) {
    Stage s;
    int restarts = 0, later = 0;
    // A raw pointer, because the call-back is owned by the sequence: capturing a Ptr to it would
    // make a reference cycle. The local seq keeps the action alive meanwhile.
    Action* self = nullptr;
    Ptr<Action> seq = Sequence::create({CallFunc::createWithNode([&](Node* n) {
                                            if (restarts++ == 0) n->runAction(Ptr<Action>(self));
                                        }),
                                        CallFunc::create([&] { ++later; })});
    self = seq.get();
    s.node->runAction(seq);
    s.h.tick();  // the first run ends where it was run again: its second call-back never fires
    EXPECT_EQ(later, 0);
    s.h.advance(0.1);  // the new run goes through once
    EXPECT_EQ(restarts, 2);
    EXPECT_EQ(later, 1);
    EXPECT_EQ(s.node->runningActionCount(), 0u);
}

TEST(ActionTiming, ACallBackThatStopsAnEasedSpawnLeavesItsOtherMembersWhereTheyWere) {
    Stage s;
    float xAtStop = -1;
    s.node->runAction(EaseIn(
        Spawn::create(
            {Sequence::create({DelayTime::create(0.5), CallFunc::createWithNode([&](Node* n) {
                                   xAtStop = n->x();
                                   n->stopAllActions();
                               })}),
             MoveTo::create(1, {100, 0})}),
        1));
    s.h.advance(1);
    EXPECT_GT(xAtStop, 40);
    // Equality is exact on purpose: a single further step of the move, even within the tick of the
    // stop, would show.
    EXPECT_EQ(s.node->x(), xAtStop);
}

TEST(ActionTiming, ACallBackMayRemoveItsOwnNode) {
    Stage s;
    int after = 0;
    s.node->runAction(Sequence::create(
        {DelayTime::create(0.1), CallFunc::createWithNode([](Node* n) { n->removeFromParent(); }),
         CallFunc::create([&] { ++after; })}));
    // With this reference gone, the removal inside the call-back gives up the scene's hold on the
    // node while the node's own action is being stepped.
    s.node.reset();  // only the scene holds it now
    s.h.advance(0.5);
    EXPECT_EQ(s.scene->childCount(), 0u);
    EXPECT_EQ(after, 0);
}

TEST(ActionTiming, ActionsOnANodeOutsideTheSceneWaitUntilItJoins) {
    Stage s;
    Ptr<Node> loose = Node::create();
    loose->runAction(MoveBy::create(0.5, {50, 0}));
    // Twice the length of the move: had its clock been running, the node would already be at 50.
    s.h.advance(1);
    EXPECT_FLOAT_EQ(loose->x(), 0);
    s.scene->addChild(loose);
    s.h.advance(1);
    EXPECT_NEAR(loose->x(), 50, 1e-3f);
}

TEST(ActionTiming, RerunningAnActionRestartsItAndRunningItElsewhereRunsACopy) {
    Stage s;
    Ptr<Action> pop = ScaleTo::create(0.5, 2);
    Ptr<Node> other = Node::create();
    s.scene->addChild(other);
    s.node->runAction(pop);
    s.h.advance(1);
    EXPECT_FLOAT_EQ(s.node->scale(), 2);
    // Back to 1, since otherwise ending at 2 would not prove that the action ran again.
    s.node->setScale(1);
    s.node->runAction(pop);  // finished before: runs again from the new start
    // The action is busy on the first node at this point, so the second node gets an object of its
    // own and both can keep separate start states and times.
    Action* onOther = other->runAction(pop);
    EXPECT_NE(onOther, pop.get());
    s.h.advance(1);
    EXPECT_FLOAT_EQ(s.node->scale(), 2);
    EXPECT_FLOAT_EQ(other->scale(), 2);
}

TEST(ActionTiming, ScheduledUpdatesRunBeforeTheActionsWithTheTickTime) {
    struct Ticker : Node {
        std::vector<float> dts;
        float xSeen = -1;
        void update(float dt) override {
            dts.push_back(dt);
            // Records the position as the update finds it. The zero-length move sets x to 5 in the
            // same tick, so reading 0 here proves that updates come first.
            xSeen = x();
        }
    };
    Stage s;
    Ptr<Ticker> t = make<Ticker>();
    s.scene->addChild(t);
    t->scheduleUpdate();
    t->runAction(MoveTo::create(0, {5, 0}));
    s.h.tick();
    ASSERT_EQ(t->dts.size(), 1u);
    EXPECT_FLOAT_EQ(t->dts[0], 1.0f / 60);
    EXPECT_FLOAT_EQ(t->xSeen, 0);  // the move had not stepped yet
    t->unscheduleUpdate();
    s.h.tick();
    EXPECT_EQ(t->dts.size(), 1u);
}

}  // namespace

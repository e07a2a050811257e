/*
 * Runs worker tasks on their own thread through Start, RequestStop and StopAndWait, and watches
 * the shared words both the run and its base class set. CCountingTask's mode picks what each pass
 * does, and the tests poll with WaitUntil because the run is asynchronous. Each test task calls
 * StopAndWait in its own destructor, so the thread has ended before the derived members that Run
 * touches are destroyed.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "task/WorkerTask.h"
#include "tests/TestSupport.h"

namespace {

// A run that counts its passes, each ending in a checkpoint, and can be told to throw,
// to prompt, or to finish with a message after a few passes.
class CCountingTask : public CWorkerTask {
public:
    enum class EMode { Loop, ThrowOwn, PromptFirst, PauseFirst, FinishWithMessage };

    CCountingTask() : CWorkerTask(0.1) {}
    ~CCountingTask() override { StopAndWait(); }

    void Run() override {
        m_strMessageAtStart = GetMessageText();
        for (;;) {
            // The count rises before any mode acts, so a run that throws, prompts or pauses stops
            // at exactly one pass, which the tests check.
            m_nPasses = m_nPasses + 1;
            if (m_eMode == EMode::ThrowOwn)
                throw std::runtime_error("a run's own failure");
            if (m_eMode == EMode::PromptFirst)
                Prompt("waiting");
            if (m_eMode == EMode::PauseFirst) {
                // The pause flag is raised just before a checkpoint, and the pause test expects
                // the run to stay held inside that checkpoint.
                m_bPause = 1;
                Checkpoint();
            }
            // The run ends after its third pass, leaving "finished" as the message the next Start
            // must clear.
            if (m_eMode == EMode::FinishWithMessage && m_nPasses >= 3) {
                SetMessageText("finished");
                return;
            }
            // The short sleep keeps the loop from spinning, and the checkpoint after it is where a
            // requested stop ends the run.
            SleepFor(kIdleStepMs);
            Checkpoint();
        }
    }
    // The tests expect this count to be 1 after a stop out of the loop or out of a prompt, and 0
    // after a stop out of a pause.
    void OnStopping() override { m_nStopping = m_nStopping + 1; }

    EMode m_eMode = EMode::Loop;
    CSharedWord<int32_t> m_nPasses{0};
    CSharedWord<int32_t> m_nStopping{0};
    std::string m_strMessageAtStart = "unset";
};

TEST(WorkerTask, StopEndsTheRunAtTheNextCheckpoint) {
    CCountingTask task;
    task.Start();
    // The test waits for a few passes so that the stop lands in a run already under way, not
    // before the thread has begun.
    ASSERT_TRUE(WaitUntil([&] { return task.m_nPasses >= 3 && task.m_bRunning == 1; }));
    task.RequestStop();
    ASSERT_TRUE(WaitUntil([&] { return task.m_bRunning == 0; }));
    EXPECT_EQ(task.m_nStopping, 1);
    EXPECT_EQ(task.m_bStopRequest, 0);
}

// A stop asked for before Start must not end the new run: after five passes it still runs, and
// OnStopping has not been called.
TEST(WorkerTask, StopBeforeStartIsClearedByStart) {
    CCountingTask task;
    task.RequestStop();
    task.Start();
    ASSERT_TRUE(WaitUntil([&] { return task.m_nPasses >= 5; }));
    EXPECT_EQ(task.m_bRunning, 1);
    EXPECT_EQ(task.m_nStopping, 0);
}

// A run's own exception is a bug: it must end the program with its message, not vanish
// with only the running flag dropping.
TEST(WorkerTaskDeathTest, OwnExceptionEndsTheProgramWithItsMessage) {
    // The "threadsafe" style runs the death statement in a fresh run of the test binary, which a
    // process with threads needs.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            CCountingTask task;
            task.m_eMode = CCountingTask::EMode::ThrowOwn;
            task.Start();
            WaitUntil([&] { return task.m_nPasses == 1 && task.m_bRunning == 0; });
        },
        "a run's own failure");
}

// A prompt and a pause both hold the run in its checkpoint until a stop ends it; only a
// stop out of a prompt tells OnStopping.
TEST(WorkerTask, PromptAndPauseIdleUntilStopped) {
    const struct {
        CCountingTask::EMode eMode;
        // A pointer to a member picks which flag shows the run has reached its hold.
        const CSharedWord<int32_t> CCountingTask::*pFlag;
        int32_t nStopping;
    } aCases[] = {
        {CCountingTask::EMode::PromptFirst, &CCountingTask::m_bWaiting, 1},
        {CCountingTask::EMode::PauseFirst, &CCountingTask::m_bPause, 0},
    };
    for (const auto& c : aCases) {
        SCOPED_TRACE(c.nStopping == 1 ? "prompt" : "pause");
        CCountingTask task;
        task.m_eMode = c.eMode;
        task.Start();
        ASSERT_TRUE(WaitUntil([&] { return task.*c.pFlag == 1; }));
        // This pause shows that the pass count stays at 1, so the run is held rather than looping.
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        EXPECT_EQ(task.m_nPasses, 1);
        EXPECT_EQ(task.m_bRunning, 1);
        task.RequestStop();
        ASSERT_TRUE(WaitUntil([&] { return task.m_bRunning == 0; }));
        EXPECT_EQ(task.m_nPasses, 1);
        EXPECT_EQ(task.m_nStopping, c.nStopping);
        EXPECT_EQ(task.m_bStopRequest, 0);
    }
}

TEST(WorkerTask, StartEmptiesTheLastRunsMessage) {
    CCountingTask task;
    task.m_eMode = CCountingTask::EMode::FinishWithMessage;
    task.Start();
    ASSERT_TRUE(WaitUntil([&] { return task.GetMessageText() == "finished"; }));
    task.StopAndWait();
    EXPECT_EQ(task.GetMessageText(), "finished");

    // Resetting the count makes the second run pass three times again. m_strMessageAtStart then
    // records what the run saw at its start.
    task.m_nPasses = 0;
    task.Start();
    ASSERT_TRUE(WaitUntil([&] { return task.GetMessageText() == "finished"; }));
    task.StopAndWait();
    EXPECT_EQ(task.m_strMessageAtStart, "");
}

// The painter must see one text or the other, never a mix.
TEST(WorkerTask, MessageIsReadWhole) {
    class CWriterTask : public CWorkerTask {
    public:
        ~CWriterTask() override { StopAndWait(); }
        void Run() override {
            for (int i = 0;; ++i) {
                SetMessageText(i % 2 ? m_strA : m_strB);
                Checkpoint();
            }
        }
        // The two texts differ in letter and in length, so any mix of the two fails the check
        // below.
        const std::string m_strA = std::string(300, 'a');
        const std::string m_strB = std::string(500, 'b');
    } task;
    task.Start();
    for (int i = 0; i < 2000; ++i) {
        const std::string strText = task.GetMessageText();
        ASSERT_TRUE(strText.empty() || strText == task.m_strA || strText == task.m_strB);
    }
}

TEST(WorkerTask, StopAndWaitCutsALongSleepShort) {
    class CSleeperTask : public CWorkerTask {
    public:
        ~CSleeperTask() override { StopAndWait(); }
        void Run() override {
            m_bAsleep = 1;
            // The sleep is far longer than the 5 s the test allows. StopAndWait must wake it
            // (m_bWoke becomes 1), and the following checkpoint must end the run
            // (m_bAfterCheckpoint stays 0).
            SleepFor(60000);
            m_bWoke = 1;
            Checkpoint();
            m_bAfterCheckpoint = 1;
        }
        CSharedWord<int32_t> m_bAsleep{0}, m_bWoke{0}, m_bAfterCheckpoint{0};
    } task;
    task.Start();
    ASSERT_TRUE(WaitUntil([&] { return task.m_bAsleep == 1; }));
    const auto start = std::chrono::steady_clock::now();
    task.StopAndWait();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    EXPECT_EQ(task.m_bRunning, 0);
    EXPECT_EQ(task.m_bWoke, 1);
    EXPECT_EQ(task.m_bAfterCheckpoint, 0);
}

} // namespace

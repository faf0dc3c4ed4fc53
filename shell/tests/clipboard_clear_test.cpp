/*
 * Tests ClipboardClearer, the object that wipes the clipboard after a delay, together with its
 * delay clamp, its wait thread and its two shell commands. The fixture builds the clearer with a
 * fake clipboard and two hooks. One hook stores each clipboard step, and the other stores each
 * armed wait instead of sleeping. A test can therefore end a wait and then run what it queued, in
 * any order, and check whether the clipboard was cleared. A wipe runs in two stages: the wait
 * ends, then a step runs on the clipboard's thread. The tests check that a later arm or a disarm
 * cancels the wipe at either stage.
 */
#include <gtest/gtest.h>

#include <future>
#include <thread>

#include "clipboard_clear/clipboard_clearer.h"
#include "clipboard_clear/clipboard_commands.h"

namespace coffermaster::shell {
namespace {

// Stands in for the system clipboard and counts each clear. After a clear, readText returns
// nullopt, just as an empty clipboard would.
class FakeClipboard final : public ClipboardAccess {
public:
  std::optional<QString> content;
  int clears = 0;

  std::optional<QString> readText() override { return content; }
  void clear() override {
    ++clears;
    content.reset();
  }
};

/// Holds every armed wait instead of sleeping, and every clipboard step instead of queueing it,
/// so a test decides what runs when.
class ClipboardClearerTest : public ::testing::Test {
protected:
  // One armed wait: the delay the clearer asked for, and the task to run once that delay ends.
  struct Wait {
    std::chrono::seconds delay;
    std::function<void()> task;
  };

  std::shared_ptr<FakeClipboard> m_clipboard = std::make_shared<FakeClipboard>();
  std::vector<Wait> m_waits;
  std::vector<std::function<void()>> m_clipboardSteps;
  // Declared after the three members its lambdas and arguments use, so they are constructed first.
  // The first lambda stores steps that would run on the clipboard's thread. The second stores
  // waits, so nothing sleeps and nothing runs until a test calls finishWait.
  ClipboardClearer m_clearer{m_clipboard,
                             [this](std::function<void()> step) { m_clipboardSteps.push_back(std::move(step)); },
                             [this](std::chrono::seconds delay, std::function<void()> task) {
                               m_waits.push_back({delay, std::move(task)});
                             }};

  /// The wait of arm number `index` ends, and whatever it queued runs on the clipboard's thread.
  void finishWait(std::size_t index) {
    m_waits.at(index).task();
    // std::exchange empties the queue before the loop. A step that queues another step then lands
    // in a fresh vector instead of changing the one being iterated.
    for (const auto &step : std::exchange(m_clipboardSteps, {})) step();
  }
};

TEST(ClipboardClearDelay, IsClampedToOneSecondUpToOneHour) {
  // Pairs of requested and expected seconds. 0 is raised to 1, 3601 and 86400 drop to 3600, and
  // UINT64_MAX also gives 3600 rather than overflowing when turned into seconds.
  const std::vector<std::pair<std::uint64_t, std::int64_t>> cases{
      {0, 1}, {1, 1}, {30, 30}, {3600, 3600}, {3601, 3600}, {86400, 3600}, {UINT64_MAX, 3600}};
  for (const auto &[seconds, expected] : cases) EXPECT_EQ(clampedClearDelay(seconds).count(), expected) << seconds;
}

TEST_F(ClipboardClearerTest, ArmWaitsTheClampedDelayAndClearsTheUnchangedText) {
  m_clipboard->content = QStringLiteral("s3cret");
  // A request of 0 seconds is clamped, so the stored wait asks for 1 second.
  m_clearer.arm(QStringLiteral("s3cret"), 0);
  ASSERT_EQ(m_waits.size(), 1u);
  EXPECT_EQ(m_waits[0].delay, std::chrono::seconds(1));
  EXPECT_EQ(m_clipboard->clears, 0) << "nothing happens before the wait ends";
  finishWait(0);
  EXPECT_EQ(m_clipboard->clears, 1);
}

TEST_F(ClipboardClearerTest, ClearsOnlyWhenTheClipboardHoldsExactlyTheArmedText) {
  struct Case {
    QString armed;
    std::optional<QString> clipboard;
    bool cleared;
  };
  const std::vector<Case> cases{
      {"s3cret", "s3cret", true},
      {"zeile\r\nzwei", "zeile\r\nzwei", true},
      {"s3cret", "s3cret\n", false},  // trailing line feed
      {"s3cret", " s3cret", false},   // no trimming
      {"s3cret", "S3CRET", false},    // case-sensitive
      {"zeile\r\nzwei", "zeile\nzwei", false}, // line endings are not normalised
      {"s3cret", "other", false},     // the user copied something else
      {"s3cret", std::nullopt, false}, // no text (an image, or nothing)
      {"", "", false},                // an empty arm never clears
  };
  // Each case clears the stored waits first, so wait 0 is always this arm's wait. The clear
  // counter is reset so each case counts only its own wipe.
  for (const auto &c : cases) {
    m_waits.clear();
    m_clipboard->clears = 0;
    m_clipboard->content = c.clipboard;
    m_clearer.arm(c.armed, 5);
    finishWait(0);
    EXPECT_EQ(m_clipboard->clears, c.cleared ? 1 : 0) << c.armed.toStdString() << " / " << c.clipboard.value_or("-").toStdString();
  }
}

// Wait 0 belongs to A and wait 1 to B. Running wait 0 twice shows that a replaced wipe does
// nothing, whatever the clipboard holds, and that a wait task may run more than once without harm.
TEST_F(ClipboardClearerTest, OnlyTheLatestArmActs) {
  m_clearer.arm(QStringLiteral("A"), 30);
  m_clearer.arm(QStringLiteral("B"), 30);
  m_clipboard->content = QStringLiteral("A");
  finishWait(0);
  EXPECT_EQ(m_clipboard->clears, 0) << "A's wipe was replaced by B's";
  m_clipboard->content = QStringLiteral("B");
  finishWait(0);
  EXPECT_EQ(m_clipboard->clears, 0) << "A's wipe never clears B";
  finishWait(1);
  EXPECT_EQ(m_clipboard->clears, 1);
}

TEST_F(ClipboardClearerTest, DisarmStopsEveryWaitingWipeWithoutTouchingTheClipboard) {
  m_clipboard->content = QStringLiteral("A");
  m_clearer.arm(QStringLiteral("A"), 30);
  // disarm only cancels the pending wipe; it does not clear the clipboard itself, so the content
  // stays "A".
  m_clearer.disarm();
  EXPECT_EQ(m_clipboard->content, QStringLiteral("A"));
  finishWait(0);
  EXPECT_EQ(m_clipboard->clears, 0);
}

TEST_F(ClipboardClearerTest, ADisarmWhileTheWipeIsQueuedForTheClipboardStillCounts) {
  m_clipboard->content = QStringLiteral("A");
  m_clearer.arm(QStringLiteral("A"), 30);
  // Ends the wait by hand but leaves its queued step unrun, so the disarm lands between the two
  // stages. The clipboard step must recheck that it is still current before it clears anything.
  m_waits[0].task();
  ASSERT_EQ(m_clipboardSteps.size(), 1u);
  m_clearer.disarm();
  m_clipboardSteps[0]();
  EXPECT_EQ(m_clipboard->clears, 0);
}

TEST_F(ClipboardClearerTest, StaleWipesQueueNothingForTheClipboard) {
  m_clearer.arm(QStringLiteral("A"), 30);
  m_clearer.disarm();
  // Once disarmed, the wait task checks before posting, so no clipboard step is queued at all.
  m_waits[0].task();
  EXPECT_TRUE(m_clipboardSteps.empty());
}

TEST(ClipboardClearWait, RunsTheTaskOnAThreadOfItsOwn) {
  std::promise<std::thread::id> ran;
  // Zero delay, so the task runs at once. get() blocks until the detached thread sets the promise,
  // and that thread's id must differ from the test thread's id.
  runOnDetachedThread(std::chrono::seconds(0), [&ran] { ran.set_value(std::this_thread::get_id()); });
  auto done = ran.get_future();
  EXPECT_NE(done.get(), std::this_thread::get_id());
}

TEST(ClipboardClearCommands, ArmAndDisarmAnswerNullAtOnce) {
  auto clipboard = std::make_shared<FakeClipboard>();
  std::vector<std::chrono::seconds> delays;
  CommandTable table;
  // The step hook runs each step inline. The wait hook only records the delay and drops the task,
  // so nothing is ever cleared here and only the clamped delays are checked.
  addClipboardClearCommands(table, std::make_shared<ClipboardClearer>(
                                       clipboard, [](std::function<void()> step) { step(); },
                                       [&delays](std::chrono::seconds delay, std::function<void()>) { delays.push_back(delay); }));
  const auto run = [&table](const QString &name, const QJsonObject &args) {
    std::optional<CommandResult> answer;
    // The answer is stored inside the callback. A nullopt result therefore means the handler did
    // not answer before returning.
    table.find(name)->handler(args, [&answer](const CommandResult &result) { answer = result; });
    return answer;
  };
  // Seconds arrive as JSON doubles. 0 is clamped to 1, and 1.8e19, which still fits in an unsigned
  // 64-bit value, is clamped to 3600.
  for (const double seconds : {0.0, 45.0, 1.8e19}) {
    const auto answer = run(QStringLiteral("clipboard_arm_clear"), {{"text", "pw"}, {"seconds", seconds}});
    ASSERT_TRUE(answer);
    EXPECT_TRUE(answer->ok);
    EXPECT_EQ(answer->value, QJsonValue(QJsonValue::Null));
  }
  EXPECT_EQ(delays, (std::vector<std::chrono::seconds>{std::chrono::seconds(1), std::chrono::seconds(45),
                                                       std::chrono::seconds(3600)}));
  const auto disarmed = run(QStringLiteral("clipboard_disarm_clear"), {});
  ASSERT_TRUE(disarmed);
  EXPECT_TRUE(disarmed->ok);
  // clipboard_arm_clear declares exactly two arguments, text and seconds.
  EXPECT_EQ(table.find(QStringLiteral("clipboard_arm_clear"))->arguments.size(), 2);
}

} // namespace
} // namespace coffermaster::shell

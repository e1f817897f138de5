// Program start: a step that fails shows its error and ends the program
// unsuccessfully; VORELLA_QUIT_AFTER_FIRST_FRAME ends it with status 0 once
// the window has drawn its first frame.

#include <QByteArray>
#include <QCoreApplication>
#include <QTimer>

#include <optional>
#include <ostream>
#include <string>

#include "WindowFixture.h"
#include "app/FirstFrame.h"
#include "app/Startup.h"
#include "base/VorellaError.h"
#include "support/CaseName.h"

namespace vorella::testing {
namespace {

/// Sets an environment variable (or unsets it, for null) and restores the
/// earlier value at the end of the scope.
class ScopedVariable {
public:
    ScopedVariable(const char* name, const char* value) : m_name(name) {
        if (qEnvironmentVariableIsSet(name)) m_previous = qgetenv(name);
        if (value)
            qputenv(name, value);
        else
            qunsetenv(name);
    }
    ~ScopedVariable() {
        if (m_previous)
            qputenv(m_name, *m_previous);
        else
            qunsetenv(m_name);
    }
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    const char* m_name;
    std::optional<QByteArray> m_previous;
};

enum class SetupStep { Works, ThrowsVorellaError, ThrowsSomethingElse };

struct StartupCase {
    const char* name;
    const char* seedText;      ///< VORELLA_SEED
    bool quitAfterFirstFrame;  ///< VORELLA_QUIT_AFTER_FIRST_FRAME set
    SetupStep setup;
    int loopExitStatus;  ///< what the event loop is ended with, once started or after loopExitAfterMs
    int loopExitAfterMs;
    int status;         ///< RunWindow's result
    const char* error;  ///< the one error box's text, or null for none
    int startedRuns;    ///< how often the started step runs
};

class StartupTest : public WorkFolderTest, public ::testing::WithParamInterface<StartupCase> {};

TEST_P(StartupTest, EndsWithTheStatusOfHowItStarted) {
    const StartupCase& start = GetParam();
    ScopedVariable seed("VORELLA_SEED", start.seedText);
    ScopedVariable firstFrame(kQuitAfterFirstFrameVariable, start.quitAfterFirstFrame ? "1" : nullptr);

    bool shown = false;
    int startedRuns = 0;
    bool startedAfterFrame = true;
    StartupSteps steps;
    steps.setup = [this, &start] {
        if (start.setup == SetupStep::ThrowsVorellaError) throw VorellaError("no working folder");
        if (start.setup == SetupStep::ThrowsSomethingElse) throw 42;
        WindowSetup setup;
        setup.workFolder = folder.Path();
        return setup;
    };
    steps.shown = [&shown, &start](MainWindow& window) {
        shown = window.isVisible();
        QTimer::singleShot(start.loopExitAfterMs, &window,
                           [status = start.loopExitStatus] { QCoreApplication::exit(status); });
    };

    // Ending the loop from the started step, not after a fixed time, keeps
    // the case whole on a loaded machine where the deferred work is slow.
    steps.started = [&startedRuns, &startedAfterFrame, &start](MainWindow& window) {
        ++startedRuns;
        startedAfterFrame = startedAfterFrame && window.StartFinished();
        QTimer::singleShot(0, &window, [status = start.loopExitStatus] { QCoreApplication::exit(status); });
    };

    EXPECT_EQ(RunWindow(dialogs, steps), start.status);
    EXPECT_EQ(startedRuns, start.startedRuns);
    EXPECT_TRUE(startedAfterFrame) << "the started step ran before the window's deferred work";
    if (start.error) {
        EXPECT_FALSE(shown);
        ASSERT_EQ(dialogs.errors.size(), 1);
        EXPECT_EQ(dialogs.errors.front().toStdString(), start.error);
    } else {
        EXPECT_TRUE(shown);
        EXPECT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join('\n').toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Starts, StartupTest,
    ::testing::Values(
        StartupCase{"SeedThatIsNoNumber", "12x", false, SetupStep::Works, 0, 0, 1,
                    "VORELLA_SEED is '12x'; set it to a whole number from 0 to 4294967295, or unset it.", 0},
        StartupCase{"SetupFails", "1", false, SetupStep::ThrowsVorellaError, 0, 0, 1, "no working folder", 0},
        StartupCase{"SetupThrowsSomethingElse", "1", false, SetupStep::ThrowsSomethingElse, 0, 0, 1,
                    "Unexpected error of unknown kind.", 0},
        // The fallback status 2 would show that the first frame did not end it;
        // it ends before the work deferred behind the frame.
        StartupCase{"FirstFrameQuitsWithZero", "1", true, SetupStep::Works, 2, 10000, 0, nullptr, 0},
        // Without the variable painting ends nothing: the loop's own status comes back.
        StartupCase{"LoopStatusWithoutTheVariable", "1", false, SetupStep::Works, 7, 20000, 7, nullptr, 1}),
    testing::CaseName{});

}  // namespace
}  // namespace vorella::testing

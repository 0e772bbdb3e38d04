/*
 * Checks command-line handling at two levels. Two tests start the built programs as separate
 * processes with the display variables removed, and compare exit status, standard output and
 * standard error. The other two call tk::parseCommandLine directly with tables of words and
 * compare the action, operands and option values it returns.
 */
#include "toolkit/platform/command_line.h"

#include <QProcess>

#include <gtest/gtest.h>

#include <array>

namespace {

// The fields' order matters: runWithoutDisplay fills them by position.
struct ProgramRun
{
    int exitCode = -1;
    QString out;
    QString err;
};

// Runs a built program with no display at all, as from a text console.
ProgramRun runWithoutDisplay(const QString& program, const QStringList& arguments)
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // QT_QPA_PLATFORM goes too, since a value such as offscreen would let a Qt GUI program start
    // with no display and hide a dependence on one.
    for (const char* name : { "DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM" })
        env.remove(QLatin1String(name));
    process.setProcessEnvironment(env);
    process.start(QStringLiteral(LUMIVUE_BINARY_DIR "/") + program, arguments);
    EXPECT_TRUE(process.waitForStarted());
    // Waits up to 60000 ms, one minute. QProcess collects both output channels meanwhile, so a
    // child that writes a lot does not block on a full pipe.
    EXPECT_TRUE(process.waitForFinished(60000));
    // After a crash the exit code means nothing, so a normal exit is checked separately.
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit) << program.toStdString();
    return { process.exitCode(), QString::fromLocal8Bit(process.readAllStandardOutput()),
        QString::fromLocal8Bit(process.readAllStandardError()) };
}

// Both process tests walk this list. A fourth program needs the array size raised as well.
const std::array<QString, 3> programs { QStringLiteral("lumivue"),
    QStringLiteral("lumivue-settings"), QStringLiteral("lumivue-render") };

TEST(CommandLine, HelpAndVersionGoToStandardOutputWithoutADisplay)
{
    for (const QString& program : programs) {
        SCOPED_TRACE(program.toStdString());
        for (const char* help : { "--help", "-h" }) {
            const ProgramRun run = runWithoutDisplay(program, { QLatin1String(help) });
            EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
            // The space after the name keeps `usage: lumivue-settings` from passing as the usage
            // of `lumivue`.
            EXPECT_TRUE(run.out.startsWith(QStringLiteral("usage: ") + program + QLatin1Char(' ')))
                << run.out.toStdString();
            EXPECT_EQ(run.err, QString());
        }
        const ProgramRun version = runWithoutDisplay(program, { QStringLiteral("--version") });
        EXPECT_EQ(version.exitCode, 0);
        // The whole output is compared, newline included, so this text must change together with
        // the programs' version.
        EXPECT_EQ(version.out, program + QStringLiteral(" 2.0.101\n"));
        EXPECT_EQ(version.err, QString());
    }
}

TEST(CommandLine, AnUnknownOptionGivesTheUsageOnStandardErrorAndStatusTwo)
{
    for (const QString& program : programs) {
        SCOPED_TRACE(program.toStdString());
        const ProgramRun run = runWithoutDisplay(program, { QStringLiteral("--frobnicate") });
        // Status 2 tells a usage error from the 0 of a help request, and standard output stays
        // empty so that a pipe receives no error text.
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_EQ(run.out, QString());
        EXPECT_TRUE(run.err.contains(QStringLiteral("unknown option --frobnicate")));
        EXPECT_TRUE(run.err.contains(QStringLiteral("usage: ") + program));
    }
}

TEST(CommandLine, OptionsEndAtADoubleDashAndALoneDashIsAnOperand)
{
    struct Case
    {
        std::vector<const char*> words;
        tk::CommandLine::Action action;
        QStringList operands;
    };
    // The first `--` is dropped and the words after it stay as they are, so `-- --help -x` gives
    // two operands. Operands read before `--version` are kept, while `fusion` after the unknown
    // `-style` is not collected.
    const Case cases[] = {
        { { "a.jpg", "b.jpg" }, tk::CommandLine::Action::Run,
            { QStringLiteral("a.jpg"), QStringLiteral("b.jpg") } },
        { { "--", "--help", "-x" }, tk::CommandLine::Action::Run,
            { QStringLiteral("--help"), QStringLiteral("-x") } },
        { { "-" }, tk::CommandLine::Action::Run, { QStringLiteral("-") } },
        { { "a.jpg", "--version" }, tk::CommandLine::Action::Version, { QStringLiteral("a.jpg") } },
        { { "-style", "fusion" }, tk::CommandLine::Action::UnknownOption, {} },
    };
    for (const Case& c : cases) {
        // The first word stands for the program name and is not an operand: `a.jpg b.jpg` makes a
        // count of 3 but two operands.
        std::vector<const char*> argv { "program" };
        argv.insert(argv.end(), c.words.begin(), c.words.end());
        const tk::CommandLine line = tk::parseCommandLine(int(argv.size()), argv.data());
        EXPECT_EQ(line.action, c.action);
        EXPECT_EQ(line.operands, c.operands);
    }
}

// An option that takes a value takes the next word whatever it is; without one it is an error,
// and after `--` it is an operand like any word.
TEST(CommandLine, AnOptionWithAValueTakesTheNextWord)
{
    struct Case
    {
        std::vector<const char*> words;
        tk::CommandLine::Action action;
        QStringList operands;
        QString size;
    };
    // `--size -1` stores `-1` despite its dash, and of two sizes the later wins, giving `2`. A
    // missing value still leaves the earlier operand `a` in place.
    const Case cases[] = {
        { { "--size", "128", "in.wmf", "out.png" }, tk::CommandLine::Action::Run,
            { QStringLiteral("in.wmf"), QStringLiteral("out.png") }, QStringLiteral("128") },
        { { "in.wmf", "--size", "-1" }, tk::CommandLine::Action::Run, { QStringLiteral("in.wmf") },
            QStringLiteral("-1") },
        { { "--size", "1", "--size", "2" }, tk::CommandLine::Action::Run, {}, QStringLiteral("2") },
        { { "--", "--size", "3" }, tk::CommandLine::Action::Run,
            { QStringLiteral("--size"), QStringLiteral("3") }, QString() },
        { { "a", "--size" }, tk::CommandLine::Action::MissingValue, { QStringLiteral("a") },
            QString() },
        { { "--width", "3" }, tk::CommandLine::Action::UnknownOption, {}, QString() },
    };
    for (const Case& c : cases) {
        std::vector<const char*> argv { "program" };
        argv.insert(argv.end(), c.words.begin(), c.words.end());
        // Only `--size` is declared as taking a value, which is why `--width 3` is expected to be
        // unknown.
        const tk::CommandLine line
            = tk::parseCommandLine(int(argv.size()), argv.data(), { "--size" });
        EXPECT_EQ(line.action, c.action);
        EXPECT_EQ(line.operands, c.operands);
        // QString compares null and empty as equal, so this does not tell an absent value from an
        // empty one.
        EXPECT_EQ(line.values.value(QStringLiteral("--size")), c.size);
    }
}

} // namespace

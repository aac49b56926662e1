// A headless run's updater has this install's own release setup: the Updates pane it pictures says
// what this install says about its updates, not what a copy with no setup at all would say.

#include <TarvoZezuzoz/App/TarvoZezuzozApp.h>
#include <TarvoZezuzoz/Platform/SelfUpdate.h>
#include <TarvoZezuzoz/State/AppState.h>
#include <TarvoZezuzoz/State/Updater.h>
#include <TarvoZezuzoz/Views/Settings/UpdateSettings.h>
#include <TarvoZezuzoz/tests/Support/PrivateDesktop.h>
#include <TarvoZezuzoz/tests/Support/ScopedEnvironment.h>

#include <QLabel>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

QStringList labelTexts(const QWidget& widget)
{
    QStringList texts;
    for (const QLabel* label : widget.findChildren<QLabel*>())
        texts.append(label->text());
    return texts;
}

TEST(HeadlessUpdates, TheUpdatesPaneOfAHeadlessRunNamesThisInstallsSetup)
{
    PrivateDesktop desktop;
    ScopedEnvironment environment;
    desktop.enter(environment);
    QTemporaryDir shots;
    // The script waits far longer than the test looks: the run never reaches its end and its exit.
    TarvoZezuzozApp app({"TarvoZezuzoz", "-snapshot", shots.path().toStdString(), "-actions", "wait:600", "-timeout", "900"});
    ASSERT_TRUE(app.isHeadless());
    app.start({});

    const std::optional<std::string> refusal = selfUpdateRefusal(SelfUpdateSetup::forThisBuild());
    EXPECT_EQ(app.state().updater().unavailableReason(), refusal);
    const UpdateSettings pane(app.state());
    const QString said = refusal ? QString::fromStdString(*refusal) : QStringLiteral("Tarvo Zezuzoz updates itself from tarvo.dev. "
                                                                                     "Runners and the factory's server update on their own.");
    EXPECT_TRUE(QTest::qWaitFor([&] { return labelTexts(pane).contains(said); }, 5000)) << labelTexts(pane).join(QStringLiteral(" | ")).toStdString();
}

} // namespace

#include <TarvoZezuzoz/tests/Views/Machines/AddMachineFixture.h>

namespace addmachinetest {
namespace {

using Method = AddMachineSheet::Method;

TEST(AddMachineExpiry, SecondsInTheLastMinuteMinutesRoundedUpBefore)
{
    const auto now = std::chrono::system_clock::time_point(std::chrono::hours(480'000));
    const double nowMs = double(std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count());
    const std::vector<std::tuple<double, QString, bool>> rows = {
        {59'900, QStringLiteral("runs out in 59 s (%1)"), false},
        {500, QStringLiteral("runs out in 0 s (%1)"), false},
        {60'000, QStringLiteral("runs out in 1 min (%1)"), false},
        {61'000, QStringLiteral("runs out in 2 min (%1)"), false},
        {900'000, QStringLiteral("runs out in 15 min (%1)"), false},
        {0, QStringLiteral("ran out at %1"), true},
        {-5'000, QStringLiteral("ran out at %1"), true},
    };
    for (const auto& [leftMs, text, expired] : rows) {
        const double expiresAt = nowMs + leftMs;
        const auto expiry = enrolmentExpiry(expiresAt, now);
        EXPECT_EQ(expiry, (EnrolmentExpiry{text.arg(enrolmentExpiryTime(expiresAt)), expired})) << leftMs;
    }
}

TEST(AddMachineExpiry, TheCodesLifetimeComesFromItsOwnExpiry)
{
    const double expiresAt = 1.8e12;
    EXPECT_EQ(enrolmentCodeLifetime(expiresAt), QStringLiteral("The code works once, until %1.").arg(enrolmentExpiryTime(expiresAt)));
    EXPECT_EQ(enrolmentCodeLifetime(std::nullopt), QStringLiteral("The code works once."));
}

TEST(AddMachineMethod, RawValuesNameTheMethods)
{
    const std::vector<std::pair<QString, std::optional<Method>>> rows = {
        {QStringLiteral("shell"), Method::shell},
        {QStringLiteral("cloudInit"), Method::cloudInit},
        {QStringLiteral("cloud-init"), std::nullopt},
        {QStringLiteral(""), std::nullopt},
    };
    for (const auto& [raw, method] : rows) {
        EXPECT_EQ(AddMachineSheet::methodFromRaw(raw), method) << raw.toStdString();
        if (method)
            EXPECT_EQ(AddMachineSheet::raw(*method), raw);
    }
}

class AddMachineSheetTest : public AddMachineFixture {};

TEST_F(AddMachineSheetTest, ShowsTheFactorysCommandsAndCopiesOneAtATime)
{
    factory.route("POST", enrollPath, fake::Reply::json(200, enrollment("ABCD-EFGH", 40min)));
    open();
    ASSERT_TRUE(waitForText(QStringLiteral("addMachine.code"), QStringLiteral("ABCD-EFGH")));
    const double expiresAt = double(std::chrono::duration_cast<std::chrono::milliseconds>((clock.wallNow() + 40min).time_since_epoch()).count());
    EXPECT_TRUE(textOf(QStringLiteral("addMachine.shellIntro")).endsWith(QStringLiteral(" The code works once, until %1.").arg(enrolmentExpiryTime(expiresAt))))
        << textOf(QStringLiteral("addMachine.shellIntro")).toStdString();
    const QStringList commands = {QStringLiteral("curl -fsSL https://f.example/install | sh"),
                                  QStringLiteral("tarvo-runner enroll --code-stdin"), QStringLiteral("tarvo-runner install")};
    EXPECT_TRUE(visible(QStringLiteral("addMachine.command.2")));
    EXPECT_FALSE(visible(QStringLiteral("addMachine.command.3")));
    EXPECT_FALSE(visible(QStringLiteral("addMachine.errorAbove")));
    for (const int row : {1, 2}) {
        click(QStringLiteral("addMachine.copy.%1").arg(row));
        EXPECT_EQ(QGuiApplication::clipboard()->text(), commands[row]);
        for (const int other : {0, 1, 2})
            EXPECT_EQ(part<QAbstractButton>(QStringLiteral("addMachine.copy.%1").arg(other))->toolTip(),
                      other == row ? QStringLiteral("Copied") : QStringLiteral("Copy"));
    }
    render(QStringLiteral("AddMachineShell"));
}

// Every label on the sheet is as tall as its text needs at the width it was given.
bool labelsShowWhole(const QWidget& sheet)
{
    for (const QLabel* label : sheet.findChildren<QLabel*>()) {
        if (!label->isVisibleTo(&sheet) || label->text().isEmpty())
            continue;
        const int needed = label->hasHeightForWidth() ? label->heightForWidth(label->width()) : label->minimumSizeHint().height();
        if (label->height() < needed)
            return false;
    }
    return true;
}

// The code and its commands arrive after the sheet opened over the window: the card grows to hold them.
TEST_F(AddMachineSheetTest, OverTheWindowItsRowsAndTextsShowWhole)
{
    factory.route("POST", enrollPath, fake::Reply::json(200, enrollment("ABCD-EFGH", 40min)));
    signIn();
    for (const Scheme scheme : {Scheme::light, Scheme::dark}) {
        QWidget window;
        window.setPalette(Theme::palette(scheme));
        window.resize(1600, 1000);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        auto* sheet = new AddMachineSheet(Method::shell, state().factory(), clock, std::nullopt);
        sheet->setAttribute(Qt::WA_DeleteOnClose);
        WindowSheet::present(*sheet, window);
        ASSERT_TRUE(waitUntil([&] {
            auto* code = sheet->findChild<QLabel*>(QStringLiteral("addMachine.code"));
            return code && code->text() == QStringLiteral("ABCD-EFGH");
        }));
        EXPECT_TRUE(waitUntil([&] { return labelsShowWhole(*sheet); })) << schemeName(scheme);
        for (const int row : {0, 1, 2}) {
            auto* command = sheet->findChild<QWidget*>(QStringLiteral("addMachine.command.%1").arg(row));
            ASSERT_TRUE(command);
            EXPECT_GE(command->height(), command->minimumSizeHint().height()) << row;
        }
        EXPECT_TRUE(sheet->grab().save(renderPath(QStringLiteral("AddMachineOverWindow-") + QLatin1String(schemeName(scheme)))));
    }
}

TEST_F(AddMachineSheetTest, AFailedFirstRequestShowsWhyAndOffersAnotherCode)
{
    factory.pushReply("POST", enrollPath, fake::Reply::text(503, "busy\n"));
    factory.route("POST", enrollPath, fake::Reply::json(200, enrollment("WXYZ-1234")));
    open(Method::shell, true, placeRunner());
    ASSERT_TRUE(waitForText(QStringLiteral("addMachine.error"), QStringLiteral("busy")));
    EXPECT_FALSE(visible(QStringLiteral("addMachine.errorAbove")));
    EXPECT_FALSE(part<QAbstractButton>(QStringLiteral("addMachine.addThisComputer"))->isEnabled());
    render(QStringLiteral("AddMachineFailed"));
    click(QStringLiteral("addMachine.newCode"));
    ASSERT_TRUE(waitForText(QStringLiteral("addMachine.code"), QStringLiteral("WXYZ-1234")));
    EXPECT_TRUE(part<QAbstractButton>(QStringLiteral("addMachine.addThisComputer"))->isEnabled());
}

TEST_F(AddMachineSheetTest, AFailedRenewalKeepsTheCodeAndShowsTheErrorAboveTheSwitch)
{
    factory.pushReply("POST", enrollPath, fake::Reply::json(200, enrollment("ABCD-EFGH")));
    factory.pushReply("POST", enrollPath, fake::Reply::text(500, ""));
    open(Method::cloudInit);
    factory.route("GET", cloudInitPath, fake::Reply::text(200, "#cloud-config\n"));
    ASSERT_TRUE(waitForText(QStringLiteral("addMachine.code"), QStringLiteral("ABCD-EFGH")));
    click(QStringLiteral("addMachine.newCode"));
    ASSERT_TRUE(waitForText(QStringLiteral("addMachine.errorAbove"), QStringLiteral("The server answered 500.")));
    EXPECT_EQ(textOf(QStringLiteral("addMachine.code")), QStringLiteral("ABCD-EFGH"));
}

TEST_F(AddMachineSheetTest, CloudInitShowsTheUserDataAndCountsDown)
{
    factory.route("POST", enrollPath, fake::Reply::json(200, enrollment("ABCD-EFGH", 61s)));
    factory.route("GET", cloudInitPath, fake::Reply::text(200, "#cloud-config\nusers:\n  - name: tarvo\n"));
    open(Method::shell);
    ASSERT_TRUE(waitForText(QStringLiteral("addMachine.code"), QStringLiteral("ABCD-EFGH")));
    click(QStringLiteral("addMachine.cloudInit"));
    ASSERT_TRUE(waitForText(QStringLiteral("addMachine.userData"), QStringLiteral("#cloud-config\nusers:\n  - name: tarvo\n")));
    EXPECT_TRUE(textOf(QStringLiteral("addMachine.expiry")).startsWith(QStringLiteral("runs out in 2 min")));
    render(QStringLiteral("AddMachineCloudInit"));
    clock.advance(2s);
    EXPECT_TRUE(textOf(QStringLiteral("addMachine.expiry")).startsWith(QStringLiteral("runs out in 59 s")));
    clock.advance(60s);
    EXPECT_TRUE(textOf(QStringLiteral("addMachine.expiry")).startsWith(QStringLiteral("ran out at ")));
    EXPECT_EQ(part<ThemedLabel>(QStringLiteral("addMachine.expiry"))->color(), Theme::State::cancelled);
    click(QStringLiteral("addMachine.copyUserData"));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("#cloud-config\nusers:\n  - name: tarvo\n"));
    EXPECT_EQ(part<QAbstractButton>(QStringLiteral("addMachine.copyUserData"))->text(), QStringLiteral("Copied"));
    EXPECT_EQ(requestCount(factory, "GET", cloudInitPath), 1);
}

TEST_F(AddMachineSheetTest, AddsThisComputerThenAsksForANewCodeWhenTheRefreshFails)
{
    factory.pushReply("POST", enrollPath, fake::Reply::json(200, enrollment("ABCD-EFGH")));
    factory.pushReply("POST", enrollPath, fake::Reply::text(503, "try again later"));
    open(Method::shell, true, placeRunner());
    ASSERT_TRUE(waitForText(QStringLiteral("addMachine.code"), QStringLiteral("ABCD-EFGH")));
    click(QStringLiteral("addMachine.addThisComputer"));
    ASSERT_TRUE(waitForText(QStringLiteral("addMachine.thisComputer.subtitle"),
                            QStringLiteral("Added. It shows up under Machines in a moment.")));
    const QString argv = runnerFile(QStringLiteral("argv.log"));
    EXPECT_EQ(argv, QStringLiteral("enroll\n--url\n%1\n--code-stdin\ninstall\n").arg(QString::fromStdString(factory.baseUrl())));
    EXPECT_FALSE(argv.contains(QStringLiteral("ABCD")));
    EXPECT_EQ(runnerFile(QStringLiteral("stdin.log")), QStringLiteral("ABCD-EFGH\n"));
    ASSERT_TRUE(waitForText(QStringLiteral("addMachine.error"), QStringLiteral("try again later")));
    EXPECT_EQ(textOf(QStringLiteral("addMachine.code")), QStringLiteral("(absent)"));
    EXPECT_FALSE(part<QAbstractButton>(QStringLiteral("addMachine.addThisComputer"))->isEnabled());
    factory.route("POST", enrollPath, fake::Reply::json(200, enrollment("WXYZ-1234")));
    click(QStringLiteral("addMachine.newCode"));
    ASSERT_TRUE(waitForText(QStringLiteral("addMachine.code"), QStringLiteral("WXYZ-1234")));
    EXPECT_EQ(textOf(QStringLiteral("addMachine.thisComputer.subtitle")),
              QStringLiteral("Added. It shows up under Machines in a moment."));
}

TEST_F(AddMachineSheetTest, ARunnerFailureShowsItsOwnWords)
{
    factory.route("POST", enrollPath, fake::Reply::json(200, enrollment("ABCD-EFGH")));
    const QString runner = placeRunner();
    QFile fail(QDir(folder(QStringLiteral("app"))).filePath(QStringLiteral("fail-enroll")));
    ASSERT_TRUE(fail.open(QIODevice::WriteOnly));
    fail.write("enrollment failed (401)\n");
    fail.close();
    open(Method::shell, true, runner);
    ASSERT_TRUE(waitForText(QStringLiteral("addMachine.code"), QStringLiteral("ABCD-EFGH")));
    click(QStringLiteral("addMachine.addThisComputer"));
    ASSERT_TRUE(waitForText(QStringLiteral("addMachine.errorAbove"),
                            QStringLiteral("enrollment failed (401)")));
    EXPECT_EQ(textOf(QStringLiteral("addMachine.thisComputer.subtitle")), QStringLiteral("Runs agents here, starting at login."));
}

TEST_F(AddMachineSheetTest, WithoutAFactoryOrARunnerNothingIsAsked)
{
    open(Method::shell, false, placeRunner());
    EXPECT_EQ(textOf(QStringLiteral("addMachine.error")), QStringLiteral("Not signed in."));
    EXPECT_FALSE(part<QAbstractButton>(QStringLiteral("addMachine.addThisComputer"))->isEnabled());
    EXPECT_FALSE(part(QStringLiteral("addMachine.newCode")));
    open(Method::cloudInit, false, std::nullopt);
    EXPECT_EQ(textOf(QStringLiteral("addMachine.error")), QStringLiteral("Not signed in."));
    EXPECT_FALSE(part(QStringLiteral("addMachine.addThisComputer")));
    EXPECT_EQ(textOf(QStringLiteral("addMachine.thisComputer.subtitle")),
              QStringLiteral("Build tarvo-runner beside the app to add it from here."));
    EXPECT_TRUE(factory.requests().empty());
}

TEST_F(AddMachineSheetTest, OpensOverTheAppStateSignedInOrNot)
{
    auto& demo = openForApp(Method::cloudInit);
    EXPECT_EQ(demo.method(), Method::cloudInit);
    EXPECT_EQ(textOf(QStringLiteral("addMachine.error")), QStringLiteral("Not signed in."));
    factory.route("POST", enrollPath, fake::Reply::json(200, enrollment("ABCD-EFGH")));
    signIn();
    openForApp(Method::shell);
    EXPECT_TRUE(waitForText(QStringLiteral("addMachine.code"), QStringLiteral("ABCD-EFGH")));
}

TEST_F(AddMachineSheetTest, ReturnClosesTheSheet)
{
    factory.route("POST", enrollPath, fake::Reply::json(200, enrollment("ABCD-EFGH")));
    auto& sheet = open();
    QTest::keyClick(&sheet, Qt::Key_Return);
    EXPECT_EQ(sheet.result(), QDialog::Accepted);
    EXPECT_FALSE(sheet.isVisible());
}

} // namespace
} // namespace addmachinetest

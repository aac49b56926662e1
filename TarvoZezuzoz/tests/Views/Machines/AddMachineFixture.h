#pragma once

// The add-a-machine sheet drawn offscreen over a client signed in to the fake factory, a clock the
// test moves, and a stand-in runner in a folder the test owns. Parts are found by object name.

#include <TarvoZezuzoz/Components/ThemedLabel.h>
#include <TarvoZezuzoz/Components/WindowSheet.h>
#include <TarvoZezuzoz/Live/ZezuzozClient.h>
#include <TarvoZezuzoz/Models/Machines/EnrolmentExpiry.h>
#include <TarvoZezuzoz/Platform/Theme.h>
#include <TarvoZezuzoz/Views/Machines/AddMachineSheet.h>
#include <TarvoZezuzoz/tests/Live/LiveFakeRequests.h>
#include <TarvoZezuzoz/tests/State/StateFixture.h>
#include <TarvoZezuzoz/tests/Support/Renders.h>

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLayout>
#include <QTest>

#include <memory>

namespace addmachinetest {

using namespace std::chrono_literals;
using livetest::waitUntil;
namespace fake = tarvo::fake;

inline const std::string enrollPath = "/api/machines/enroll";
inline const std::string cloudInitPath = "/cloud-init.yaml";

// A stand-in runner: it records its arguments and what it read, and fails a command when a file named
// after it says so.
inline const char* standInRunner = R"(#!/bin/sh
here=$(dirname "$0")
printf '%s\n' "$@" >> "$here/argv.log"
if [ "$1" = enroll ]; then cat > "$here/stdin.log"; fi
if [ -f "$here/fail-$1" ]; then cat "$here/fail-$1"; exit 3; fi
echo "done $1"
)";

class AddMachineFixture : public statetest::StateFixture {
protected:
    // An answer to a code request whose code runs out `left` after the test clock's now.
    std::string enrollment(const std::string& code, std::chrono::milliseconds left = 15min,
                           const std::vector<std::string>& commands = {"curl -fsSL https://f.example/install | sh",
                                                                       "tarvo-runner enroll --code-stdin",
                                                                       "tarvo-runner install"})
    {
        const auto expires = std::chrono::duration_cast<std::chrono::milliseconds>(
                                 (clock.wallNow() + left).time_since_epoch())
                                 .count();
        std::string list;
        for (const auto& command : commands)
            list += (list.empty() ? "\"" : ",\"") + command + "\"";
        return R"({"code":")" + code + R"(","expiresAt":)" + std::to_string(expires) + R"(,"commands":[)" + list + "]}";
    }

    QString placeRunner()
    {
        const QString app = folder(QStringLiteral("app"));
        EXPECT_TRUE(QDir().mkpath(app));
        const QString path = QDir(app).filePath(QStringLiteral("tarvo-runner"));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(standInRunner);
        file.close();
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return path;
    }

    QString runnerFile(const QString& name)
    {
        QFile file(QDir(folder(QStringLiteral("app"))).filePath(name));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    AddMachineSheet& open(AddMachineSheet::Method method = AddMachineSheet::Method::shell, bool signedIn = true,
                          std::optional<QString> runner = std::nullopt, Scheme scheme = Scheme::light)
    {
        if (signedIn && !client().isSignedIn())
            signIn();
        m_sheet = std::make_unique<AddMachineSheet>(method, state().factory(), clock, std::move(runner));
        m_sheet->setPalette(Theme::palette(scheme));
        m_sheet->show();
        return *m_sheet;
    }

    // The sheet as the app opens it, over the app state.
    AddMachineSheet& openForApp(AddMachineSheet::Method method)
    {
        m_sheet.reset(AddMachineSheet::forApp(state(), method, nullptr));
        m_sheet->show();
        return *m_sheet;
    }

    template <class T = QWidget>
    T* part(const QString& name)
    {
        return m_sheet->findChild<T*>(name);
    }

    QString textOf(const QString& name)
    {
        auto* label = part<QLabel>(name);
        return label && label->isVisibleTo(m_sheet.get()) ? label->text() : QStringLiteral("(absent)");
    }

    bool visible(const QString& name)
    {
        auto* widget = part(name);
        return widget && widget->isVisibleTo(m_sheet.get());
    }

    bool waitForText(const QString& name, const QString& text)
    {
        return waitUntil([&] { return textOf(name) == text; });
    }

    void click(const QString& name)
    {
        auto* button = part<QAbstractButton>(name);
        ASSERT_TRUE(button) << name.toStdString();
        QTest::mouseClick(button, Qt::LeftButton);
    }

    void render(const QString& name)
    {
        for (const Scheme scheme : {Scheme::light, Scheme::dark}) {
            m_sheet->setPalette(Theme::palette(scheme));
            // Parts made while the sheet is on screen show from the next turn of the event loop.
            QCoreApplication::processEvents();
            // The whole sheet, even where it is taller than the offscreen screen that adjustSize keeps to.
            const int width = m_sheet->width();
            m_sheet->resize(width, m_sheet->layout()->totalHeightForWidth(width));
            QString file = name + QLatin1Char('-') + QLatin1String(schemeName(scheme));
            EXPECT_TRUE(m_sheet->grab().save(renderPath(file))) << file.toStdString();
        }
    }

    std::unique_ptr<AddMachineSheet> m_sheet;
};

} // namespace addmachinetest

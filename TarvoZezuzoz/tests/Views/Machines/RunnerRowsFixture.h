#pragma once

// The runner's update row and change list drawn offscreen over an app state whose client is live with
// the fake factory: machines, the latest runner and the release feed come in the organisation
// snapshot, and what the views send arrives at the factory's socket.

#include <TarvoZezuzoz/Components/ThemedLabel.h>
#include <TarvoZezuzoz/Live/ZezuzozClient.h>
#include <TarvoZezuzoz/Platform/Theme.h>
#include <TarvoZezuzoz/Views/Machines/RunnerChangesSheet.h>
#include <TarvoZezuzoz/Views/Machines/RunnerUpdateRow.h>
#include <TarvoZezuzoz/tests/State/StateFixture.h>
#include <TarvoZezuzoz/tests/Support/Renders.h>

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTest>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace runnerrowstest {

using livetest::waitUntil;

inline Wire::Machine machine(std::string id, std::optional<std::string> version, bool online = true,
                             std::string owner = "tester")
{
    Wire::Machine shown;
    shown.id = id;
    shown.name = id == "m1" ? "studio" : id;
    shown.owner = std::move(owner);
    shown.online = online;
    shown.version = std::move(version);
    return shown;
}

inline Wire::MachineUpdate update(Wire::RunnerUpdateState state, std::optional<std::string> target = std::nullopt,
                                  std::optional<std::string> message = std::nullopt,
                                  std::optional<std::string> from = std::nullopt)
{
    Wire::MachineUpdate record;
    record.state = state;
    record.target = std::move(target);
    record.message = std::move(message);
    record.from = std::move(from);
    return record;
}

inline Wire::RunnerRelease release(std::string version, std::optional<std::string> publishedAt = std::nullopt,
                                   std::optional<std::string> notes = std::nullopt)
{
    return {std::move(version), std::move(publishedAt), std::move(notes)};
}

class RunnerRowsFixture : public statetest::StateFixture {
protected:
    // The organisation with these machines, latest runner and releases.
    static Wire::ServerToClientSnapshot organisation(std::vector<Wire::Machine> machines,
                                                     std::optional<std::string> latest,
                                                     std::vector<Wire::RunnerRelease> releases)
    {
        auto first = livetest::snapshot();
        first.machines = std::move(machines);
        first.runnerLatest = std::move(latest);
        first.runnerReleases = std::move(releases);
        return first;
    }

    // Sends a fresh organisation snapshot and waits until the client holds its machines and releases.
    void present(livetest::FakeSocket& socket, Wire::ServerToClientSnapshot next)
    {
        const auto machines = encoded(next.machines);
        const std::size_t releases = next.runnerReleases ? next.runnerReleases->size() : 0;
        socket.sendText(livetest::text(Wire::ServerToClient(std::move(next))));
        ASSERT_TRUE(waitUntil([&] {
            return encoded(client().feed().machines()) == machines && client().runnerReleases().size() == releases;
        }));
    }

    static std::vector<std::string> encoded(const std::vector<Wire::Machine>& machines)
    {
        std::vector<std::string> texts;
        for (const auto& machine : machines)
            texts.push_back(Wire::encodeJSON(machine).value());
        return texts;
    }

    // This computer's runner enrolled as `runnerId` with the fake factory.
    void enrolHere(const std::string& runnerId)
    {
        const QString record = QDir(folder(QStringLiteral("home"))).filePath(QStringLiteral(".config/tarvo/runner.json"));
        ASSERT_TRUE(QDir().mkpath(QFileInfo(record).path()));
        QFile file(record);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray::fromStdString(R"({"url":")" + factory.baseUrl() + R"(","runnerId":")" + runnerId +
                                             R"(","token":"t"})"));
    }

    // Client messages of a type sent since the client went live.
    std::vector<boost::json::value> sentOfType(const livetest::FakeSocket& socket, std::string_view type)
    {
        std::vector<boost::json::value> found;
        for (auto& frame : sent(socket))
            if (frame.is_object() && frame.as_object().if_contains("type") &&
                frame.as_object().at("type").as_string() == type)
                found.push_back(frame);
        return found;
    }

    template <class T = QWidget>
    static T* part(QWidget& root, const QString& name)
    {
        return root.findChild<T*>(name);
    }

    static bool shown(QWidget& root, const QString& name)
    {
        auto* widget = part(root, name);
        return widget && widget->isVisibleTo(&root);
    }

    static QString textOf(QWidget& root, const QString& name)
    {
        auto* label = part<QLabel>(root, name);
        return label && label->isVisibleTo(&root) ? label->text() : QStringLiteral("(absent)");
    }

    // The titles of the visible buttons, left to right.
    static QStringList buttons(QWidget& root)
    {
        QStringList titles;
        auto found = root.findChildren<QAbstractButton*>();
        std::ranges::sort(found, {}, [&](QAbstractButton* button) { return button->mapTo(&root, QPoint()).x(); });
        for (auto* button : found)
            if (button->isVisibleTo(&root))
                titles << button->text() + (button->isEnabled() ? QString() : QStringLiteral(" (off)"));
        return titles;
    }

    static void click(QWidget& root, const QString& name)
    {
        auto* button = part<QAbstractButton>(root, name);
        ASSERT_TRUE(button) << name.toStdString();
        QTest::mouseClick(button, Qt::LeftButton);
    }
};

} // namespace runnerrowstest

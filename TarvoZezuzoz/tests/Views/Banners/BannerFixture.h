#pragma once

// Banners drawn offscreen over an app state in demo mode, whose sample tasks the test rewrites.

#include <TarvoZezuzoz/Views/Banners/SinceLastViewedBanner.h>
#include <TarvoZezuzoz/tests/State/StateFixture.h>
#include <TarvoZezuzoz/tests/Support/Renders.h>
#include <TarvoZezuzoz/State/TaskSource.h>

#include <QLabel>
#include <QTest>
#include <QVBoxLayout>

namespace bannertest {

class BannerFixture : public statetest::StateFixture {
protected:
    BannerFixture() { launch({"app", "-mock", "YES"}); }

    // Gives the sample task with this id exactly these activity entries, newest first.
    void setActivity(const std::string& id, std::vector<ActivityItem> activity)
    {
        std::vector<ZezuzozTask> tasks = state().taskSource().tasks();
        for (ZezuzozTask& task : tasks)
            if (task.id == id)
                task.activity = activity;
        state().setTasks(std::move(tasks));
        QCoreApplication::processEvents();
    }

    static QStringList texts(const QWidget& banner, const QString& name)
    {
        QStringList found;
        for (const QLabel* label : banner.findChildren<QLabel*>(name))
            found.append(label->text());
        return found;
    }
};

} // namespace bannertest

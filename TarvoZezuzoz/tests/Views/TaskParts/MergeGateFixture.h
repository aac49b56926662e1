#pragma once

// The merge area of one task over an app state, drawn offscreen: in demo mode on sample tasks the
// test writes, or signed in to the fake factory over a real socket. Parts are found by object name.

#include <TarvoZezuzoz/Components/Buttons.h>
#include <TarvoZezuzoz/Components/SecondaryButton.h>
#include <TarvoZezuzoz/Components/ThemedLabel.h>
#include <TarvoZezuzoz/Live/LiveAdapter.h>
#include <TarvoZezuzoz/Platform/Icons.h>
#include <TarvoZezuzoz/Platform/Motion.h>
#include <TarvoZezuzoz/Platform/Theme.h>
#include <TarvoZezuzoz/Views/TaskParts/CountdownMergeButton.h>
#include <TarvoZezuzoz/Views/TaskParts/MergeGateRows.h>
#include <TarvoZezuzoz/Views/TaskParts/RequestReviewSheet.h>
#include <TarvoZezuzoz/Views/TaskParts/ReviewActions.h>
#include <TarvoZezuzoz/Views/TaskParts/TaskButtons.h>
#include <TarvoZezuzoz/tests/State/TaskActionFixture.h>
#include <TarvoZezuzoz/tests/Support/Renders.h>

#include <QApplication>
#include <QGraphicsOpacityEffect>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

namespace gatetest {

using namespace std::chrono_literals;

// In review with nothing in its way but the one review its missing assessment asks for.
inline ZezuzozTask inReview(std::string id)
{
    auto task = statetest::sampleTask(std::move(id), TaskState::reviewing, "Billing v2");
    task.pr = PullRequest{.number = 42};
    return task;
}

// Small and low-risk, approved: the default policy lets it merge on its own.
inline ZezuzozTask mergeable(std::string id)
{
    auto task = inReview(std::move(id));
    task.footprint = Footprint{1, 10, false};
    return task;
}

// Pictures show where things come to rest: no fade is under way while they are drawn.
struct StillPictures {
    StillPictures() { Motion::shared().setReduced(true); }
    ~StillPictures() { Motion::shared().setReduced(false); }
    StillPictures(const StillPictures&) = delete;
    StillPictures& operator=(const StillPictures&) = delete;
};

class MergeGateFixture : public statetest::TaskActionFixture {
protected:
    ReviewActions& gate(const std::string& id = "A-1", int width = 440)
    {
        if (!m_host) {
            m_host = std::make_unique<QWidget>();
            m_host->setPalette(Theme::palette(Scheme::light));
            auto* layout = new QVBoxLayout(m_host.get());
            m_gate = new ReviewActions(state(), id, m_host.get());
            layout->addWidget(m_gate);
            layout->addStretch(1);
            m_host->resize(width, 600);
            m_host->show();
            settle();
        }
        return *m_gate;
    }

    // Lets queued refreshes run, then applies what is still pending.
    void settle()
    {
        QCoreApplication::processEvents();
        if (m_gate)
            m_gate->flush();
    }

    template <class T = QWidget>
    T* find(const QString& name)
    {
        return gate().findChild<T*>(name);
    }

    bool shows(const QString& name)
    {
        const QWidget* widget = find(name);
        return widget && widget->isVisibleTo(&gate()) && gate().isVisible();
    }

    QString text(const QString& name)
    {
        auto* label = find<QLabel>(name);
        return label ? label->text() : QString();
    }

    // The label and detail of every gate row, in order.
    QStringList gateRowTexts()
    {
        QStringList texts;
        for (const GateRowView* row : gate().findChildren<GateRowView*>())
            texts.push_back(QString::fromStdString(row->row().label + ": " + row->row().detail));
        return texts;
    }

    QString statusText()
    {
        auto* status = find<StatusRowView>(QStringLiteral("gate.status"));
        return status ? status->text() : QString();
    }

    void click(QWidget* widget)
    {
        ASSERT_TRUE(widget);
        QTest::mouseClick(widget, Qt::LeftButton, {}, QPoint(widget->width() / 2, widget->height() / 2));
        settle();
    }

    void TearDown() override { m_host.reset(); }

private:
    std::unique_ptr<QWidget> m_host;
    ReviewActions* m_gate = nullptr;
};

} // namespace gatetest

// 200 screenshot proofs appearing in a scrolled section: each fetched from the signed-in factory
// (a transport that answers at once, so the network does not count), decoded into its thumbnail off
// the window's thread and shown. "stall_ms" is the window thread's longest stall from the section
// shown until every thumbnail is in; the aim is under 16 ms. "doneWhenSection" is the card the task
// page shows, a criterion row over each proof, made in the scrolled page column as the page makes
// it; "screenshotProofs" is the proofs alone in that column. Beside it, in the same run, 200 bare
// QLabels are given the same picture, decoded off the thread the same way with QImageReader and
// set as pixmaps as each arrives: "vs_labels" is our stall over theirs. Both decode on pools of their
// own: on Qt's global pool, where its painter splits large fills and waits, a queue of decodes held
// each repaint for seconds. Each run of the proofs alone uses addresses of its own, and each run of
// the section starts with no thumbnail kept, so none is taken from the kept ones.
// "proofsArrivingInTheCard" is the card on screen when one update proves all its criteria.
// "taskPage" opens the whole task page on the task of 200 proofs, as a person opens it: the
// window's longest stall from the page made until its card has every row and a while after, so
// the thumbnails arriving count too. It runs first, so its first iteration is the process's first
// task page (first_stall_ms, under 16 the aim); later_stall_ms is the longest of the others.
// The benchmark starts as the app does: its widget style, and the warm-up the app begins as its
// window first shows, run out before the first page opens, as it is before a person can have
// clicked a task; warm_up_stall_ms is the window's longest stall while it runs.

#include <TarvoZezuzoz/Platform/AppStyle.h>
#include <TarvoZezuzoz/Platform/Theme.h>
#include <TarvoZezuzoz/Views/Proofs/CriterionRow.h>
#include <TarvoZezuzoz/Views/Proofs/DoneWhenSection.h>
#include <TarvoZezuzoz/Views/Proofs/ProofThumbnails.h>
#include <TarvoZezuzoz/Views/Proofs/ScreenshotProof.h>
#include <TarvoZezuzoz/Views/TaskPage/TaskFocusView.h>
#include <TarvoZezuzoz/Views/TaskPage/TaskPageWarmUp.h>

#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QFutureWatcher>
#include <QImageReader>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QThreadPool>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

#include "GeneratedTasks.h"
#include "LongestStall.h"
#include "QtBenchMain.h"
#include "SignedInApp.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr int proofCount = 200;
const QSize sectionSize(900, 700);

// A 1600x1000 screenshot with enough detail that its PNG takes real decoding.
QByteArray screenshotPNG()
{
    QImage image(1600, 1000, QImage::Format_RGB32);
    QPainter painter(&image);
    for (int row = 0; row < 50; ++row)
        for (int column = 0; column < 80; ++column)
            painter.fillRect(column * 20, row * 20, 20, 20, QColor::fromHsv((row * 11 + column * 7) % 360, 80 + row, 200 + column % 50));
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

const QByteArray& sharedPNG()
{
    static const QByteArray bytes = screenshotPNG();
    return bytes;
}

// Answers every request with the screenshot, as a factory on the same machine would.
class ScreenshotTransport final : public HTTPTransport {
public:
    using HTTPTransport::HTTPTransport;

protected:
    std::function<void()> start(const HTTPRequest&, Finish finish) override
    {
        finish(HTTPResponse{200, sharedPNG().toStdString()});
        return {};
    }
};

// An attachment address of run `run`, proof `index`.
std::string attachmentPath(int run, int index)
{
    return QStringLiteral("/attachments/%1-0000-4000-8000-%2/shot.png")
        .arg(run, 8, 16, QLatin1Char('0'))
        .arg(index, 12, 16, QLatin1Char('0'))
        .toStdString();
}

const std::string provenTaskID = "ZEZ-1";

// A task in review whose every criterion is proven by a stored screenshot of run `run`, or, not
// `proven`, still waits for it.
Wire::Task provenTask(int run = 0, bool proven = true)
{
    Wire::Task task = bench::generatedTask(1);
    task.state = Wire::TaskState::reviewing;
    for (int index = 0; index < proofCount; ++index) {
        Wire::Evidence shot;
        shot.summary = "Screenshot " + std::to_string(index);
        shot.file = attachmentPath(run, index);
        task.doneWhen.push_back({"Screen " + std::to_string(index) + " shows the **exported** report", Wire::ProofKind::screenshot,
                                 proven ? Wire::ProofStatus::proven : Wire::ProofStatus::pending,
                                 proven ? std::optional<Wire::Evidence>(shot) : std::nullopt});
    }
    return task;
}

Wire::ServerToClientSnapshot organisation()
{
    Wire::ServerToClientSnapshot snapshot = bench::organisation(0);
    snapshot.tasks.push_back(provenTask());
    return snapshot;
}

struct SignedIn : bench::SignedInApp {
    SignedIn() : SignedInApp(organisation(), [](Executor& on) { return std::make_unique<ScreenshotTransport>(on); }) {}
};

SignedIn& app()
{
    return bench::shared<SignedIn>();
}

// A section of `count` rows scrolled to its middle once laid out, as a person reading it would be.
struct Section {
    QScrollArea area;
    QWidget* column = new QWidget;
    QVBoxLayout* rows = new QVBoxLayout(column);

    Section()
    {
        area.setWidgetResizable(true);
        area.setWidget(column);
        area.resize(sectionSize);
    }
    void show()
    {
        area.show();
        area.verticalScrollBar()->setValue(area.verticalScrollBar()->maximum() / 2);
    }
};

double warmUpStall = 0;

void startAsTheAppStarts()
{
    QApplication::setStyle(new AppStyle);
    const TaskPageWarmUp warmUp;
    warmUpStall = bench::longestStallMilliseconds([&] { return warmUp.done(); });
}

void taskPage(benchmark::State& state)
{
    constexpr qint64 settleMilliseconds = 300;
    std::vector<double> stalls;
    for (auto _ : state) {
        ProofThumbnails::shared().clear();
        std::unique_ptr<TaskFocusView> page;
        // Found again only when gone: a search of the page's thousands of widgets on every turn
        // counted in the stall it measures, a quarter of the window thread's time.
        QPointer<DoneWhenSection> card;
        QElapsedTimer sinceFilled;
        const double stall = bench::longestStallMilliseconds([&] {
            if (!page) {
                page = std::make_unique<TaskFocusView>(app().state, provenTaskID);
                page->setPalette(Theme::palette(Scheme::light));
                page->resize(1350, 900);
                page->show();
            }
            if (!card)
                card = page->findChild<DoneWhenSection*>();
            if (!sinceFilled.isValid() && card && !card->filling() && card->row(proofCount - 1))
                sinceFilled.start();
            return sinceFilled.isValid() && sinceFilled.elapsed() > settleMilliseconds;
        });
        stalls.push_back(stall);
        state.SetIterationTime(stall / 1e3);
    }
    state.counters["first_stall_ms"] = stalls.front();
    state.counters["later_stall_ms"] = *std::max_element(stalls.begin() + 1, stalls.end());
    state.counters["warm_up_stall_ms"] = warmUpStall;
}
BENCHMARK(taskPage)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

// The peer decodes on a pool of its own, as ours does: Qt's global pool is where its painter splits
// large fills and waits for them.
QThreadPool& peerPool()
{
    static QThreadPool* pool = new QThreadPool(qApp);
    return *pool;
}

int runs = 0;
double labelsStall = 0;

void labels(benchmark::State& state)
{
    double slowest = 0;
    for (auto _ : state) {
        Section section;
        int arrived = 0;
        std::vector<std::unique_ptr<QFutureWatcher<QImage>>> decoding;
        section.show();
        const double stall = bench::longestStallMilliseconds([&] {
            if (decoding.empty())
                for (int index = 0; index < proofCount; ++index) {
                    auto* label = new QLabel;
                    label->setMinimumHeight(120);
                    section.rows->addWidget(label);
                    auto& watcher = decoding.emplace_back(std::make_unique<QFutureWatcher<QImage>>());
                    QObject::connect(watcher.get(), &QFutureWatcherBase::finished, label, [label, watcher = watcher.get(), &arrived] {
                        label->setPixmap(QPixmap::fromImage(watcher->result()));
                        ++arrived;
                    });
                    watcher->setFuture(QtConcurrent::run(&peerPool(), [] {
                        QByteArray bytes = sharedPNG();
                        QBuffer buffer(&bytes);
                        QImageReader reader(&buffer);
                        reader.setAutoTransform(true);
                        reader.setScaledSize(reader.size().scaled(ScreenshotProof::widest, 10'000, Qt::KeepAspectRatio));
                        return reader.read();
                    }));
                }
            return arrived == proofCount;
        });
        slowest = std::max(slowest, stall);
        state.SetIterationTime(stall / 1e3);
    }
    labelsStall = slowest;
    state.counters["stall_ms"] = slowest;
}
BENCHMARK(labels)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

// Takes one iteration's stall as its time; false, the benchmark stopped, when a thumbnail failed.
bool countStall(benchmark::State& state, bool failed, double stall, double& slowest)
{
    if (failed) {
        state.SkipWithError("a thumbnail failed");
        return false;
    }
    slowest = std::max(slowest, stall);
    state.SetIterationTime(stall / 1e3);
    return true;
}

// The slowest iteration's stall, and over the bare labels' when they ran first.
void reportStall(benchmark::State& state, double slowest)
{
    state.counters["stall_ms"] = slowest;
    if (labelsStall > 0)
        state.counters["vs_labels"] = slowest / labelsStall;
}

void screenshotProofs(benchmark::State& state)
{
    double slowest = 0;
    for (auto _ : state) {
        const int run = ++runs;
        Section section;
        std::vector<ScreenshotProof*> proofs;
        section.show();
        const double stall = bench::longestStallMilliseconds([&] {
            if (proofs.empty())
                for (int index = 0; index < proofCount; ++index) {
                    auto* proof = new ScreenshotProof(app().state, "Screenshot " + std::to_string(index), attachmentPath(run, index));
                    section.rows->addWidget(proof);
                    proofs.push_back(proof);
                }
            return std::ranges::all_of(proofs, [](const ScreenshotProof* proof) { return !proof->thumbnail().isNull() || proof->failure(); });
        });
        const bool failed = std::ranges::any_of(proofs, [](const ScreenshotProof* proof) { return proof->failure().has_value(); });
        if (!countStall(state, failed, stall, slowest))
            return;
    }
    reportStall(state, slowest);
}
BENCHMARK(screenshotProofs)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

// The screenshot proofs under the section's rows, once every row is made and holds one.
class ProofsIn {
public:
    explicit ProofsIn(const DoneWhenSection& section) : m_section(section) {}

    bool allSettled()
    {
        for (auto index = m_proofs.size(); index < std::size_t(proofCount); ++index) {
            const CriterionRow* row = m_section.row(index);
            auto* proof = row ? row->findChild<ScreenshotProof*>() : nullptr;
            if (!proof)
                return false;
            m_proofs.push_back(proof);
        }
        return std::ranges::all_of(m_proofs, [](const ScreenshotProof* proof) { return !proof->thumbnail().isNull() || proof->failure(); });
    }
    bool anyFailed() const
    {
        return std::ranges::any_of(m_proofs, [](const ScreenshotProof* proof) { return proof->failure().has_value(); });
    }

private:
    const DoneWhenSection& m_section;
    std::vector<const ScreenshotProof*> m_proofs;
};

void doneWhenSection(benchmark::State& state)
{
    double slowest = 0;
    for (auto _ : state) {
        ProofThumbnails::shared().clear();
        Section section;
        std::optional<ProofsIn> proofs;
        section.show();
        const double stall = bench::longestStallMilliseconds([&] {
            if (!proofs) {
                auto* card = new DoneWhenSection(app().state, provenTaskID);
                section.rows->addWidget(card);
                proofs.emplace(*card);
            }
            return proofs->allSettled();
        });
        if (!countStall(state, proofs->anyFailed(), stall, slowest))
            return;
    }
    reportStall(state, slowest);
}
BENCHMARK(doneWhenSection)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

void updateTask(Wire::Task task)
{
    app().client.apply(Wire::ServerToClient(Wire::ServerToClientTaskUpdated{std::move(task)}));
}

// The card on screen, whole, with every criterion still waiting; then one update proves them all,
// and each row makes its screenshot in place and shows the thumbnail as it arrives. Each run uses
// addresses of its own, so none is taken from the kept thumbnails.
void proofsArrivingInTheCard(benchmark::State& state)
{
    double slowest = 0;
    for (auto _ : state) {
        const int run = ++runs;
        updateTask(provenTask(run, false));
        Section section;
        auto* card = new DoneWhenSection(app().state, provenTaskID);
        section.rows->addWidget(card);
        section.show();
        while (card->filling() || !card->row(proofCount - 1))
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        ProofsIn proofs(*card);
        bool updated = false;
        const double stall = bench::longestStallMilliseconds([&] {
            if (!std::exchange(updated, true))
                updateTask(provenTask(run, true));
            return proofs.allSettled();
        });
        if (!countStall(state, proofs.anyFailed(), stall, slowest))
            break;
    }
    updateTask(provenTask());
    reportStall(state, slowest);
}
BENCHMARK(proofsArrivingInTheCard)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    bench::drawOffscreen();
    return bench::runBenchmarks<QApplication>(argc, argv, [] {
        sharedPNG();
        app();
        startAsTheAppStarts();
    });
}

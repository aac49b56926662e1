#include "Snapshotter.h"

#include "CommandLine.h"

#include <TarvoZezuzoz/Components/HeadlessAnchor.h>
#include <TarvoZezuzoz/Components/WindowSheet.h>
#include <TarvoZezuzoz/Live/ZezuzozClient.h>
#include <TarvoZezuzoz/Models/BackgroundWork.h>
#include <TarvoZezuzoz/Models/Sessions/SnapshotSession.h>
#include <TarvoZezuzoz/Platform/DefaultsStore.h>
#include <TarvoZezuzoz/Platform/Theme.h>
#include <TarvoZezuzoz/State/AppState.h>
#include <TarvoZezuzoz/State/Preferences.h>
#include <TarvoZezuzoz/State/ScriptPlayer.h>
#include <TarvoZezuzoz/State/Sheets.h>
#include <TarvoZezuzoz/Views/Diagrams/DiagramPreviews.h>
#include <TarvoZezuzoz/Views/Diagrams/DiagramViewerView.h>
#include <TarvoZezuzoz/Views/Risk/RiskPolicyEditor.h>
#include <TarvoZezuzoz/Views/Sessions/NativeSessionView.h>
#include <TarvoZezuzoz/Views/Shell/AppWindows.h>

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImageWriter>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QSaveFile>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

namespace {

using std::chrono::milliseconds;

constexpr milliseconds readyPoll{100};
constexpr milliseconds busyPoll{50};
constexpr milliseconds busyLimit{30'000};
constexpr milliseconds beforeShot{500};
constexpr milliseconds appearanceSettle{400};
constexpr milliseconds redrawLimit{15'000};
constexpr double defaultSettle = 1.5;
constexpr double defaultFps = 10;
// Whole seconds a timer can count; a longer run is one nobody waits for.
constexpr double longestSeconds = 7 * 24 * 3600;
constexpr int popoverGap = 10;
constexpr double popoverRadius = 10;
constexpr int arrowHalfWidth = 9;
constexpr QSize nativeWindowSize{760, 620};

milliseconds fromSeconds(double seconds)
{
    return milliseconds(static_cast<long long>(std::llround(std::clamp(seconds, 0.0, longestSeconds) * 1000)));
}

QString pngName(const QString& name)
{
    return name + QStringLiteral(".png");
}

// Writes the image completely or not at all: a partial file never stays behind.
std::optional<QString> savePng(const QImage& image, const QString& path)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || !image.save(&file, "PNG") || !file.commit())
        return std::nullopt;
    return QFileInfo(path).absoluteFilePath();
}

bool isPopover(const QWidget& widget)
{
    const Qt::WindowType type = widget.windowType();
    return widget.isVisible() && (type == Qt::Popup || type == Qt::ToolTip) && !qobject_cast<const QMenu*>(&widget);
}

// A card like the popover's own: a shadowed bubble with an arrow pointing up at the anchor.
void drawBubble(QPainter& painter, const QRect& frame, const QColor& fill, const QColor& stroke)
{
    QPainterPath outline;
    outline.addRoundedRect(frame, popoverRadius, popoverRadius);
    QPainterPath arrow;
    const int middle = frame.center().x();
    arrow.moveTo(middle - arrowHalfWidth, frame.top());
    arrow.lineTo(middle, frame.top() - arrowHalfWidth);
    arrow.lineTo(middle + arrowHalfWidth, frame.top());
    arrow.closeSubpath();
    outline = outline.united(arrow);
    painter.fillPath(outline.translated(0, 4), QColor(0, 0, 0, 40));
    painter.fillPath(outline, fill);
    painter.setPen(QPen(stroke, 1));
    painter.drawPath(outline);
}

// A window on the raised background of the scheme it is drawn in, whichever that is by then.
class RaisedWindow final : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), Theme::raised.in(*this)); }
};

} // namespace

Snapshotter::Snapshotter(Parts parts, QObject* parent)
    : QObject(parent), m_state(parts.state), m_client(parts.client), m_window(&parts.window), m_windows(parts.windows),
      m_settings(parts.settings), m_settingsFile(std::move(parts.settingsFile)), m_keepsSettings(parts.keepsSettings),
      m_exit(std::move(parts.exit)), m_input(parts.window),
      m_folder(QDir(QString::fromStdString(m_settings.string("snapshot").value_or("."))).absolutePath())
{
}

bool Snapshotter::isPictureName(const QString& name)
{
    if (name.isEmpty() || name.size() > 200 || name.startsWith(QLatin1Char('.')))
        return false;
    return std::ranges::all_of(name, [](QChar c) {
        return c.unicode() < 128 && (c.isLetterOrNumber() || c == QLatin1Char('.') || c == QLatin1Char('-') || c == QLatin1Char('_'));
    });
}

QString Snapshotter::shotName() const
{
    for (const char* key : {"name", "focus", "destination"})
        if (const auto value = m_settings.string(key))
            return QString::fromStdString(*value);
    return QStringLiteral("window");
}

double Snapshotter::number(const char* key, double fallback)
{
    const auto text = m_settings.string(key);
    if (!text)
        return fallback;
    bool readable = false;
    const double value = QString::fromStdString(*text).trimmed().toDouble(&readable);
    if (readable && std::isfinite(value))
        return value;
    m_errors.append(QStringLiteral("%1: \"%2\" is not a number; used %3").arg(QLatin1String(key), QString::fromStdString(*text)).arg(fallback));
    return fallback;
}

void Snapshotter::after(milliseconds pause, std::function<void()> next)
{
    QTimer::singleShot(pause, this, [this, next = std::move(next)] {
        if (!m_finished)
            next();
    });
}

void Snapshotter::pollUntil(std::function<bool()> ready, milliseconds every, std::function<void()> next)
{
    if (ready())
        return next();
    after(every, [this, ready = std::move(ready), every, next = std::move(next)]() mutable { pollUntil(std::move(ready), every, std::move(next)); });
}

void Snapshotter::run()
{
    // A record left by an earlier run never stands for this one, even one that ends before it starts.
    QFile::remove(m_folder.filePath(QStringLiteral("done.json")));
    // Settings that cannot work end the run before it starts, said where the person who ran it looks.
    if (const std::vector<std::string> problems = CommandLine::headlessProblems(m_settings); !problems.empty()) {
        for (const std::string& problem : problems)
            std::fprintf(stderr, "tarvo-zezuzoz: %s\n", problem.c_str());
        removeSettingsFile();
        m_exit(2);
        return;
    }
    m_folder.mkpath(QStringLiteral("."));
    m_timeout = number("timeout", 60);
    QTimer::singleShot(fromSeconds(m_timeout), this, &Snapshotter::timedOut);
    waitUntilReady([this] {
        bringUpWindow();
        startRecording();
        pollUntil([this] { return m_state.script().finished(); }, readyPoll, [this] {
            after(fromSeconds(number("settle", defaultSettle)), [this] {
                settleThenShoot(shotName().toStdString(), [this] {
                    pollUntil([this] { return !m_recording; }, readyPoll, [this] { finish(); });
                });
            });
        });
    });
}

void Snapshotter::waitUntilReady(std::function<void()> next)
{
    const bool expectsFactory = m_client.isSignedIn() || m_settings.string("onboardingURL").has_value();
    if (!expectsFactory)
        return next();
    pollUntil([this] { return m_client.hasSnapshot() && !m_state.sheets().showOnboarding(); }, readyPoll, std::move(next));
}

void Snapshotter::bringUpWindow()
{
    const QString window = QString::fromStdString(m_settings.string("window").value_or(""));
    if (window.startsWith(QLatin1String("settings")))
        m_windows.showSettings();
    else if (window == QLatin1String("about"))
        m_windows.showAbout();
    else if (window == QLatin1String("riskpolicy"))
        showRiskPolicy();
    else if (window == QLatin1String("native"))
        showNativeSession();
}

std::unique_ptr<QWidget> Snapshotter::pictureWindow() const
{
    auto window = std::make_unique<RaisedWindow>();
    window->setAttribute(Qt::WA_DontShowOnScreen);
    return window;
}

void Snapshotter::showRiskPolicy()
{
    m_riskPolicyWindow = pictureWindow();
    auto* layout = new QVBoxLayout(m_riskPolicyWindow.get());
    layout->addWidget(new RiskPolicyEditor(m_state, m_riskPolicyWindow.get()));
    m_riskPolicyWindow->adjustSize();
    m_riskPolicyWindow->show();
}

// The chat holds the fixture session's stream as a session page does, and shows the fixture's events
// from the start; its switch to the terminal leads nowhere.
void Snapshotter::showNativeSession()
{
    std::optional<std::string> fixture;
    if (const auto path = m_settings.string("native-fixture")) {
        QFile file(QString::fromStdString(*path));
        if (file.open(QIODevice::ReadOnly))
            fixture = file.readAll().toStdString();
    }
    m_client.subscribeEvents(SnapshotSession::machine, SnapshotSession::session);
    m_client.apply(Wire::ServerToClient{Wire::ServerToClientSessionEvents{
        SnapshotSession::machine, SnapshotSession::session, SnapshotSession::events(fixture), false, 0, SnapshotSession::epoch}});
    m_nativeWindow = pictureWindow();
    auto* layout = new QVBoxLayout(m_nativeWindow.get());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new NativeSessionView(m_state, SnapshotSession::machine, SnapshotSession::session, std::string(SnapshotSession::agent),
                                            false, m_nativeWindow.get()));
    m_nativeWindow->resize(nativeWindowSize);
    m_nativeWindow->show();
}

QWidget* Snapshotter::target() const
{
    const QString window = QString::fromStdString(m_settings.string("window").value_or(""));
    // A sheet drawn over the window, or a window-modal dialog the window owns: the stand-in for a
    // sheet that is a window of its own.
    const auto sheetOf = [](QWidget* owner) -> QWidget* {
        if (!owner)
            return nullptr;
        for (WindowSheet* sheet : owner->findChildren<WindowSheet*>())
            if (sheet->isVisible())
                return sheet->card();
        for (QWidget* shown : QApplication::topLevelWidgets())
            if (auto* dialog = qobject_cast<QDialog*>(shown); dialog && dialog->isVisible() && dialog->windowModality() == Qt::WindowModal &&
                                                              dialog->parentWidget() && dialog->parentWidget()->window() == owner)
                return dialog;
        return nullptr;
    };
    if (window == QLatin1String("sheet"))
        return sheetOf(m_window);
    if (window == QLatin1String("settings"))
        return m_windows.settings();
    if (window == QLatin1String("settings-sheet"))
        return sheetOf(m_windows.settings());
    if (window == QLatin1String("about"))
        return m_windows.about();
    if (window == QLatin1String("riskpolicy"))
        return m_riskPolicyWindow.get();
    if (window == QLatin1String("native"))
        return m_nativeWindow.get();
    return m_window;
}

QImage Snapshotter::render() const
{
    QWidget* widget = target();
    if (!widget)
        return {};
    QImage image = widget->grab().toImage();
    if (image.isNull() || widget != m_window)
        return image;
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const QWidget& window = *m_window;
    for (QWidget* popover : QApplication::topLevelWidgets()) {
        if (popover == m_window || !isPopover(*popover))
            continue;
        const QPixmap picture = popover->grab();
        QRect frame(window.mapFromGlobal(popover->mapToGlobal(QPoint(0, 0))), picture.deviceIndependentSize().toSize());
        if (const auto anchor = HeadlessAnchor::current(); anchor && popover->windowType() == Qt::Popup) {
            frame = HeadlessAnchor::popoverFrame(*anchor, frame.size(), popoverGap);
            drawBubble(painter, frame, Theme::cardBG.in(window), Theme::stroke.in(window));
        }
        QPainterPath clip;
        clip.addRoundedRect(frame, popoverRadius, popoverRadius);
        painter.save();
        painter.setClipPath(clip);
        painter.drawPixmap(frame.topLeft(), picture);
        painter.restore();
    }
    if (const auto& shown = m_input.shownMenu(); shown && shown->menu) {
        QMenu& menu = *shown->menu;
        if (menu.isVisible()) {
            painter.drawPixmap(window.mapFromGlobal(menu.mapToGlobal(QPoint(0, 0))), menu.grab());
        } else {
            menu.ensurePolished();
            menu.adjustSize();
            painter.drawPixmap(shown->at, menu.grab());
        }
    }
    return image;
}

void Snapshotter::write(const QImage& image, const QString& name)
{
    if (!isPictureName(name)) {
        m_errors.append(pngName(name) + QStringLiteral(": not a file name of the output folder; nothing written"));
        return;
    }
    const QString path = m_folder.filePath(pngName(name));
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        m_errors.append(pngName(name) + QStringLiteral(": ") + file.errorString());
        return;
    }
    QImageWriter writer(&file, "PNG");
    if (!writer.write(image) || !file.commit()) {
        m_errors.append(pngName(name) + QStringLiteral(": ") + (writer.error() != QImageWriter::UnknownError ? writer.errorString() : file.errorString()));
        return;
    }
    m_files.append(QFileInfo(path).absoluteFilePath());
}

void Snapshotter::settleThenShoot(const std::string& name, std::function<void()> done)
{
    const QString shot = QString::fromStdString(name);
    QElapsedTimer waited;
    waited.start();
    pollUntil([this, waited] { return !m_state.isBusy() || waited.hasExpired(busyLimit.count()); }, busyPoll, [this, shot, done = std::move(done)]() mutable {
        if (m_state.isBusy())
            m_errors.append(shot + QStringLiteral(": still waiting on an action after 30s"));
        after(beforeShot, [this, shot, done = std::move(done)]() mutable { shoot(shot, std::move(done)); });
    });
}

void Snapshotter::shoot(const QString& name, std::function<void()> done)
{
    const std::string appearance = m_settings.string("appearance").value_or("");
    if (appearance == "both")
        return shootVariants(name, {QStringLiteral("-light"), QStringLiteral("-dark")}, std::move(done));
    if (appearance == "light" || appearance == "dark")
        return shootVariants(name, {QString::fromStdString(appearance)}, std::move(done));
    shootVariants(name, {QString()}, std::move(done));
}

// Each variant is "-light", "-dark" (a suffix and its appearance), "light" or "dark" (the appearance
// alone), or empty (as the app is).
void Snapshotter::shootVariants(const QString& name, QStringList variants, std::function<void()> done)
{
    if (variants.isEmpty())
        return done();
    const QString variant = variants.takeFirst();
    const QString suffix = variant.startsWith(QLatin1Char('-')) ? variant : QString();
    auto take = [this, name, suffix, variants, done = std::move(done)]() mutable {
        const QImage image = render();
        if (image.isNull())
            m_errors.append(name + suffix + QStringLiteral(": no window to render"));
        else
            write(image, name + suffix);
        shootVariants(name, std::move(variants), std::move(done));
    };
    if (variant.isEmpty())
        return whenDiagramsDrawn(std::move(take));
    // The stored choice alone: the switch a person makes shows a toast, which is no part of the picture.
    m_state.preferences().appearanceSetting().set(variant.endsWith(QLatin1String("dark")) ? Appearance::dark : Appearance::light);
    // The diagram cards draw their pictures for the new scheme in a web page.
    after(appearanceSettle, [this, take = std::move(take)]() mutable { whenDiagramsDrawn(std::move(take)); });
}

// The diagram cards' pictures and an open diagram viewer are drawn in web pages that take their time:
// the shot waits for them, so that it shows the diagrams rather than empty frames.
void Snapshotter::whenDiagramsDrawn(std::function<void()> next)
{
    QElapsedTimer waited;
    waited.start();
    pollUntil([this, waited] {
        const QList<DiagramViewerView*> viewers = m_window ? m_window->findChildren<DiagramViewerView*>() : QList<DiagramViewerView*>();
        const bool viewerDrawing = std::ranges::any_of(viewers, [](const DiagramViewerView* viewer) {
            return viewer->isVisible() && !viewer->drawn();
        });
        return (!DiagramPreviews::busy() && !viewerDrawing) || waited.hasExpired(redrawLimit.count());
    }, busyPoll, std::move(next));
}

void Snapshotter::startRecording()
{
    m_frames = static_cast<int>(std::clamp(std::trunc(number("frames", 0)), 0.0, 100000.0));
    if (m_frames < 1)
        return;
    const double fps = std::max(1.0, number("fps", defaultFps));
    m_frameInterval = std::chrono::nanoseconds(static_cast<long long>(1e9 / fps));
    m_recording = true;
    m_recordingStart.start();
    recordFrame(1);
}

// Frame k is taken about k - 1 intervals after the first, however long each takes.
void Snapshotter::recordFrame(int number)
{
    if (number > m_frames) {
        collectFrames();
        m_recording = false;
        return;
    }
    const QImage image = render();
    if (!image.isNull()) {
        const QString name = pngName(QStringLiteral("frame-%1").arg(number, 4, 10, QLatin1Char('0')));
        m_frameWrites.push_back({name, runInBackground(savePng, image, m_folder.filePath(name))});
    }
    const auto due = m_frameInterval * number;
    const auto elapsed = std::chrono::nanoseconds(m_recordingStart.nsecsElapsed());
    const auto wait = std::chrono::duration_cast<milliseconds>(std::max(due - elapsed, std::chrono::nanoseconds(0)));
    after(wait, [this, number] { recordFrame(number + 1); });
}

// Awaits the frames' writes in frame order: each written file is listed, each failed one is a problem.
void Snapshotter::collectFrames()
{
    for (FrameWrite& frame : m_frameWrites) {
        if (const std::optional<QString> path = frame.path.result())
            m_files.append(*path);
        else
            m_errors.append(frame.name + QStringLiteral(": the frame could not be written"));
    }
    m_frameWrites.clear();
}

void Snapshotter::timedOut()
{
    if (m_finished)
        return;
    m_errors.append(QStringLiteral("timed out after %1s; timeout.png is where it got to").arg(static_cast<long long>(std::max(0.0, m_timeout))));
    if (const QImage image = render(); !image.isNull())
        write(image, QStringLiteral("timeout"));
    finish();
}

void Snapshotter::finish()
{
    if (m_finished)
        return;
    m_finished = true;
    // Frames still being written are awaited, so that every file listed is whole and none is left half-written.
    collectFrames();
    const QJsonObject record{{QStringLiteral("errors"), QJsonArray::fromStringList(m_errors)},
                             {QStringLiteral("files"), QJsonArray::fromStringList(m_files)}};
    QSaveFile done(m_folder.filePath(QStringLiteral("done.json")));
    if (done.open(QIODevice::WriteOnly)) {
        done.write(QJsonDocument(record).toJson(QJsonDocument::Indented));
        done.commit();
    }
    for (const QString& error : std::as_const(m_errors))
        std::fprintf(stderr, "tarvo-zezuzoz: %s\n", qPrintable(error));
    removeSettingsFile();
    m_exit(m_errors.isEmpty() ? 0 : 1);
}

void Snapshotter::removeSettingsFile()
{
    if (m_keepsSettings)
        return;
    m_settings.sync();
    QFile::remove(m_settingsFile);
}

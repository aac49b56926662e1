#pragma once

// A headless run's snapshots ("-snapshot <folder>"): it waits until the app has come up (and, when
// a factory is expected, has its organisation), lets the demo script play while it records frames
// if asked, settles, takes the main shot in one or both appearances, and ends the process with
// "done.json" beside the pictures and an exit status of 0 only when nothing went wrong. A watchdog
// ends a run that takes too long with a picture of where it got to. Every picture is a PNG file
// directly in the output folder, named by the run or the script; a name that would leave the
// folder is refused.

#include "HeadlessInput.h"

#include <TarvoZezuzoz/State/ScriptHost.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFuture>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class AppState;
class AppWindows;
class DefaultsStore;
class ZezuzozClient;

class Snapshotter final : public QObject, public ScriptHost {
    Q_OBJECT

public:
    struct Parts {
        AppState& state;
        ZezuzozClient& client;
        QWidget& window;
        AppWindows& windows;
        DefaultsStore& settings;
        // The run's own settings file, removed at the end unless kept.
        QString settingsFile;
        bool keepsSettings = false;
        // Ends the process with the run's status.
        std::function<void(int)> exit;
    };

    explicit Snapshotter(Parts parts, QObject* parent = nullptr);

    // A file name the run may write: letters, digits, ".", "-" and "_", not starting with "." .
    static bool isPictureName(const QString& name);
    // The main shot's name: "name", else "focus", else "destination", else "window".
    QString shotName() const;
    const QDir& folder() const { return m_folder; }
    const QStringList& files() const { return m_files; }
    const QStringList& errors() const { return m_errors; }

    // Starts the watchdog and the run; returns at once.
    void run();

    // ScriptHost
    void click(QPointF at) override { m_input.click(at); }
    void doubleClick(QPointF at) override { m_input.doubleClick(at); }
    void rightClick(QPointF at) override { m_input.rightClick(at); }
    void scroll(QPointF at, QPointF by, bool command) override { m_input.scroll(at, by, command); }
    void press(const std::string& key) override { m_input.press(key); }
    void pickMenuItem(const std::string& title) override { m_input.pickMenuItem(title); }
    void showMenuBarMenu(const std::string& title) override { m_input.showMenuBarMenu(title); }
    void settleThenShoot(const std::string& name, std::function<void()> done) override;
    void stepFailed(const std::string& reason) override { m_errors.append(QString::fromStdString(reason)); }

    // The picture of what "window" names, with the main window's open popovers and menu drawn over
    // it; a null image when there is nothing to picture.
    QImage render() const;

private:
    // A numeric setting; `fallback` when absent, and when not a number, which is reported.
    double number(const char* key, double fallback);
    QWidget* target() const;
    void after(std::chrono::milliseconds pause, std::function<void()> next);
    void pollUntil(std::function<bool()> ready, std::chrono::milliseconds every, std::function<void()> next);
    void waitUntilReady(std::function<void()> next);
    void bringUpWindow();
    // A window drawn for pictures only, never on the screen, on the raised background.
    std::unique_ptr<QWidget> pictureWindow() const;
    void showRiskPolicy();
    void showNativeSession();
    void startRecording();
    void recordFrame(int number);
    void collectFrames();
    void shoot(const QString& name, std::function<void()> done);
    void shootVariants(const QString& name, QStringList suffixes, std::function<void()> done);
    void whenDiagramsDrawn(std::function<void()> next);
    void write(const QImage& image, const QString& name);
    void timedOut();
    void finish();
    // The run's own settings file goes unless it is kept.
    void removeSettingsFile();

    AppState& m_state;
    ZezuzozClient& m_client;
    QPointer<QWidget> m_window;
    AppWindows& m_windows;
    DefaultsStore& m_settings;
    QString m_settingsFile;
    bool m_keepsSettings;
    std::function<void(int)> m_exit;
    HeadlessInput m_input;
    QDir m_folder;
    QStringList m_files;
    QStringList m_errors;
    bool m_finished = false;
    double m_timeout = 60;
    // Frames: how many, how far apart, when the first was taken, and their writes in frame order.
    int m_frames = 0;
    std::chrono::nanoseconds m_frameInterval{0};
    QElapsedTimer m_recordingStart;
    bool m_recording = false;
    // The risk policy editor in a window of its own, for "-window riskpolicy".
    std::unique_ptr<QWidget> m_riskPolicyWindow;
    // The chat of the fixture session in a window of its own, for "-window native".
    std::unique_ptr<QWidget> m_nativeWindow;
    struct FrameWrite {
        QString name;
        QFuture<std::optional<QString>> path;
    };
    std::vector<FrameWrite> m_frameWrites;
};

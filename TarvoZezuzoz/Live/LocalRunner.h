#pragma once

// Joins this computer to the factory with the `tarvo-runner` built beside the app or installed in its
// install prefix, never another one found on PATH: `enroll` with the one-time code written to its standard input, so that it never shows in the
// process list, then `install`, which runs it at login. Nothing downloaded is ever run.
//
// The app and the runner agree on one home folder, the runner's: HOME, or the account's home folder
// when HOME is unset, in which case the runner is given that folder as HOME. Its enrolment record and
// its installed copy are found under it, so the app reads the record the runner wrote.

#include <QObject>
#include <QProcess>
#include <QString>

#include <optional>

class LocalRunner : public QObject {
    Q_OBJECT
public:
    static constexpr const char* programName = "tarvo-runner";

    // The runner beside `appFolder`, else in the "bin" folder of the prefix the app is installed in
    // (the folder above `appFolder`), or none.
    static std::optional<QString> find(const QString& appFolder);
    // The runner for this copy of the app, by `find` from the folder of its binary.
    static std::optional<QString> forThisApp();

    // The home folder by the runner's rule: HOME when set, else the account's home folder.
    static QString home();
    // The runner's enrolment record under `home`.
    static QString enrolmentRecord(const QString& home);
    // The user service `install` writes under `home`, which starts the runner at login.
    static QString userService(const QString& home);

    explicit LocalRunner(std::optional<QString> program, QObject* parent = nullptr);

    const std::optional<QString>& program() const { return m_program; }
    bool running() const { return m_process != nullptr; }

    // Enrols with `server` using `code`, then installs. Reports each step, then ends with `finished`.
    void add(const QString& server, const QString& code);

signals:
    void step(const QString& text);
    // No error on success; otherwise what went wrong, naming what is missing or the runner's own words.
    void finished(const std::optional<QString>& error);

private:
    void start(const QStringList& arguments, const QByteArray& input);
    void exited(int code, QProcess::ExitStatus status);
    void failedToStart();
    void end(const std::optional<QString>& error);

    std::optional<QString> m_program;
    QProcess* m_process = nullptr;
    bool m_enrolling = false;
};

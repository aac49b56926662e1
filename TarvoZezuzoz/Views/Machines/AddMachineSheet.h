#pragma once

// The sheet that adds a machine to the signed-in factory. It asks for a one-time code as it opens and
// offers two ways to use it: the commands the factory sent, to run on the machine being added, or the
// cloud-init user data the factory writes for the code, to paste when creating a server. A row at the
// top adds this computer itself through the runner built beside the app. It shows what the factory
// sent exactly as received and composes no command of its own.

#include <TarvoZezuzoz/Live/EnrolmentCodes.h>
#include <TarvoZezuzoz/Live/LocalRunner.h>

#include <QDialog>
#include <QString>

#include <memory>
#include <optional>

class AppState;
class ZezuzozRecords;
class Clock;
class QAbstractButton;
class QButtonGroup;
class QVBoxLayout;
class ThemedLabel;

class AddMachineSheet final : public QDialog {
    Q_OBJECT

public:
    enum class Method { shell, cloudInit };
    // "shell" or "cloudInit"; no method for any other text.
    static std::optional<Method> methodFromRaw(const QString& raw);
    static QString raw(Method method);

    // `factory` asks the signed-in factory; while it is not signed in (demo mode) nothing is asked.
    // `runner` is the runner program this computer is added with, none when the app has none.
    AddMachineSheet(Method method, ZezuzozRecords& factory, Clock& clock, std::optional<QString> runner,
        QWidget* parent = nullptr);
    // The sheet over the app's own state: its factory (none in demo mode), its clock, and the runner
    // beside the app's binary or in its install prefix.
    static AddMachineSheet* forApp(AppState& state, Method method, QWidget* parent);
    ~AddMachineSheet() override;

    Method method() const { return m_method; }
    void setMethod(Method method);
    EnrolmentCodes* codes() const { return m_codes.get(); }
    LocalRunner& localRunner() { return m_runner; }

protected:
    // Return closes the sheet, as its Done button does.
    void keyPressEvent(QKeyEvent* event) override;

private:
    void build();
    void rebuild();
    void rebuildThisComputer();
    void rebuildMethodSection();
    void addShellSection(QVBoxLayout& section);
    void addCloudInitSection(QVBoxLayout& section);
    void addWaitingOrError(QVBoxLayout& section);
    void addUserDataBox(QVBoxLayout& section);
    void addExpiryRow(QVBoxLayout& section);
    void syncCloudInit();
    void refreshExpiry();
    void tickEverySecond();
    void newCode();
    void copy(const QString& text);
    void addThisComputer();
    void addFinished(const std::optional<QString>& error);
    std::optional<QString> shownError() const;
    std::optional<QString> server() const;
    std::optional<QString> enrolledRunnerId() const;

    Method m_method;
    ZezuzozRecords& m_factory;
    Clock& m_clock;
    std::unique_ptr<EnrolmentCodes> m_codes;
    LocalRunner m_runner;
    std::optional<QString> m_addError;
    std::optional<QString> m_thisComputer;
    std::optional<int> m_copied;
    bool m_snippetCopied = false;
    // The code the user data on show was fetched for; a new code or a switch of method fetches afresh.
    std::optional<std::string> m_cloudInitKey;

    QWidget* m_thisComputerRow = nullptr;
    ThemedLabel* m_errorAbove = nullptr;
    QButtonGroup* m_methods = nullptr;
    QWidget* m_methodSection = nullptr;
    ThemedLabel* m_expiry = nullptr;
};

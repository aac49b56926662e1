#pragma once

// The proof under a "done when" criterion, one view by kind of evidence: a screenshot (fetched from
// the factory), a recording, a command with its terminal output, a test run's counts, or a
// person's sign-off. Screenshots and recordings without a stored file show a drawn stand-in window.
// Texts from the evidence show verbatim.

#include <TarvoZezuzoz/Models/TaskCompanions.h>

#include <QWidget>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class AppState;

namespace EvidenceViews {

// The view for `evidence`; the screenshot proof reaches the factory through the app state's client.
QWidget* make(const DoneCriterion::Evidence& evidence, AppState& state, QWidget* parent);

} // namespace EvidenceViews

// "Attested by @ana · 12m ago" and the quoted reason, on a soft box.
class AttestedProof final : public QWidget {
    Q_OBJECT

public:
    AttestedProof(const DoneCriterion::Attested& attested, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

// "$ command" and every output line, on a dark terminal block; long lines wrap.
class TerminalProof final : public QWidget {
    Q_OBJECT

public:
    TerminalProof(const std::string& command, const std::vector<std::string>& output, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

// A bar split by passed and failed, and "31 passed · 0 failed" with the suite at the trailing edge.
class TestsProof final : public QWidget {
    Q_OBJECT

public:
    static constexpr int barHeight = 5;
    static constexpr int barGap = 2;

    TestsProof(const DoneCriterion::Tests& tests, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QWidget* m_bar;
};

// A drawn stand-in for a screenshot or a recording without a stored file: a small mock window on
// a dark backdrop, with a play mark and the duration for a recording, and the caption under it.
class MediaProof final : public QWidget {
    Q_OBJECT

public:
    static constexpr int pictureHeight = 118;
    static constexpr int widest = 720;

    MediaProof(const std::string& caption, std::optional<std::string> duration, QWidget* parent = nullptr);

    const std::optional<std::string>& duration() const { return m_duration; }

private:
    std::optional<std::string> m_duration;
};

// The line shown while a proof loads, or why it could not be loaded.
class ProofLoading final : public QWidget {
    Q_OBJECT

public:
    explicit ProofLoading(QWidget* parent = nullptr);

    void setFailed(std::optional<QString> failed);
    const std::optional<QString>& failed() const { return m_failed; }
    QString shownText() const;

private:
    std::optional<QString> m_failed;
    QWidget* m_spinner;
    QWidget* m_warning;
    class ThemedLabel* m_text;
};

// The icon and one-line caption under a screenshot or a recording.
class ProofCaption final : public QWidget {
    Q_OBJECT

public:
    ProofCaption(std::string_view symbol, const std::string& caption, QWidget* parent = nullptr);
};
